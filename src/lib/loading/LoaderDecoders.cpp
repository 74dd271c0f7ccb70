/*
 * Converts between raw bytes and runtime values for the loaders. The parsers underneath report
 * errors by an empty result and a text; here each becomes a thrown error, so a caller either gets
 * a value or an exception that deliver turns into a rejection.
 */
#include "lib/loading/LoaderDecoders.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "lib/Err.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"
#include "runtime/sound/Sound.h"

namespace lib {

namespace {

[[noreturn]] void fail(const std::string& why) {
    throw rt::Thrown(rt::Value(std::make_shared<rt::Error>(why)));
}

}  // namespace

rt::Value LoaderDecoders::parseJSON(std::string_view text) {
    std::string error;
    auto v = rt::Value::parseJSON(text, &error);
    if (!v) fail("invalid JSON: " + error);
    return *v;
}

rt::Value LoaderDecoders::decodeAMF(const rt::Bytes& bytes) {
    rt::Amf3Reader reader(bytes);
    auto v = reader.read();
    if (!v) fail("invalid AMF3: " + reader.error());
    return *v;
}

rt::Bytes LoaderDecoders::encodeAMF(const rt::Value& value) {
    std::string error;
    auto bytes = rt::Amf3Writer::encode(value, &error);
    if (!bytes) fail("cannot encode AMF3: " + error);
    return std::move(*bytes);
}

// Raises an Err, whose code LoaderBase::failure passes on, whereas the plain rt::Error from fail
// would be replaced there by LOAD_FILE_FAILED.
void LoaderDecoders::checkTexture(const rt::Bytes& bytes, const std::string& url) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is tested first, so a body of 7 bytes is refused before the comparison could read
    // past its end.
    if (bytes.size() < sizeof signature || !std::equal(signature, signature + sizeof signature, bytes.begin()))
        Err::raise(Err::LOAD_FILE_INVALID_DATA, url);
}

rt::Value LoaderDecoders::decodeSound(const rt::Bytes& bytes, const std::string& url) {
    rt::SoundResult r = rt::Sound::fromBytes(bytes, url);
    if (!r) fail(r.error);
    return rt::Value(r.sound);
}

// Strings are taken byte for byte with no conversion; values of other types throw.
rt::Bytes LoaderDecoders::bytesOf(const rt::Value& value) {
    if (value.isBytes()) return value.asBytes();
    if (value.isString()) return rt::Bytes(value.asString().begin(), value.asString().end());
    fail("not a byte array");
}

}  // namespace lib
