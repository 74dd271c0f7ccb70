// The decoders and encoders the loaders share. Each throws rt::Thrown on bad input: an rt::Error
// for data that does not decode, an Err "load.fileInvalidData" for texture bytes that are no PNG.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace lib {

class LoaderDecoders final {
public:
    LoaderDecoders() = delete;

    static rt::Value parseJSON(std::string_view text);
    // One AMF3 value read from the start of the bytes.
    static rt::Value decodeAMF(const rt::Bytes& bytes);
    static rt::Bytes encodeAMF(const rt::Value& value);
    // Texture files are PNG images: passes when the bytes begin with the PNG signature.
    static void checkTexture(const rt::Bytes& bytes, const std::string& url);
    // A sound decoded whole from MP3 (or OGG) bytes.
    static rt::Value decodeSound(const rt::Bytes& bytes, const std::string& url);
    // The bytes of a byte array, or of a text; anything else is refused.
    static rt::Bytes bytesOf(const rt::Value& value);
};

}  // namespace lib
