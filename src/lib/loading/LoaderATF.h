// Loads a URL as the bytes of a texture file (a PNG image), refusing any other bytes.
#pragma once

#include "lib/loading/LoaderBinary.h"

namespace lib {

class LoaderATF : public LoaderBinary {
public:
    using LoaderBinary::LoaderBinary;

    rt::Value getContent() override;
};

}  // namespace lib
