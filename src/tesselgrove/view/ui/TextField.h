// The engine's text field: the framework's text field, made by views through the replaceable
// factory slot `create` so that a language with its own needs can switch it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/text/TextField.h"

namespace tesselgrove {

class TextField : public rt::TextField {
public:
    using Factory = std::function<std::shared_ptr<TextField>(int width, int height, const std::string& text,
                                                             const std::string& fontName, double fontSize,
                                                             std::uint32_t color, bool bold)>;

    // A replaceable factory that is called with the construction's defaults. Calling an empty
    // slot makes a plain text field.
    class FactorySlot {
    public:
        FactorySlot() = default;
        template <class F>
            requires(!std::is_same_v<std::decay_t<F>, FactorySlot> && std::is_constructible_v<Factory, F>)
        FactorySlot(F&& fn) : fn_(std::forward<F>(fn)) {}
        std::shared_ptr<TextField> operator()(int width, int height, const std::string& text = "",
                                              const std::string& fontName = "Arial", double fontSize = 12,
                                              std::uint32_t color = 0, bool bold = false) const;
        explicit operator bool() const { return static_cast<bool>(fn_); }

    private:
        Factory fn_;
    };

    TextField(int width, int height, const std::string& text = "", const std::string& fontName = "Arial",
              double fontSize = 12, std::uint32_t color = 0, bool bold = false);

    // A plain text field of the arguments.
    static std::shared_ptr<TextField> createTextField(int width, int height, const std::string& text = "",
                                                      const std::string& fontName = "Arial", double fontSize = 12,
                                                      std::uint32_t color = 0, bool bold = false);

    // The factory every view calls; createTextField at start.
    static inline FactorySlot create{&TextField::createTextField};
    // The factory for right-to-left languages; empty in this build.
    static inline FactorySlot createRTL;
};

}  // namespace tesselgrove
