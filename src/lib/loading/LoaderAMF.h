// Loads a URL as one AMF3 value.
#pragma once

#include "lib/loading/LoaderBinary.h"

namespace lib {

class LoaderAMF : public LoaderBinary {
public:
    using LoaderBinary::LoaderBinary;

    rt::Value getContent() override;
};

}  // namespace lib
