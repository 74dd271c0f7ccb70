// The drawing shared by the SDL backends: SDL_RenderGeometry on an SDL renderer, with each
// texture's pixels uploaded once per renderer and dropped when the texture is disposed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/display/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace rt {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;
    void setClip(const std::optional<Rectangle>& pixels) override;
    bool supportsScreenBlend() const override { return screenBlend_; }
    // Uploaded textures held now.
    int cachedTextures() const { return static_cast<int>(cache_.size()); }

protected:
    SdlRenderer() = default;
    // Takes the renderer (not owned) once it exists.
    void attach(SDL_Renderer* renderer);
    void detach();
    SDL_Renderer* sdl() const { return renderer_; }
    void clear(std::uint32_t rgb) override;
    void draw(const Texture* texture, TextureSmoothing smoothing, BlendMode mode, const Vertex* vertices,
              int numVertices, const int* indices, int numIndices) override;

private:
    struct Upload {
        std::weak_ptr<const void> pixels;
        SDL_Texture* texture;
        int width, height, paddedWidth, paddedHeight;
    };
    SDL_Renderer* renderer_ = nullptr;
    bool screenBlend_ = false;
    bool software_ = false;
    std::vector<Vertex> softVertices_, restVertices_;
    std::vector<int> softIndices_, restIndices_;
    std::unordered_map<std::uint64_t, Upload> cache_;
    Upload* upload(const Texture& texture);
    static bool isRectangle(bool textured, const Vertex* v);
    void copyAsRectangle(SDL_Texture* texture, const Upload* upload, const Vertex* v);
    // Draws the quads gathered in restVertices_ and empties it.
    void softwareTriangles(SDL_Texture* texture, const Upload* upload);
    void sweep();
};

}  // namespace rt
