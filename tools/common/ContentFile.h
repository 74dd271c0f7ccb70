// File steps the content tools share. Outputs are written beside their place and renamed into
// it, so a failed run never leaves half a file that a later build would take as done.
#pragma once

#include <string>

namespace content {

class ContentFile {
public:
    // False with "<path>: cannot be read".
    static bool read(const std::string& path, std::string& text, std::string* error);
    static bool write(const std::string& path, const std::string& bytes, std::string* error);
    // The temporary name to write `path` under before `commit`.
    static std::string temporary(const std::string& path) { return path + ".tmp"; }
    // Moves the finished temporary file into place (creating the folders on the way).
    static bool commit(const std::string& path, std::string* error);
    static void makeParent(const std::string& path);
};

}  // namespace content
