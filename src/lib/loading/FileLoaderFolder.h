// A folder over one local directory (the package or the storage root): loads a file that exists
// there, otherwise hands the caller's uri to its fallback; saves and deletes files. A name that
// would not stay inside the directory is refused.
#pragma once

#include <memory>
#include <string>

#include "lib/loading/LoaderFolder.h"
#include "runtime/fs/Files.h"

namespace lib {

class FileLoaderFolder : public LoaderFolder {
public:
    explicit FileLoaderFolder(rt::Root directory, std::string path = "",
                              std::shared_ptr<AssetFolder> fallback = nullptr);

    rt::Root directory;

    // Only passes the table on: a folder over a directory keeps none.
    void setVersions(const rt::Value& versions, const Ext& prefix = std::nullopt) override;
    // The safe file name of the formatted path + uri.
    std::string getUrl(const std::string& uri) override;
    Promise load(const std::string& uri, const Ext& ext = std::nullopt) override;
    // Writes the value with the writer of the extension, replacing the file. The value is encoded
    // during the call; with async false the file is written before the call returns.
    virtual Promise save(const rt::Value& value, const std::string& uri, const Ext& ext = std::nullopt,
                         bool async = true);
    // Deletes the file at once; a missing file is no failure; a failure is thrown.
    virtual void del(const std::string& uri, const Ext& ext = std::nullopt);

    // The first "http://" and "https://" and the first "%" removed; the first "?", "&" and "="
    // each made "_"; every backslash made "/".
    static std::string getSafeFileName(std::string url);

protected:
    std::shared_ptr<LoaderBase> createLoader(const std::string& url, const std::string& ext) override;
    // The file loader that reads and writes this extension; null for kinds without one.
    std::shared_ptr<LoaderBase> createFileLoader(const std::string& url, const std::string& ext) const;
};

}  // namespace lib
