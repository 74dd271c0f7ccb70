// A texture atlas held in an rt::Value, as the asset cache stores it; disposing it releases the
// texture and with it every region.
#pragma once

#include <memory>

#include "runtime/Value.h"
#include "runtime/display/TextureAtlas.h"

namespace lib {

class AtlasValue : public rt::Instance {
public:
    explicit AtlasValue(std::shared_ptr<rt::TextureAtlas> atlas) : atlas(std::move(atlas)) {}
    std::shared_ptr<rt::TextureAtlas> atlas;
    void dispose() {
        if (atlas) atlas->dispose();
    }
    std::string toString() const override { return "[object TextureAtlas]"; }
};

}  // namespace lib
