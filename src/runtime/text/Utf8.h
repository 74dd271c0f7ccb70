// UTF-8 text to code points, for glyph lookup.
#pragma once

#include <string_view>
#include <vector>

namespace rt {

// The code points of the text; a malformed sequence gives U+FFFD and decoding goes on.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace rt
