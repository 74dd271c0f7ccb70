// The notifications slot type: push is unavailable and local notifications do nothing.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class PushAPI : public ExternalBaseAPI {
public:
    PushAPI() = default;
};

}  // namespace lib
