// The bodies of the fuzz targets: one per decoder of outside input. Each takes any bytes and must
// neither crash nor leak nor hang. libFuzzer drives them in the fuzz build; the corpus test runs
// them over fuzz/corpus/<name>/ in the ordinary test run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

// AMF3 bytes to values, written back and walked.
int amf3(const std::uint8_t* data, std::size_t size);
// JSON text to values, written back and walked.
int json(const std::uint8_t* data, std::size_t size);
// A level file (AMF3 list of records) through the record check and the class mapping.
int levelRecords(const std::uint8_t* data, std::size_t size);
// A language table (JSON) and a lookup of each of its keys.
int langTable(const std::uint8_t* data, std::size_t size);
// A key-value store file opened as a local store.
int storeFile(const std::uint8_t* data, std::size_t size);

struct Entry {
    std::string_view name;  // also the corpus folder's name
    Target target;
};
inline constexpr Entry TARGETS[] = {
    {"amf3", amf3}, {"json", json}, {"levelRecords", levelRecords}, {"langTable", langTable}, {"storeFile", storeFile},
};

}  // namespace fuzz
