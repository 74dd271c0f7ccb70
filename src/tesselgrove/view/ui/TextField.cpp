/*
 * Makes text fields either directly through createTextField or through a slot that forwards to its
 * stored function. Replacing what a slot holds affects only the fields made afterwards.
 */
#include "tesselgrove/view/ui/TextField.h"

namespace tesselgrove {

std::shared_ptr<TextField> TextField::FactorySlot::operator()(int width, int height, const std::string& text,
                                                              const std::string& fontName, double fontSize,
                                                              std::uint32_t color, bool bold) const {
    // The fallback lets an empty slot be called without std::bad_function_call, while its bool
    // conversion still tells that nothing was set.
    if (!fn_) return createTextField(width, height, text, fontName, fontSize, color, bold);
    return fn_(width, height, text, fontName, fontSize, color, bold);
}

TextField::TextField(int width, int height, const std::string& text, const std::string& fontName, double fontSize,
                     std::uint32_t color, bool bold)
    : rt::TextField(width, height, text, fontName, fontSize, color, bold) {}

std::shared_ptr<TextField> TextField::createTextField(int width, int height, const std::string& text,
                                                      const std::string& fontName, double fontSize,
                                                      std::uint32_t color, bool bold) {
    // Does not go through the `create` slot, so a replacement factory may call this function
    // without calling itself.
    return std::make_shared<TextField>(width, height, text, fontName, fontSize, color, bold);
}

}  // namespace tesselgrove
