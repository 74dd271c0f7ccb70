// The base of the platform-bound social network services.
#pragma once

#include "lib/multiplatform/facebook/FacebookAPI.h"

namespace lib {

class FacebookAPIProxy : public FacebookAPI {
public:
    using FacebookAPI::FacebookAPI;
};

}  // namespace lib
