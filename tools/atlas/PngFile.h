// Reads and writes pictures as PNG files (through cairo, so the bytes depend only on the pixels).
#pragma once

#include <string>

#include "atlas/Picture.h"

namespace atlas {

class PngFile {
public:
    // The picture is named after the file's stem. On failure: false and "<file>: <reason>".
    static bool read(const std::string& path, Picture& out, std::string* error);
    static bool write(const std::string& path, const Picture& picture, std::string* error);
};

}  // namespace atlas
