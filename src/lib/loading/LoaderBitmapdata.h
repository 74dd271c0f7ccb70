// Loads an image and delivers its decoded pixels (BitmapData).
#pragma once

#include "lib/loading/LoaderBaseLoader.h"

namespace lib {

class LoaderBitmapdata : public LoaderBaseLoader {
public:
    using LoaderBaseLoader::LoaderBaseLoader;

    rt::Value getContent() override;
};

}  // namespace lib
