// Loads a URL as text.
#pragma once

#include "lib/loading/LoaderBaseURLLoader.h"

namespace lib {

class LoaderText : public LoaderBaseURLLoader {
public:
    using LoaderBaseURLLoader::LoaderBaseURLLoader;
};

}  // namespace lib
