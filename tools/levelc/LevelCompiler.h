// Compiles level sources into one level file: each source is a JSON file holding one level record;
// the file is the AMF3 list of those records, in the order given, unchanged. Every record is checked
// first (LevelChecker); one bad record and no file is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace levelc {

class LevelCompiler {
public:
    struct Result {
        rt::Value records;                // the list of records read, null when some source failed
        std::optional<rt::Bytes> amf;     // the AMF3 encoding of the list, when every record passed
        std::vector<std::string> errors;  // "<source>: <field>: <reason>", one per problem
        bool ok() const { return amf.has_value(); }
    };

    // Checks and encodes records read from JSON texts; `labels` name them in the messages.
    static Result compileTexts(const std::vector<std::string>& texts, const std::vector<std::string>& labels);
    // The same over source files, each named in the messages by its folder and file name.
    static Result compileFiles(const std::vector<std::string>& paths);

    // Writes bytes atomically (temporary file, fsync, rename, fsync of the folder), making the
    // folder when needed; false with the reason in `error` when it cannot.
    static bool writeFile(const std::string& path, const rt::Bytes& bytes, std::string* error);
    // The label of a source path: its folder's name and its own ("levels_1/02-flames.json").
    static std::string labelOf(const std::string& path);
};

}  // namespace levelc
