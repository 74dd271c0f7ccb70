// Reads a file's bytes once they pass the ATF check; saves the given bytes.
#pragma once

#include "lib/loading/LoaderFileBinary.h"

namespace lib {

class LoaderFileATF : public LoaderFileBinary {
public:
    using LoaderFileBinary::LoaderFileBinary;

    rt::Value getContent() override;
};

}  // namespace lib
