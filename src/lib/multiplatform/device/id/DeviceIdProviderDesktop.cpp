/*
 * Reads the install id from the local store, checks its form, and makes and saves a new one when
 * it is missing or malformed.
 */
#include "lib/multiplatform/device/id/DeviceIdProviderDesktop.h"

#include <cstdio>
#include <random>

#include "lib/log/Log.h"
#include "lib/utils/LocalData.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device.id::DeviceIdProviderDesktop");
    return log;
}

// Four draws of eight digits each give the 32 that isInstallId() asks for. Padding keeps the
// length fixed: a draw of 42 becomes "0000002a". The ninth char of the buffer is for the
// terminating zero.
std::string newInstallId() {
    std::random_device source;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        id += part;
    }
    return id;
}
}  // namespace

// No limit is needed, as getId() answers without waiting, even for the save.
DeviceIdProviderDesktop::DeviceIdProviderDesktop() { timeout_ = 0; }

bool DeviceIdProviderDesktop::isInstallId(const rt::Value& id) {
    if (!id.isString() || id.asString().size() != 32) return false;
    for (char c : id.asString())
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Promise DeviceIdProviderDesktop::getId() {
    auto store = LocalData::create(STORE);
    const rt::Value stored = store->data().get(KEY);
    if (isInstallId(stored)) return Promise::resolvedWith(stored);
    // An undefined value is the plain first run and is not worth a warning.
    if (!stored.isUndefined()) logger()->warn("getId: stored id unusable, making a new one", stored);
    const std::string id = newInstallId();
    store->data().set(KEY, id);
    store->save(false).otherwise([](const rt::Value& reason) { logger()->error("getId: id not stored", reason); });
    return Promise::resolvedWith(id);
}

}  // namespace lib
