// The runtime's class-level settings, reset before every test (see ResetStatics.h).
#include "runtime/display/Display.h"
#include "runtime/net/UrlLoader.h"
#include "support/statics/ResetStatics.h"

namespace {
const bool installed =
    testsupport::resetBeforeEveryTest(&rt::UrlLoader::defaultTimeout, &rt::UrlLoader::maxReplyBytes,
                                      &rt::Display::handleLostContext, &rt::Display::multiTouchEnabled);
}  // namespace
