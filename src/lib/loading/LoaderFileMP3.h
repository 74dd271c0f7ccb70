// Reads an MP3 file and decodes it whole into a sound; the bytes are let go once it is made.
// Sounds cannot be saved.
#pragma once

#include "lib/loading/LoaderFileBinary.h"

namespace lib {

class LoaderFileMP3 : public LoaderFileBinary {
public:
    using LoaderFileBinary::LoaderFileBinary;

    rt::Value getContent() override;

protected:
    void read(rt::Bytes& bytes) override;
    rt::Bytes write(const rt::Value& value) override;
    void resetContent() override;

    rt::Value sound;
};

}  // namespace lib
