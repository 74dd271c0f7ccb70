#include "lib/unicode/Emojis.h"

#include <algorithm>
#include <string>

#include "lib/unicode/EmojisTable.h"

namespace lib {

std::string_view Emojis::get(std::string_view name) {
    std::string upper(name);
    // Names are ASCII; other bytes stay as they are and match nothing.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    const EmojiEntry* end = EMOJI_TABLE + EMOJI_TABLE_SIZE;
    auto byName = [](const EmojiEntry& e, const std::string& n) { return e.name < n; };
    const EmojiEntry* it = std::lower_bound(EMOJI_TABLE, end, upper, byName);
    return it != end && it->name == upper ? it->character : std::string_view();
}

}  // namespace lib
