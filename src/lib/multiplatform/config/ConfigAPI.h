// The remote configuration slot type; the locator leaves its slot empty.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class ConfigAPI : public ExternalBaseAPI {
public:
    ConfigAPI() = default;
};

}  // namespace lib
