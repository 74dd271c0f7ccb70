// The base of the loaders that read or write one file of a local directory (the package or the
// storage root) through the file layer. A read from the package that fails is retried once from
// a copy in storage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/loading/LoaderBase.h"
#include "runtime/fs/Files.h"

namespace lib {

class LoaderFile : public LoaderBase {
public:
    // Slots of the file queue; read when the first file loader is made.
    static inline std::uint32_t FILE_QUEUE_LENGTH = 64;

    // `path` is the file's path relative to the directory.
    LoaderFile(rt::Root directory, std::string path);

    rt::Root directory;

    rt::Value getContent() override;
    Promise load() override;
    // Writes the value with the kind's writer, replacing the file; no queue. Synchronous: written
    // before the call returns, the promise already fulfilled with true.
    virtual Promise save(const rt::Value& value, bool async = true);
    // Writes the bytes as they are, asynchronously.
    virtual Promise saveBytes(const rt::Bytes& bytes);

    static const std::shared_ptr<Queue>& fileQueue();
    static const char* directoryName(rt::Root root) {
        return root == rt::Root::Package ? "package" : "storage";
    }

protected:
    std::shared_ptr<Queue> gate() const override { return fileQueue(); }
    // Takes in the bytes read; the base does nothing.
    virtual void read(rt::Bytes& bytes);
    // Encodes a value for the file; the base writes nothing.
    virtual rt::Bytes write(const rt::Value& value);
    // Forgets what a read built, before a new read.
    virtual void resetContent() {}
    void abort(const rt::Value& error) override;
    void clear() override;

private:
    bool reading_ = false;
    std::uint64_t generation_ = 0;  // completions of an older stream are dropped

    void onRead(const rt::FileResult& result, rt::Bytes bytes);
    Promise startWrite(const rt::Bytes& data);
    bool checkPath(const char* step);
    bool copyToStorage();
};

}  // namespace lib
