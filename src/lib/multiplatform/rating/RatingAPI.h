// The rating prompt slot type; the locator leaves its slot empty.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class RatingAPI : public ExternalBaseAPI {
public:
    RatingAPI() = default;
};

}  // namespace lib
