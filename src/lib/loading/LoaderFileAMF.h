// Reads one AMF3 value from the start of a file; saves a value as one AMF3 value.
#pragma once

#include "lib/loading/LoaderFileBinary.h"

namespace lib {

class LoaderFileAMF : public LoaderFileBinary {
public:
    using LoaderFileBinary::LoaderFileBinary;

    rt::Value getContent() override;

protected:
    rt::Bytes write(const rt::Value& value) override;
};

}  // namespace lib
