// The privacy consent slot type, with no initial consents.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class PrivacyAPI : public ExternalBaseAPI {
public:
    PrivacyAPI() = default;
};

}  // namespace lib
