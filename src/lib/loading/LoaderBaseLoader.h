// The base of the content loaders (images): the bytes come from a URL, or from a file of the
// package or storage root when the folder over a directory makes the loader, and are decoded
// as they load. They pass through the main queue either way.
#pragma once

#include <optional>
#include <string>

#include "lib/loading/LoaderBaseURLLoader.h"
#include "runtime/fs/Files.h"

namespace lib {

class LoaderBaseLoader : public LoaderBaseURLLoader {
public:
    explicit LoaderBaseLoader(std::string url) : LoaderBaseURLLoader(std::move(url)) {}
    // Over the file `path` of a directory.
    LoaderBaseLoader(rt::Root directory, std::string path)
        : LoaderBaseURLLoader(std::move(path)), file_(directory) {}

    Promise load() override;

protected:
    const char* ioErrorText() const override { return "error:"; }

private:
    std::optional<rt::Root> file_;
};

}  // namespace lib
