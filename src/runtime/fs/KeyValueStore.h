// Named local key-value stores: one plain object of rt::Value trees per name, kept as one AMF3
// file of its own under the storage root ("stores/<name>.amf"). One name means one store for
// the whole program: opening a name that is open gives the same store.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Value.h"
#include "runtime/fs/Files.h"

namespace rt {

class KeyValueStore {
    struct Key {
        explicit Key() = default;
    };

public:
    // The folder of the store files under the storage root.
    static constexpr std::string_view FOLDER = "stores";

    // The largest store file that is read.
    static constexpr std::size_t MAX_FILE_SIZE = 16 * 1024 * 1024;

    // The store of `name`, read from its file (empty when there is none). A file that holds
    // anything but one AMF3 object, is larger than MAX_FILE_SIZE or is no regular file is moved
    // aside to "<name>.corrupt-<UTC time>.amf" beside it and the store starts empty, with what
    // happened in `why`. Null, with the reason in `why`, when the name is not one safe path
    // segment or the file cannot be read or moved aside.
    static std::shared_ptr<KeyValueStore> open(std::string_view name, std::string* why = nullptr);
    // The file of a store name, relative to the storage root.
    static std::string fileOf(std::string_view name);

    KeyValueStore(Key, std::string name, std::string file);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    ~KeyValueStore();

    const std::string& name() const { return name_; }
    // The content: a plain object that callers change in place, written by flush.
    const Value& data() const { return data_; }

    // Writes the content to its file at once (atomically: the old or the new content, never a
    // part). The content stays as it is when the write fails.
    FileResult flush();
    // Empties the content and deletes the file.
    FileResult clear();

private:
    std::string name_;
    std::string file_;
    Value data_ = Value::object();
};

}  // namespace rt
