#include "runtime/fs/KeyValueStore.h"

#include <map>

#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

namespace rt {

namespace {

// The stores that are open, by name.
std::map<std::string, std::weak_ptr<KeyValueStore>, std::less<>>& openStores() {
    static std::map<std::string, std::weak_ptr<KeyValueStore>, std::less<>> stores;
    return stores;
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
    if (name.find('/') != std::string_view::npos || !Files::isSafeRelativePath(name, &reason))
        return refuse("bad store name: " + (reason.empty() ? "\"" + std::string(name) + "\"" : reason));

    auto& stores = openStores();
    auto it = stores.find(name);
    if (it != stores.end()) {
        if (auto store = it->second.lock()) return store;
    }

    std::string file = fileOf(name);
    Bytes bytes;
    FileResult read = Files::readSync(Root::Storage, file, bytes);
    if (!read.ok && !read.missing)
        return refuse("cannot read store " + std::string(name) + ": " + read.error);

    auto store = std::make_shared<KeyValueStore>(Key{}, std::string(name), file);
    if (read.ok) {
        std::optional<Value> content = Amf3Reader::decode(bytes, &reason);
        if (!content) return refuse("corrupt store " + std::string(name) + ": " + reason);
        if (!content->isObject()) return refuse("corrupt store " + std::string(name) + ": not an object");
        store->data_ = *content;
    }
    stores[std::string(name)] = store;
    return store;
}

KeyValueStore::KeyValueStore(Key, std::string name, std::string file)
    : name_(std::move(name)), file_(std::move(file)) {}

KeyValueStore::~KeyValueStore() {
    auto& stores = openStores();
    auto it = stores.find(name_);
    if (it != stores.end() && it->second.expired()) stores.erase(it);
}

FileResult KeyValueStore::flush() {
    std::string error;
    std::optional<Bytes> bytes = Amf3Writer::encode(data_, &error);
    if (!bytes) return FileResult::failure("cannot encode store " + name_ + ": " + error);
    return Files::writeSync(file_, *bytes);
}

FileResult KeyValueStore::clear() {
    data_.asObject().clear();
    return Files::removeSync(file_);
}

}  // namespace rt
