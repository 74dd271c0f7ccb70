// Loads a URL as bytes that pass the ATF check.
#pragma once

#include "lib/loading/LoaderBinary.h"

namespace lib {

class LoaderATF : public LoaderBinary {
public:
    using LoaderBinary::LoaderBinary;

    rt::Value getContent() override;
};

}  // namespace lib
