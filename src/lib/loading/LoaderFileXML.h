// Reads a file as an XML document; saves a document (or a text) as XML text.
#pragma once

#include "lib/loading/LoaderFileText.h"

namespace lib {

class LoaderFileXML : public LoaderFileText {
public:
    using LoaderFileText::LoaderFileText;

    rt::Value getContent() override;

protected:
    std::string textOf(const rt::Value& value) override;
};

}  // namespace lib
