/*
 * The base renderer draws nothing and leaves the redraw callback uncalled.
 */
#include "lib/ui/TextRenderer.h"

namespace lib {

void TextRenderer::draw(Text&, const std::function<void()>&) {}

}  // namespace lib
