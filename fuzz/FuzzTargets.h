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
// A level file (AMF3 list of records) through the record check and the class mapping, and each
// level that passes set up as a game: its board, goals and move statistics.
int levelRecords(const std::uint8_t* data, std::size_t size);
// A language table (JSON) and a lookup of each of its keys.
int langTable(const std::uint8_t* data, std::size_t size);
// A key-value store file opened as a local store.
int storeFile(const std::uint8_t* data, std::size_t size);
// Skeleton XML, each armature built and its animations played.
int skeleton(const std::uint8_t* data, std::size_t size);
// A bitmap-font descriptor over a small texture, as it stands and adjusted and scaled as the
// asset helper registers it, and a look-up of each of its glyphs.
int bitmapFont(const std::uint8_t* data, std::size_t size);
// An atlas description over a small texture, and each of its regions.
int atlas(const std::uint8_t* data, std::size_t size);
// Purchase data as the billing extension delivers it: key, data and signature, one a line.
int storeSignature(const std::uint8_t* data, std::size_t size);
// The payment server's answer to the verification of a pending order.
int paymentAnswer(const std::uint8_t* data, std::size_t size);
// The social graph's reply to the profile, permissions, friends and requests calls.
int graphReply(const std::uint8_t* data, std::size_t size);

struct Entry {
    std::string_view name;  // also the corpus folder's name
    Target target;
};
inline constexpr Entry TARGETS[] = {
    {"amf3", amf3},
    {"json", json},
    {"levelRecords", levelRecords},
    {"langTable", langTable},
    {"storeFile", storeFile},
    {"skeleton", skeleton},
    {"bitmapFont", bitmapFont},
    {"atlas", atlas},
    {"storeSignature", storeSignature},
    {"paymentAnswer", paymentAnswer},
    {"graphReply", graphReply},
};

}  // namespace fuzz
