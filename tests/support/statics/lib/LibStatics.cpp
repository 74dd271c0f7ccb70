// The library's class-level settings and listeners, reset before every test (see ResetStatics.h).
// The log's trace and registry are not among them: Log::resetForTests clears those.
#include "lib/communication/Http.h"
#include "lib/loading/LoaderFile.h"
#include "lib/loading/VersionedFolder.h"
#include "lib/localization/Lang.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "support/statics/ResetStatics.h"

namespace {
const bool installed = testsupport::resetBeforeEveryTest(
    &lib::Log::globalLogLevel, &lib::Log::logNameLength, &lib::Log::timeFormatter, &lib::Log::logListener,
    &lib::Log::errorListener, &lib::Http::DEBUG_LOG_REQUESTS, &lib::LoaderFile::FILE_QUEUE_LENGTH,
    &lib::VersionedFolder::LOCAL_VERSIONS_AUTO, &lib::Lang::getLanguageFn, &lib::DeviceAPI::APP_LOAD_TIME);
}  // namespace
