// The texts of one language: a flat table from dotted keys to texts, with placeholders
// ({name} or {name:Filter}) filled from values, and numbers in the language's separators.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"

namespace lib {

class Lang {
public:
    // Formats a number for a {name:Filter} placeholder.
    using Filter = std::function<std::string(double value)>;
    using Filters = std::map<std::string, Filter, std::less<>>;
    using LanguageFn = std::function<std::string()>;

    // The most Lang placeholders nested inside each other; a deeper one, or one that names a key
    // already being filled (a cycle), gives the !{key} form and a warning.
    static constexpr std::size_t MAX_LANG_DEPTH = 8;
    // Bounds of one lookup, whatever the table: Lang placeholders filled, and bytes of the key
    // texts they bring in. Past either, the placeholders left give the !{key} form and the
    // lookup's key is warned about once.
    static constexpr std::size_t MAX_LANG_EXPANSIONS = 1000;
    static constexpr std::size_t MAX_LANG_LENGTH = 64 * 1024;

    // Gives the device's language code; by default the first two characters of the locale
    // (LC_ALL, LC_MESSAGES or LANG).
    static LanguageFn getLanguageFn;
    // The class's language: the result of getLanguageFn.
    static std::string deviceLanguage();

    // `data` is the parsed language file, a plain object; it is normalised in place and kept,
    // not copied. None gives an empty table.
    explicit Lang(std::string language, rt::Value data = rt::Value());
    Lang(const Lang&) = delete;
    Lang& operator=(const Lang&) = delete;

    // Takes a new code and text table; the filters stay.
    void change(std::string language, rt::Value data);
    const std::string& language() const { return lang_; }

    // True when the table holds the key, also with an empty text.
    bool has(std::string_view key) const;
    // The key's text; filled when params are given (an object) or the text holds ":Lang}".
    // A missing key or an empty text gives "!{key}".
    std::string t(std::string_view key, const rt::Value& params = rt::Value()) const;
    // t(key, params) when the table holds the key, else the fallback text unchanged.
    std::string st(std::string_view fallback, std::string_view key,
                   const rt::Value& params = rt::Value()) const;
    // t(key, params) when the table holds the key, else t(fallback, params).
    std::string or_(std::string_view key, std::string_view fallback,
                    const rt::Value& params = rt::Value()) const;

    // Merges the entries into the filter set: same names are replaced, nothing is removed.
    void filters(const Filters& value);

    // Digits grouped with the language's separators; 0 gives "0".
    std::string number(double value) const;
    // Short form with the language's decimal mark and k / M suffixes; 0 gives "0".
    std::string numberShort(double value) const;

protected:
    // str with its placeholders filled from params; unchanged when str is empty or params none.
    std::string filter(const std::string& str, const rt::Value& params) const;

private:
    // The Lang placeholders being filled in one lookup, innermost last, and what they cost.
    struct KeyStack {
        std::vector<std::string_view> keys;
        std::size_t expansions = 0;
        std::size_t length = 0;
        bool exhausted = false;
    };

    // The text of a key, or null when it is missing.
    const std::string* text(std::string_view key) const;
    // A library setting read from the table, or def when it is missing or empty.
    std::string_view setting(std::string_view key, std::string_view def) const;
    std::string lookup(std::string_view key, const rt::Value& params, bool fill, KeyStack& stack) const;
    std::string fill(const std::string& str, const rt::Value& params, KeyStack& stack) const;
    std::string nested(std::string_view key, const rt::Value& params, KeyStack& stack) const;

    std::string lang_;
    rt::Value data_;
    // FILTERS_DEFAULT, with whatever `filters` merged into it: the set in use.
    Filters filters_;
    mutable std::set<std::string, std::less<>> warnedKeys_;
};

}  // namespace lib
