// Reads the bytes of a texture file (a PNG image), refusing any other bytes; saves the given bytes.
#pragma once

#include "lib/loading/LoaderFileBinary.h"

namespace lib {

class LoaderFileATF : public LoaderFileBinary {
public:
    using LoaderFileBinary::LoaderFileBinary;

    rt::Value getContent() override;
};

}  // namespace lib
