// Loads a URL as a JSON value.
#pragma once

#include "lib/loading/LoaderText.h"

namespace lib {

class LoaderJSON : public LoaderText {
public:
    using LoaderText::LoaderText;

    rt::Value getContent() override;
};

}  // namespace lib
