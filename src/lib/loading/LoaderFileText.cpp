/*
 * Collects a file's bytes as text and returns them without checking the encoding.
 */
#include "lib/loading/LoaderFileText.h"

namespace lib {

rt::Value LoaderFileText::getContent() {
    return rt::Value(text);
}

void LoaderFileText::read(rt::Bytes& in) {
    text.append(in.begin(), in.end());
}

std::string LoaderFileText::textOf(const rt::Value& value) {
    return value.toString();
}

// Subclasses change the saved format by overriding textOf() alone.
rt::Bytes LoaderFileText::write(const rt::Value& value) {
    std::string s = textOf(value);
    return rt::Bytes(s.begin(), s.end());
}

}  // namespace lib
