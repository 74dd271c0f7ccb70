/*
 * Keeps one object in memory per store name, loads it from its file on open and writes it back
 * only on flush. open checks the name, then looks for a live store in the shared map, and only
 * then reads and decodes the file. The map holds weak pointers, so a store lives as long as its
 * callers hold it, and changes not flushed by then are lost. File access goes through Files, which
 * keeps it under the storage root.
 */
#include "runtime/fs/KeyValueStore.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "runtime/Loop.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

namespace rt {

namespace {

// The stores that are open, by name.
std::map<std::string, std::weak_ptr<KeyValueStore>, std::less<>>& openStores() {
    // std::less<> lets find take a string_view without building a string.
    static std::map<std::string, std::weak_ptr<KeyValueStore>, std::less<>> stores;
    return stores;
}

// The wall-clock time as "YYYYMMDDTHHMMSSmmmZ", for file names.
std::string timeStamp() {
    // Without a loop the time is 0, which gives "19700101T000000000Z".
    const double wall = Loop::hasCurrent() ? Loop::current().wallTime() : 0;
    const auto ms = static_cast<long long>(wall);
    // Seconds and milliseconds are split here: 1500 gives second 1 and a remainder of 500, so the
    // name ends in "01500Z".
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    ::gmtime_r(&secs, &utc);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d%03lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms % 1000);
    return buf;
}

}  // namespace

std::string KeyValueStore::fileOf(std::string_view name) {
    return std::string(FOLDER) + "/" + std::string(name) + ".amf";
}

std::shared_ptr<KeyValueStore> KeyValueStore::open(std::string_view name, std::string* why) {
    auto refuse = [&](std::string reason) -> std::shared_ptr<KeyValueStore> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    std::string reason;
    // The path check allows slashes between segments, so they are refused first. In that case
    // `reason` is still empty and the message quotes the name instead.
    if (name.find('/') != std::string_view::npos || !Files::isSafeRelativePath(name, &reason))
        return refuse("bad store name: " + (reason.empty() ? "\"" + std::string(name) + "\"" : reason));

    auto& stores = openStores();
    auto it = stores.find(name);
    if (it != stores.end()) {
        if (auto store = it->second.lock()) return store;
    }

    std::string file = fileOf(name);
    Bytes bytes;
    FileResult read = Files::readSync(Root::Storage, file, bytes, MAX_FILE_SIZE);
    // A missing file means a new store and an unfit one is treated as corrupt below. Any other
    // failure must refuse: an empty store in its place would overwrite the existing content at the
    // next flush.
    if (!read.ok && !read.missing && !read.unfit)
        return refuse("cannot read store " + std::string(name) + ": " + read.error);

    auto store = std::make_shared<KeyValueStore>(Key{}, std::string(name), file);
    std::string corrupt = read.unfit ? read.error : "";
    if (read.ok) {
        std::optional<Value> content = Amf3Reader::decode(bytes, &reason);
        if (!content)
            corrupt = reason;
        else if (!content->isObject())
            corrupt = "not an object";
        else
            store->data_ = std::move(*content);
    }
    if (!corrupt.empty()) {
        // Kept for a look later; the store starts anew so that saving goes on.
        const std::string aside = std::string(FOLDER) + "/" + std::string(name) + ".corrupt-" + timeStamp() + ".amf";
        FileResult moved = Files::moveSync(file, aside);
        std::string what = "corrupt store " + std::string(name) + ": " + corrupt;
        // Refused because the next flush would replace the damaged file that could not be moved.
        if (!moved.ok) return refuse(what + "; cannot move it aside: " + moved.error);
        if (why) *why = what + "; kept as " + aside;
    }
    // Entered only once opening has succeeded; this also replaces an expired entry of the same
    // name.
    stores[std::string(name)] = store;
    return store;
}

KeyValueStore::KeyValueStore(Key, std::string name, std::string file)
    : name_(std::move(name)), file_(std::move(file)) {}

KeyValueStore::~KeyValueStore() {
    auto& stores = openStores();
    auto it = stores.find(name_);
    // This store's own weak pointer has expired by now. An entry that is still live belongs to a
    // newer store of the same name and must stay.
    if (it != stores.end() && it->second.expired()) stores.erase(it);
}

FileResult KeyValueStore::flush() {
    std::string error;
    // The whole content is encoded before the file is touched, so a value that cannot be encoded
    // leaves the old file in place.
    std::optional<Bytes> bytes = Amf3Writer::encode(data_, &error);
    if (!bytes) return FileResult::failure("cannot encode store " + name_ + ": " + error);
    return Files::writeSync(file_, *bytes);
}

FileResult KeyValueStore::clear() {
    // The content is emptied even when the delete then fails. The store stays open and can be
    // filled and flushed again.
    data_.asObject().clear();
    return Files::removeSync(file_);
}

}  // namespace rt
