// A local store with a mirror file "<appId>.<name>.amf" in the private storage folder. Every
// written copy (the runtime store and the file) carries a save counter under COUNTER_KEY, so
// that load takes back the newer of the two. The counter lives only in the written copies,
// never in the data object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/utils/LocalData.h"

namespace lib {

class FileLoaderFolder;

class LocalDataDisk : public LocalData {
public:
    static constexpr const char* COUNTER_KEY = "__id__";

    static std::shared_ptr<LocalDataDisk> create(std::string name, std::string appId);

    // The application id, the first part of the file names.
    const std::string appId;

    // Reconciles the store with its mirror files and gives the data object of the winner; never
    // rejects. Read `data()` again afterwards: the file copy may replace the data object.
    Promise load() override;
    // Raises the counter, writes the file (serialised at the call) and the runtime store (shared
    // within 10 ms when async). Fulfilled with true once both writes succeeded, else rejected
    // with the first failure, the file's before the store's. Not async, both writes are done
    // and the promise settled when the call returns.
    Promise save(bool async = true) override;
    // Empties the store, then deletes the AMF and the JSON file. The counter goes on.
    void clear() override;

protected:
    LocalDataDisk(std::string name, std::string appId);

    // A failed file write: logs it; the caller passes the failure on.
    virtual void onSaveError(const rt::Value& error);
    void stamp(rt::Object& copy) const override;

private:
    // Puts the file copy or the store copy in place and takes its counter.
    void reconcile(rt::Value file);
    Promise writeFile(bool async);

    std::shared_ptr<FileLoaderFolder> folder_;
    std::string amfFile_;
    std::string jsonFile_;
    std::uint32_t counter_ = 0;
};

}  // namespace lib
