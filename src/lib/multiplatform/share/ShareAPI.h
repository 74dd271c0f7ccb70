// The share-sheet slot type: unsupported.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class ShareAPI : public ExternalBaseAPI {
public:
    ShareAPI() = default;
};

}  // namespace lib
