// Reads a file's bytes; saves the given bytes.
#pragma once

#include "lib/loading/LoaderFile.h"

namespace lib {

class LoaderFileBinary : public LoaderFile {
public:
    using LoaderFile::LoaderFile;

    rt::Value getContent() override;

protected:
    void read(rt::Bytes& bytes) override;
    rt::Bytes write(const rt::Value& value) override;
    void resetContent() override { bytes.clear(); }
    void clear() override;

    rt::Bytes bytes;
};

}  // namespace lib
