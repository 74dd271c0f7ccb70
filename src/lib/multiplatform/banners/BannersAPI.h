// The banner-ads slot type; this build leaves its slot empty.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class BannersAPI : public ExternalBaseAPI {
public:
    BannersAPI() = default;

    // Shows banners; nothing here.
    virtual void insert() {}
    // Hides banners; nothing here.
    virtual void remove() {}
};

}  // namespace lib
