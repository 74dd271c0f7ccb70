/*
 * Reads whole files and writes them in two steps: the bytes go to the temporary name, then commit
 * renames that file over the destination. A caller that produces the temporary file itself calls
 * makeParent first and commit last.
 */
#include "common/ContentFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace content {

bool ContentFile::read(const std::string& path, std::string& text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Errors are dropped here; a folder that could not be made shows up when the file in it is opened.
void ContentFile::makeParent(const std::string& path) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

bool ContentFile::write(const std::string& path, const std::string& bytes, std::string* error) {
    makeParent(path);
    {
        // The inner block closes the stream before commit renames the file. The explicit flush
        // brings write errors out while they can still be reported.
        std::ofstream out(temporary(path), std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) {
            if (error) *error = path + ": cannot be written";
            return false;
        }
    }
    return commit(path, error);
}

bool ContentFile::commit(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::rename(temporary(path), path, ec);
    if (ec) {
        std::filesystem::remove(temporary(path), ec);
        if (error) *error = path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace content
