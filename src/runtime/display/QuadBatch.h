// A list of quads drawn as one object, each with its texture, smoothing, blend mode and four
// vertices in the batch's space. Consecutive quads of one texture and mode go out in one call.
#pragma once

#include <memory>
#include <vector>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/TextureSmoothing.h"
#include "runtime/display/Vertex.h"

namespace rt {

class Quad;
class Texture;

class QuadBatch : public DisplayObject {
public:
    QuadBatch() = default;

    void reset();
    // Adds the quad (or image) as it would be drawn with the transform into the batch's
    // space (its own transform when none is given), its opacity times `alpha`, and its blend mode.
    void addQuad(const Quad& quad, double alpha = 1, const Matrix* transform = nullptr);
    // Adds four vertices already in the batch's space.
    void addVertices(const Texture* texture, TextureSmoothing smoothing, BlendMode mode, const Vertex v[4]);
    int numQuads() const { return static_cast<int>(quads_.size()); }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;

private:
    struct Entry {
        std::shared_ptr<const Texture> texture;
        TextureSmoothing smoothing;
        BlendMode mode;
        Vertex v[4];
    };
    std::vector<Entry> quads_;
};

}  // namespace rt
