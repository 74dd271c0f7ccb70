// UTF-8 text to code points and back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The code points of the text; a malformed sequence gives U+FFFD and decoding goes on.
std::vector<char32_t> decodeUtf8(std::string_view text);

// Appends the UTF-8 bytes of code point `cp` (at most U+10FFFF) to `out`.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace rt
