// Loads a URL as an XML document.
#pragma once

#include "lib/loading/LoaderText.h"

namespace lib {

class LoaderXML : public LoaderText {
public:
    using LoaderText::LoaderText;

    rt::Value getContent() override;
};

}  // namespace lib
