/*
 * Reads numbered level files in order and appends their records to one list, where a record's
 * index fixes its level number. Both routes, one loading through promises and one over files
 * already in memory, check content with recordsOf and stop at the first missing number. Content
 * that is not a list fails the whole join.
 */
#include "tesselgrove/model/LevelFiles.h"

#include "lib/log/Log.h"
#include "runtime/amf/Amf3Reader.h"

namespace tesselgrove {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto logger = lib::Log::usingClass("tesselgrove.model::LevelFiles");
    return logger;
}

}  // namespace

bool LevelFiles::isMissing(const rt::Value& reason) {
    if (auto err = reason.as<lib::Err>()) return err->message == lib::Err::LOAD_FILE_MISSING;
    return reason.isString() && reason.asString() == lib::Err::LOAD_FILE_MISSING;
}

rt::Value LevelFiles::recordsOf(const rt::Value& content, const std::string& name, std::shared_ptr<lib::Err>& error) {
    rt::Value value = content;
    // Content that is not bytes counts as decoded already and goes straight to the list check.
    if (content.isBytes()) {
        std::string reason;
        auto decoded = rt::Amf3Reader::decode(content.asBytes(), &reason);
        if (!decoded) {
            log()->warn(name, "is not AMF3:", reason);
            error = std::make_shared<lib::Err>(lib::Err::LOAD_FILE_INVALID_DATA, name);
            return rt::Value::null();
        }
        value = *decoded;
    }
    if (!value.isArray()) {
        log()->warn(name, "does not hold a list of level records");
        error = std::make_shared<lib::Err>(lib::Err::LOAD_FILE_INVALID_DATA, name);
        return rt::Value::null();
    }
    return value;
}

lib::Promise LevelFiles::join(const Loader& loader, std::uint32_t first) {
    return joinFrom(loader, first, rt::Value::array());
}

lib::Promise LevelFiles::joinFrom(const Loader& loader, std::uint32_t n, rt::Value joined) {
    std::string name = fileName(n);
    return loader(name).then(
        [loader, n, joined, name](const rt::Value& content) -> rt::Value {
            std::shared_ptr<lib::Err> error;
            rt::Value records = recordsOf(content, name, error);
            if (error) return lib::Promise::rejectedWith(rt::Value(error));
            for (const auto& record : records.asArray()) joined.push(record);
            // Returning the next promise chains the loads: file n + 1 is requested only after the
            // records of file n are appended, which keeps level numbers in file order.
            return joinFrom(loader, n + 1, joined);
        },
        [joined](const rt::Value& reason) -> rt::Value {
            // With files 0, 1 and 3 present, the missing 2 resolves the join with the records of 0
            // and 1, and 3 is not requested.
            if (isMissing(reason)) return joined;
            return lib::Promise::rejectedWith(reason);
        });
}

rt::Value LevelFiles::joinDecoded(const rt::Value& files, std::uint32_t first, std::shared_ptr<lib::Err>* error) {
    rt::Value joined = rt::Value::array();
    // A missing first file gives an empty list, not null.
    for (std::uint32_t n = first; files.has(baseName(n)); ++n) {
        std::shared_ptr<lib::Err> failure;
        rt::Value records = recordsOf(files.get(baseName(n)), fileName(n), failure);
        if (failure) {
            if (error) *error = failure;
            return rt::Value::null();
        }
        for (const auto& record : records.asArray()) joined.push(record);
    }
    return joined;
}

}  // namespace tesselgrove
