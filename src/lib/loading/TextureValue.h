// A texture held in an rt::Value, as the asset cache stores it; disposing it releases the pixels
// of a texture it owns. A borrowed texture (a region of an atlas cached elsewhere) stays as it is.
#pragma once

#include <memory>

#include "runtime/Value.h"
#include "runtime/display/Texture.h"

namespace lib {

class TextureValue : public rt::Instance {
public:
    explicit TextureValue(std::shared_ptr<rt::Texture> texture, bool owned = true)
        : texture(std::move(texture)), owned(owned) {}
    std::shared_ptr<rt::Texture> texture;
    bool owned;
    void dispose() {
        if (texture && owned) texture->dispose();
    }
    std::string toString() const override { return "[object Texture]"; }
};

}  // namespace lib
