/*
 * The base login ignores its flag, logs an error and returns an already rejected promise, so no
 * caller waits.
 */
#include "lib/multiplatform/apple/AppleSignInAPI.h"

#include "lib/Err.h"
#include "lib/log/Log.h"

namespace lib {

Promise AppleSignInAPI::login(bool) {
    static const auto log = Log::usingClass("lib.multiplatform.apple::AppleSignInAPI");
    log->error("login: ABSTRACT");
    return Promise::rejectedWith(Err::ABSTRACT);
}

}  // namespace lib
