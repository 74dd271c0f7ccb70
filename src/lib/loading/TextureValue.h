// A texture held in an rt::Value, as the asset cache stores it; disposing it releases the pixels.
#pragma once

#include <memory>

#include "runtime/Value.h"
#include "runtime/display/Texture.h"

namespace lib {

class TextureValue : public rt::Instance {
public:
    explicit TextureValue(std::shared_ptr<rt::Texture> texture) : texture(std::move(texture)) {}
    std::shared_ptr<rt::Texture> texture;
    void dispose() {
        if (texture) texture->dispose();
    }
    std::string toString() const override { return "[object Texture]"; }
};

}  // namespace lib
