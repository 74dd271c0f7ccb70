/*
 * Starts loading every file named in a table given at construction and gathers the contents in one
 * record. The "config" part of that table is flattened into file names only; load does not pass it
 * to setVersions, so it puts no versions into the names.
 */
#include "lib/multiplatform/config/ConfigAPILocal.h"

#include <utility>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/utils/ObjectUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.config::ConfigAPILocal");
    return log;
}
}  // namespace

ConfigAPILocal::ConfigAPILocal(std::string configUrl, rt::Value versions)
    : ConfigAPI("", std::move(configUrl), ""), versions(std::move(versions)) {}

Promise ConfigAPILocal::load() {
    logger()->info("load");
    _folder->path = _configUrl;
    rt::Value files = rt::Value::object();
    const rt::Value config = versions.get("config");
    // A table without a "config" record requests no files, and the result then holds just
    // versions.
    if (config.isObject()) {
        const rt::Value flat = ObjectUtils::flatten(config, "/");
        for (const auto& name : flat.asObject().keys()) {
            files.set(resultKey(name), _folder->load(name));
        }
    }
    // The handler captures this copy instead of the service, so it does not depend on the service
    // still being there.
    const rt::Value table = versions;
    return Promise::all(files).then(
        [table](const rt::Value& record) {
            // Set after the files are in, so the table replaces the content of a file called
            // versions.json.
            record.set("versions", table);
            logger()->info("load ok");
            return record;
        },
        [](const rt::Value& reason) -> Promise {
            logger()->error("load failed:", reason);
            // The caller sees one fixed error; the actual reason goes only to the log.
            return Promise::rejectedWith(rt::Value(std::make_shared<Err>(Err::LOAD_CONFIG_FAILED)));
        });
}

}  // namespace lib
