// A replaceable drawing of a Text: given the text and a function that runs the field's own
// drawing. The base draws nothing.
#pragma once

#include <functional>

namespace lib {

class Text;

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    virtual void draw(Text& text, const std::function<void()>& superRedraw);
};

}  // namespace lib
