// Walks a display tree and turns it into draw calls: keeps the current transform, opacity,
// blend mode and clip, and gathers consecutive quads of one texture, smoothing and blend
// mode into one call. Can also record a subtree into a quad batch (flattening).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "runtime/display/BlendMode.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Rectangle.h"
#include "runtime/display/TextureSmoothing.h"
#include "runtime/display/Vertex.h"

namespace rt {

class DisplayObject;
class QuadBatch;
class Renderer;
class Texture;

class Painter {
public:
    // Draws into the renderer; `toPixels` maps the top of the tree to the renderer's pixels.
    Painter(Renderer& renderer, const Matrix& toPixels);
    // Records into the batch, in the space of the object that is recorded.
    explicit Painter(QuadBatch& recording);
    ~Painter();

    // Draws the object with its transform, opacity and blend mode, unless it is invisible.
    void renderObject(DisplayObject& object);
    // A quad in the current space; its alpha is multiplied with the current opacity. A null
    // texture draws solid colour; a disposed one draws nothing. Auto takes the current mode.
    void drawQuad(const Texture* texture, TextureSmoothing smoothing, const Vertex local[4],
                  BlendMode mode = BlendMode::Auto);
    // Limits drawing to the axis-aligned bounds of a rectangle of the current space (in pixels),
    // within the clip in force. Returns false when nothing would be visible.
    bool pushClip(const Rectangle& local);
    void popClip();
    // Sends what is gathered.
    void flush();

    const Matrix& matrix() const { return matrix_; }
    double alpha() const { return alpha_; }
    BlendMode blendMode() const { return blend_; }
    // False once a recording met something it cannot hold (a clip).
    bool recordingComplete() const { return recordingComplete_; }

private:
    Renderer* renderer_ = nullptr;
    QuadBatch* recording_ = nullptr;
    bool recordingComplete_ = true;
    Matrix matrix_;
    double alpha_ = 1;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Rectangle> clips_;
    // The run being gathered.
    const Texture* runTexture_ = nullptr;
    TextureSmoothing runSmoothing_ = TextureSmoothing::Bilinear;
    BlendMode runBlend_ = BlendMode::Normal;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    void applyClip();
};

}  // namespace rt
