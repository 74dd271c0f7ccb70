/*
 * Cuts a slice with Texture::fromTexture, first moving the rectangle into the stored pixels' own
 * coordinates when the picture has a trim frame.
 */
#include "runtime/ui/TextureSlice.h"

#include <stdexcept>

#include "runtime/display/Texture.h"

namespace rt {

std::shared_ptr<Texture> cutTexture(const std::shared_ptr<Texture>& source, const Rectangle& rect) {
    if (rect.isEmpty()) return nullptr;
    // Lets through edges that miss the picture's border only by rounding.
    constexpr double eps = 1e-9;
    if (rect.x < -eps || rect.y < -eps || rect.right() > source->width() + eps || rect.bottom() > source->height() + eps)
        throw std::invalid_argument("slice " + rect.toString() + " lies outside its picture");
    TextureResult made;
    if (const auto& frame = source->frame()) {
        // The stored pixels lie at the negated frame position within the picture.
        const Rectangle stored(-frame->x, -frame->y, source->nativeWidth() / source->scale(),
                               source->nativeHeight() / source->scale());
        const Rectangle inside = rect.intersection(stored);
        if (inside.isEmpty()) return nullptr;
        // With a frame at (-10, -10) and 20 by 20 stored pixels, the slice (0, 0, 30, 30) takes
        // the region (0, 0, 20, 20) in the frame (-10, -10, 30, 30), which keeps the empty margin.
        made = Texture::fromTexture(source, Rectangle(inside.x - stored.x, inside.y - stored.y, inside.width, inside.height),
                                    Rectangle(rect.x - inside.x, rect.y - inside.y, rect.width, rect.height),
                                    false);
    } else {
        made = Texture::fromTexture(source, rect);
    }
    if (!made) throw std::invalid_argument("slice " + rect.toString() + ": " + made.error);
    return made.texture;
}

}  // namespace rt
