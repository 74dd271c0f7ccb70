/*
 * Mirrors the store in a file and picks between the two copies by a save counter. A save raises
 * the counter and writes it into both copies through stamp; load reads the AMF file, or the JSON
 * file when that is missing, and reconcile decides which copy becomes _data. Load belongs before
 * the first save, because counter_ starts at 0 and takes up the stored count only in reconcile.
 */
#include "lib/utils/LocalDataDisk.h"

#include <cmath>
#include <limits>

#include "lib/Err.h"
#include "lib/loading/FileLoaderFolder.h"
#include "lib/log/Log.h"
#include "lib/promise/PromiseGroup.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& log() {
    static const auto logger = Log::usingClass("lib.utils::LocalDataDisk");
    return logger;
}

bool hasCode(const rt::Value& error, const char* code) {
    auto e = error.as<Err>();
    return e && e->message == code;
}

// A stored counter: a whole number within 0 .. 2^32-1, anything else 0.
std::uint32_t counterOf(const rt::Value& v) {
    // NaN and infinity are turned away here because casting them to an integer is undefined.
    if (!v.isNumber() || !std::isfinite(v.asNumber()) || v.asNumber() < 0) return 0;
    // Fractions are cut and large values capped: 7.9 gives 7, and 5000000000 gives 4294967295.
    double n = std::floor(v.asNumber());
    return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                         : static_cast<std::uint32_t>(n);
}

// Settles once both writes have: true when both succeeded, else the first failure.
Promise bothWritten(const Promise& file, const Promise& store) {
    // With both writes settled the result is settled too, which a synchronous save relies on. The
    // file is checked first, so its error wins over the store's.
    if (file.completed() && store.completed()) {
        if (file.rejected()) return Promise::rejectedWith(file.completionValue());
        if (store.rejected()) return Promise::rejectedWith(store.completionValue());
        return Promise::resolvedWith(true);
    }
    return PromiseGroup::when(file, store)
        .then([] { return true; },
              [](const rt::Value& group) {
                  // The group rejects with itself as the value, so the first error is taken out
                  // for the caller.
                  auto g = group.as<PromiseGroup>();
                  return Promise::rejectedWith(g ? g->getFirstError() : group);
              });
}

}  // namespace

std::shared_ptr<LocalDataDisk> LocalDataDisk::create(std::string name, std::string appId) {
    return std::shared_ptr<LocalDataDisk>(new LocalDataDisk(std::move(name), std::move(appId)));
}

// The file names are built from the members name and appId, which are initialised earlier, since
// the parameters have been moved from by then. With appId "game" and name "user" the file is
// "game.user.amf".
LocalDataDisk::LocalDataDisk(std::string name_, std::string appId_)
    : LocalData(std::move(name_)),
      appId(std::move(appId_)),
      folder_(std::make_shared<FileLoaderFolder>(rt::Root::Storage)),
      amfFile_(appId + "." + name + ".amf"),
      jsonFile_(appId + "." + name + ".json") {
    // The store's counter stays in the store's own content, where load reads it.
    _data.asObject().erase(COUNTER_KEY);
}

Promise LocalDataDisk::load() {
    log()->info("load:", name);
    // Weak: the folder holds these callbacks until its read settles.
    std::weak_ptr<LocalDataDisk> weak = std::static_pointer_cast<LocalDataDisk>(shared_from_this());
    return folder_->load(amfFile_)
        .otherwise([weak](const rt::Value& error) {
            auto self = weak.lock();
            // Only a missing AMF file leads to the JSON file; another failure is passed on to the
            // handler below.
            if (self && hasCode(error, Err::LOAD_FILE_MISSING)) return self->folder_->load(self->jsonFile_);
            return Promise::rejectedWith(error);
        })
        .then([](const rt::Value& file) { return file; },
              [name = name](const rt::Value& error) {
                  log()->error("load: failed or file does not exist", name, error);
                  // An empty object in place of the rejection lets reconcile run, which then keeps
                  // the store's data and takes its counter.
                  return rt::Value::object();
              })
        .then([weak](const rt::Value& file) {
            auto self = weak.lock();
            if (!self) return rt::Value::object();
            self->reconcile(file);
            return self->_data;
        });
}

void LocalDataDisk::reconcile(rt::Value file) {
    if (!file.isObject()) {
        log()->error("load: failed or file does not exist", name, "the file holds no object");
        file = rt::Value::object();
    }
    const rt::Value* store = storeContent();
    // The counter is read from the store's content because the constructor erased it from _data.
    rt::Value storeId = store ? store->get(COUNTER_KEY) : rt::Value();
    rt::Value fileId = file.get(COUNTER_KEY);
    // A store that was saved empty still carries a counter, so it does not count as empty here and
    // an older file cannot refill it.
    bool storeEmpty = _data.size() == 0 && storeId.isUndefined();
    // With store 4 and file 5 the file wins; with 5 and 5 the store stays. A file without a
    // counter wins only over an empty store.
    bool fileNewer = storeId.isNumber() && fileId.isNumber() && fileId.asNumber() > storeId.asNumber();
    if (file.size() > 0 && (storeEmpty || fileNewer)) {
        log()->info("load: backing up from file", name);
        // The counter must be taken before the save below, which stamps it into the store.
        counter_ = counterOf(fileId);
        file.asObject().erase(COUNTER_KEY);
        _data = file;
        // The base save writes the store alone, without raising the counter or rewriting the file
        // just read.
        LocalData::save(false);
    } else {
        counter_ = counterOf(storeId);
    }
}

Promise LocalDataDisk::save(bool async) {
    // Two asynchronous saves in one burst from 7 write files with 8 and 9, and the shared store
    // write then carries 9.
    ++counter_;
    if (async) {
        Promise file = writeFile(true);
        return bothWritten(file, LocalData::save(true));
    }
    Promise store = LocalData::save(false);
    return bothWritten(writeFile(false), store);
}

Promise LocalDataDisk::writeFile(bool async) {
    Promise written = folder_->save(stampedCopy(), amfFile_, std::nullopt, async);
    // A write that has already settled is returned as it is, so a synchronous save gets a settled
    // promise.
    if (written.completed()) {
        if (written.rejected()) onSaveError(written.completionValue());
        return written;
    }
    // The strong reference keeps the object alive until the write settles, so onSaveError can
    // still run.
    auto self = std::static_pointer_cast<LocalDataDisk>(shared_from_this());
    return written.otherwise([self](const rt::Value& error) {
        self->onSaveError(error);
        return Promise::rejectedWith(error);
    });
}

void LocalDataDisk::onSaveError(const rt::Value& error) {
    log()->error("save: file write failed", name, error);
}

void LocalDataDisk::stamp(rt::Object& copy) const {
    copy.set(COUNTER_KEY, counter_);
}

void LocalDataDisk::clear() {
    LocalData::clear();
    // The store is already emptied here; an exception from a deletion is logged and does not reach
    // the caller.
    try {
        folder_->del(amfFile_);
        folder_->del(jsonFile_);
    } catch (...) {
        log()->error("clear: failed", name, rt::valueOfException(std::current_exception()));
    }
}

}  // namespace lib
