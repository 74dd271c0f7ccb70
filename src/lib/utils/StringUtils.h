// Text helpers: number texts, fixed-width columns, URL query strings, escaping and a small
// BBCode dialect. Texts are UTF-8; lengths and positions count UTF-16 units, and a cut never
// splits a character.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace lib {

class StringUtils final {
public:
    StringUtils() = delete;

    using Encoder = std::function<std::string(const rt::Value&)>;

    struct ParsedUrl {
        std::string scheme;
        std::string path;
        rt::Value params;  // plain object of texts
    };

    // Without white space at the start and the end.
    static std::string trim(std::string_view str);
    // str n times (empty for n <= 0), by doubling.
    static std::string repeat(std::string_view str, std::int32_t n);
    // Turns the plain values inside `o` (object or array, walked deeply) into their texts; returns o.
    static rt::Value stringifyValues(const rt::Value& o);

    // num rounded to at most `decimals` decimals (halves toward +infinity), no zeros added.
    static std::string roundNumber(double num, std::uint32_t decimals = 2);
    // Integer digits grouped by three; the decimals stay as they are.
    static std::string numberFormat(double num, std::string_view decimalSeparator = ".",
                                    std::string_view groupSeparator = ",");
    // Short form with two cut decimals: 1500 -> 1.50K, 2500000 -> 2.50M.
    static std::string numberFormatShort(double num, std::string_view decimalSeparator = ".",
                                         std::string_view thousand = "K", std::string_view million = "M");
    // addZeros with `padding` as the width; a negative width adds no zeros.
    static std::string padNumber(double num, std::int32_t padding);
    // Zero-filled on the left to finalLength characters, the sign included (-7 at 3 gives -07).
    static std::string addZeros(double number, std::uint32_t finalLength);
    // "+" before values above zero.
    static std::string addPlus(double number);
    // A new array of prefix + text form + suffix of each element of `list`.
    static rt::Value wrap(const rt::Value& list, std::string_view prefix = "", std::string_view suffix = "");
    // The first character upper-cased.
    static std::string ucfirst(std::string_view str);
    // "<" and ">" escaped; "" for null.
    static std::string htmlspecialchars(const std::optional<std::string>& str);
    // BBCode (b, u, i, color, size, big, small, center, url, img, line feeds) to HTML; "" for null.
    static std::string BBCodeToHTML(const std::optional<std::string>& str);

    // Appends the parameters, keys and values encoded as URI components. With an encoder, the
    // encoder's result is written for each value instead.
    static std::string addParametersToUrl(std::string_view url, const rt::Value& params,
                                          const Encoder& encoder = nullptr);
    // The query parameters of the address's last segment, decoded; a malformed escape keeps
    // the raw text (and logs a warning).
    static rt::Value getParametersFromUrl(const std::optional<std::string>& url);
    static ParsedUrl parseUrl(const std::optional<std::string>& url);

    // Cut to `len` units with the suffix at the start (0), the end (1) or in between.
    static std::string truncate(std::string_view str, std::uint32_t len, std::string_view suffix = "...",
                                double suffixPosition = 1);
    // Cut (truncate) or filled with `filler` to `len` units.
    static std::string normalize(std::string_view str, std::uint32_t len, std::string_view filler = " ",
                                 std::string_view suffix = "...", double suffixPosition = 1);
    // A backslash before every double quote.
    static std::string addSlashes(std::string_view string);
    // Occurrences of needle, overlapping ones included; an empty needle gives the length + 1.
    static std::uint32_t count(std::string_view haystack, std::string_view needle);

    // URI-component encoding and decoding of UTF-8 text. Decoding gives nullopt for a
    // malformed escape or escapes that are not UTF-8.
    static std::string encodeURIComponent(std::string_view text);
    static std::optional<std::string> decodeURIComponent(std::string_view text);
};

}  // namespace lib
