// configversions: writes the versions file of the packaged configuration folder.
//   configversions -o <config/versions_light.json> -v <version> <file>...
// Every file given, and the versions file itself, is listed under "config" by its name with the
// version; names are sorted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Value.h"
#include "runtime/fs/Files.h"

// Arguments are parsed in full before anything is written. Bad usage or a bad version exits with
// 2, a refused name or a failed write with 1.
int main(int argc, char** argv) {
    std::string out;
    double version = 0;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "-v" && i + 1 < argc) {
            char* end = nullptr;
            version = std::strtod(argv[++i], &end);
            // strtod stops at the first character it cannot use, so "12abc" leaves *end at 'a' and
            // is refused. The cast drops any fraction, so 1.5 becomes 1, differs from the original
            // and is refused too. The range is tested before the cast.
            if (*end || version < 1 || version > 4294967295.0 || version != static_cast<double>(static_cast<long long>(version))) {
                std::fprintf(stderr, "configversions: the version must be a whole number from 1: %s\n", argv[i]);
                return 2;
            }
        } else {
            // Only the last path component is kept, so files of the same name in different folders
            // end up as one entry.
            names.push_back(std::filesystem::path(a).filename().string());
        }
    }
    // An accepted version is at least 1, so 0 here means that no -v was given.
    if (out.empty() || version == 0) {
        std::fprintf(stderr, "usage: configversions -o <versions_light.json> -v <version> <file>...\n");
        return 2;
    }
    names.push_back(std::filesystem::path(out).filename().string());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    rt::Value files = rt::Value::object();
    for (const auto& n : names) {
        // Names are checked before the write below, so a refused name leaves an existing output
        // file as it was.
        if (!rt::Files::isSafeRelativePath(n)) {
            std::fprintf(stderr, "configversions: not a plain file name: %s\n", n.c_str());
            return 1;
        }
        files.set(n, version);
    }
    const std::string text = rt::Value::object({{"config", files}}).toJSON() + "\n";
    const auto r = rt::Files::writeFileAtomically(out, rt::Bytes(text.begin(), text.end()));
    if (!r.ok) {
        std::fprintf(stderr, "configversions: %s: %s\n", out.c_str(), r.error.c_str());
        return 1;
    }
    return 0;
}
