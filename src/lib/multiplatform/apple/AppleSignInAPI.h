// The device sign-in slot type: unavailable, every login rejected.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"

namespace lib {

class AppleSignInAPI : public ExternalBaseAPI {
public:
    AppleSignInAPI() = default;

    virtual bool isAvailable() const { return false; }
    // Resolves with a record whose `id` is the platform account's; here it logs an error and
    // rejects with "abstract".
    virtual Promise login(bool force);
    virtual void logout() {}
};

}  // namespace lib
