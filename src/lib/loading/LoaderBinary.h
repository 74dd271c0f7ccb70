// Loads a URL as bytes.
#pragma once

#include "lib/loading/LoaderBaseURLLoader.h"

namespace lib {

class LoaderBinary : public LoaderBaseURLLoader {
public:
    using LoaderBaseURLLoader::LoaderBaseURLLoader;

    rt::Value getContent() override;
};

}  // namespace lib
