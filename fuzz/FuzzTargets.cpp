#include "FuzzTargets.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include "lib/localization/Lang.h"
#include "lib/utils/LocalData.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"
#include "runtime/fs/Files.h"
#include "runtime/fs/KeyValueStore.h"
#include "tesselgrove/model/LevelFiles.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// What code does next with a decoded value: copies, compares and writes it.
void walk(const rt::Value& v) {
    rt::Value copy = v.clone();
    if (!copy.deepEquals(v)) __builtin_trap();
    (void)v.toJSON();
    (void)v.toString();
    (void)rt::Amf3Writer::encode(v);
}

// A loop for the time stamps and a private storage root, made once.
struct Scene {
    rt::VirtualLoop loop;
    fs::path root = fs::temp_directory_path() / ("cw-fuzz-" + std::to_string(::getpid()));
    Scene() {
        fs::remove_all(root);
        rt::Files::setStorageRoot(root.string());
    }
    ~Scene() { fs::remove_all(root); }
};

Scene& scene() {
    static Scene s;
    return s;
}

}  // namespace

int amf3(const std::uint8_t* data, std::size_t size) {
    if (auto v = rt::Amf3Reader::decode(data, size)) walk(*v);
    return 0;
}

int json(const std::uint8_t* data, std::size_t size) {
    if (auto v = rt::Value::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size))) walk(*v);
    return 0;
}

int levelRecords(const std::uint8_t* data, std::size_t size) {
    scene();
    std::shared_ptr<lib::Err> error;
    rt::Value files = rt::Value::object({{"levels_0", rt::Value::bytes(rt::Bytes(data, data + size))}});
    rt::Value records = tesselgrove::LevelFiles::joinDecoded(files, 0, &error);
    if (error) return 0;
    std::uint32_t id = 1;
    for (const auto& record : records.asArray()) {
        tesselgrove::LevelData level;
        (void)level.read(record, id++);
    }
    return 0;
}

int langTable(const std::uint8_t* data, std::size_t size) {
    scene();
    auto table = rt::Value::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!table) return 0;
    lib::Lang lang("en", *table);
    if (table->isObject()) {
        rt::Value params = rt::Value::object({{"n", 1234.5}, {"s", "x"}});
        for (const auto& key : table->asObject().keys()) {
            (void)lang.t(key);
            (void)lang.t(key, params);
        }
    }
    return 0;
}

int storeFile(const std::uint8_t* data, std::size_t size) {
    Scene& s = scene();
    const fs::path stores = s.root / rt::KeyValueStore::FOLDER;
    fs::remove_all(stores);
    if (!rt::Files::writeSync(rt::KeyValueStore::fileOf("fuzz"), rt::Bytes(data, data + size)).ok) return 0;
    auto store = lib::LocalData::create("fuzz");
    walk(store->data());
    (void)store->save(false);
    return 0;
}

}  // namespace fuzz
