// The emoji table sorted by name, for Emojis::get.
#pragma once

#include <cstddef>
#include <string_view>

#include "lib/unicode/Emojis.h"

namespace lib {

struct EmojiEntry {
    std::string_view name;
    std::string_view character;
};

inline constexpr std::size_t EMOJI_TABLE_SIZE = Emojis::count;
extern const EmojiEntry EMOJI_TABLE[EMOJI_TABLE_SIZE];

}  // namespace lib
