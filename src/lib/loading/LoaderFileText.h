// Reads a file as UTF-8 text; saves a value as UTF-8 text.
#pragma once

#include "lib/loading/LoaderFile.h"

namespace lib {

class LoaderFileText : public LoaderFile {
public:
    using LoaderFile::LoaderFile;

    rt::Value getContent() override;

protected:
    void read(rt::Bytes& bytes) override;
    rt::Bytes write(const rt::Value& value) override;
    void resetContent() override { text.clear(); }
    // The text of a value as the kind writes it.
    virtual std::string textOf(const rt::Value& value);

    std::string text;
};

}  // namespace lib
