/*
 * Wraps the backend's clear and draw so that counting works the same for each backend.
 */
#include "runtime/display/Renderer.h"

namespace rt {

void Renderer::beginFrame(std::uint32_t clearColor) {
    drawCalls_ = 0;
    triangles_ = 0;
    // Lifted before clearing, so a clip left from the last frame is not in force.
    setClip(std::nullopt);
    clear(clearColor);
}

void Renderer::drawTriangles(const Texture* texture, TextureSmoothing smoothing, BlendMode mode,
                             const Vertex* vertices, int numVertices, const int* indices, int numIndices) {
    if (numIndices <= 0) return;
    ++drawCalls_;
    triangles_ += numIndices / 3;
    draw(texture, smoothing, mode, vertices, numVertices, indices, numIndices);
}

}  // namespace rt
