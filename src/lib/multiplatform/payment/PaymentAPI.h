// The payment slot type: the catalogue and records without a store binding.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class PaymentAPI : public ExternalBaseAPI {
public:
    PaymentAPI() = default;
};

}  // namespace lib
