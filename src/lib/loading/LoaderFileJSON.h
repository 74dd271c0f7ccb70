// Reads a file as a JSON value; saves a value as JSON text.
#pragma once

#include "lib/loading/LoaderFileText.h"

namespace lib {

class LoaderFileJSON : public LoaderFileText {
public:
    using LoaderFileText::LoaderFileText;

    rt::Value getContent() override;

protected:
    std::string textOf(const rt::Value& value) override { return value.toJSON(); }
};

}  // namespace lib
