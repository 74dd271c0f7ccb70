// The social network slot type, with no application: unavailable.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class FacebookAPI : public ExternalBaseAPI {
public:
    FacebookAPI() = default;
};

}  // namespace lib
