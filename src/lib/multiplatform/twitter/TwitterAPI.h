// The short-message sharing slot type, with no default account or hashtags.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class TwitterAPI : public ExternalBaseAPI {
public:
    TwitterAPI() = default;
};

}  // namespace lib
