#include "runtime/display/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <vector>

#include "runtime/display/Texture.h"

namespace rt {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
// The first pixel whose centre lies at or past `edge`: a rectangle from a to b covers the pixels
// from pixelEdge(a) up to (not including) pixelEdge(b), as SDL's triangles do, so pieces that
// share an edge cover each pixel once.
int pixelEdge(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

SDL_BlendMode screenMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlMode(BlendMode m, bool screen) {
    switch (m) {
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
    case BlendMode::Screen: return screen ? screenMode() : SDL_BLENDMODE_ADD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    default: return SDL_BLENDMODE_BLEND;
    }
}
}  // namespace

SdlRenderer::~SdlRenderer() { detach(); }

void SdlRenderer::attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // The screen mode is exact only where the renderer takes a custom blend mode.
    SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    screenBlend_ = probe && SDL_SetTextureBlendMode(probe, screenMode()) == 0;
    if (probe) SDL_DestroyTexture(probe);
}

void SdlRenderer::detach() {
    for (auto& [id, u] : cache_) SDL_DestroyTexture(u.texture);
    cache_.clear();
    renderer_ = nullptr;
}

void SdlRenderer::sweep() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.pixels.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

SdlRenderer::Upload* SdlRenderer::upload(const Texture& texture) {
    const Bitmap* pixels = texture.pixels();
    if (!pixels) return nullptr;
    auto it = cache_.find(texture.pixelsId());
    if (it != cache_.end()) return &it->second;
    // For the software renderer one more column and row repeat the last ones (see softwareTriangles).
    const int pad = software_ ? 1 : 0;
    const int w = pixels->width(), h = pixels->height(), tw = w + pad, th = h + pad;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!t) {
        std::cerr << "SdlRenderer: texture of " << w << "x" << h << " pixels refused: " << SDL_GetError() << "\n";
        return nullptr;
    }
    std::vector<std::uint8_t> argb(static_cast<std::size_t>(tw) * th * 4);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels->data(), w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                      tw * 4);
    if (pad) {
        const auto at = [&](int x, int y) { return &argb[(static_cast<std::size_t>(y) * tw + x) * 4]; };
        for (int y = 0; y < h; ++y) std::memcpy(at(w, y), at(w - 1, y), 4);
        std::memcpy(at(0, h), at(0, h - 1), static_cast<std::size_t>(tw) * 4);
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), tw * 4);
    return &(cache_[texture.pixelsId()] = Upload{texture.pixelsToken(), t, w, h, tw, th});
}

void SdlRenderer::clear(std::uint32_t rgb) {
    // Uploads of disposed textures go back at the start of each frame.
    sweep();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::setClip(const std::optional<Rectangle>& pixels) {
    if (!renderer_) return;
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels whose centres the rectangle holds.
    const int l = pixelEdge(static_cast<float>(pixels->left())), t = pixelEdge(static_cast<float>(pixels->top()));
    const int r = pixelEdge(static_cast<float>(pixels->right())), b = pixelEdge(static_cast<float>(pixels->bottom()));
    SDL_Rect rect{l, t, std::max(0, r - l), std::max(0, b - t)};
    // An empty SDL clip rectangle means no clip; one outside the surface clips everything.
    if (rect.w == 0 || rect.h == 0) rect = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
}

namespace {
Vertex mix(const Vertex& a, const Vertex& b, float t) {
    auto lerp = [t](float x, float y) { return x + (y - x) * t; };
    auto lerp8 = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return Vertex{lerp(a.x, b.x), lerp(a.y, b.y), lerp8(a.r, b.r), lerp8(a.g, b.g),
                  lerp8(a.b, b.b), lerp8(a.a, b.a), lerp(a.u, b.u), lerp(a.v, b.v)};
}
}  // namespace

void SdlRenderer::softwareTriangles(SDL_Texture* texture, const Upload* upload) {
    if (restVertices_.empty()) return;
    // SDL's software renderer needs three things worked around for textured quads:
    // - it crashes on large textured triangles drawn from a large texture, so a quad longer
    //   than CELL pixels on a side goes out as a grid of cells;
    // - it maps a quad's texture region one texel short at its far edges, so each cell's region
    //   moves into the padded texture (see upload) and widens by one texel there;
    // - it draws two triangles that form an axis-aligned rectangle as one rectangle copy and gets
    //   a quarter turn wrong there, of the quad or of its texture region; such quads (the
    //   painter's corners 0 and 1 one above the other, on the screen or in the texture) go out
    //   as four triangles around their centre.
    constexpr float CELL = 256;
    const float su = upload ? float(upload->width) / float(upload->paddedWidth) : 1;
    const float sv = upload ? float(upload->height) / float(upload->paddedHeight) : 1;
    const float du = upload ? 1.0f / float(upload->paddedWidth) : 0, dv = upload ? 1.0f / float(upload->paddedHeight) : 0;
    softVertices_.clear();
    softIndices_.clear();
    auto emit = [&](Vertex c[4], bool fan) {
        float maxU = c[0].u, maxV = c[0].v;
        for (int i = 1; i < 4; ++i) maxU = std::max(maxU, c[i].u), maxV = std::max(maxV, c[i].v);
        for (int i = 0; i < 4; ++i) {
            const bool farU = c[i].u == maxU, farV = c[i].v == maxV;
            c[i].u = c[i].u * su + (farU ? du : 0);
            c[i].v = c[i].v * sv + (farV ? dv : 0);
        }
        const int b = static_cast<int>(softVertices_.size());
        softVertices_.insert(softVertices_.end(), c, c + 4);
        if (!fan) {
            const int two[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
            softIndices_.insert(softIndices_.end(), two, two + 6);
            return;
        }
        softVertices_.push_back(mix(mix(c[0], c[1], 0.5f), mix(c[2], c[3], 0.5f), 0.5f));
        const int four[12] = {b, b + 1, b + 4, b + 1, b + 3, b + 4, b + 3, b + 2, b + 4, b + 2, b, b + 4};
        softIndices_.insert(softIndices_.end(), four, four + 12);
    };
    for (std::size_t q = 0; q < restVertices_.size(); q += 4) {
        Vertex* v = restVertices_.data() + q;
        if (!upload) {
            emit(v, false);
            continue;
        }
        const bool upright = std::fabs(v[0].x - v[1].x) < 1e-3f && std::fabs(v[0].y - v[2].y) < 1e-3f;
        const bool fan = upright || v[0].u == v[1].u;
        const int nx = std::max(1, static_cast<int>(std::ceil(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y) / CELL)));
        const int ny = std::max(1, static_cast<int>(std::ceil(std::hypot(v[2].x - v[0].x, v[2].y - v[0].y) / CELL)));
        // The quad is a parallelogram, so a grid of blends of its corners is exact.
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const float s0 = float(i) / nx, s1 = float(i + 1) / nx, t0 = float(j) / ny, t1 = float(j + 1) / ny;
                const Vertex top0 = mix(v[0], v[1], s0), top1 = mix(v[0], v[1], s1);
                const Vertex bot0 = mix(v[2], v[3], s0), bot1 = mix(v[2], v[3], s1);
                Vertex c[4] = {mix(top0, bot0, t0), mix(top1, bot1, t0), mix(top0, bot0, t1), mix(top1, bot1, t1)};
                emit(c, fan);
            }
    }
    restVertices_.clear();
    if (SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(softVertices_.data()),
                           static_cast<int>(softVertices_.size()), softIndices_.data(),
                           static_cast<int>(softIndices_.size())) != 0)
        std::cerr << "SdlRenderer: drawing failed: " << SDL_GetError() << "\n";
}

bool SdlRenderer::isRectangle(bool textured, const Vertex* v) {
    // An axis-aligned quad of one colour, upright in its texture region.
    if (v[0].y != v[1].y || v[0].x != v[2].x || v[2].y != v[3].y || v[1].x != v[3].x) return false;
    for (int i = 1; i < 4; ++i)
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
    return !textured || (v[0].v == v[1].v && v[0].u == v[2].u && v[0].u != v[1].u);
}

void SdlRenderer::copyAsRectangle(SDL_Texture* texture, const Upload* upload, const Vertex* v) {
    // A rectangle copy (or fill): much faster in SDL's software renderer than its triangles,
    // with the same pixels. SDL cuts a fractional rectangle's corner and size down separately,
    // which can leave a row out between two pieces, so the whole pixels are chosen here.
    const int l = pixelEdge(std::min(v[0].x, v[1].x)), r = pixelEdge(std::max(v[0].x, v[1].x));
    const int t = pixelEdge(std::min(v[0].y, v[2].y)), b = pixelEdge(std::max(v[0].y, v[2].y));
    if (l == r || t == b) return;
    const SDL_Rect dst{l, t, r - l, b - t};
    if (!texture) {
        SDL_SetRenderDrawColor(renderer_, v[0].r, v[0].g, v[0].b, v[0].a);
        SDL_RenderFillRect(renderer_, &dst);
        return;
    }
    // The region in texels, and the flips that map it onto the quad.
    const float u0 = std::min(v[0].u, v[1].u) * upload->width, u1 = std::max(v[0].u, v[1].u) * upload->width;
    const float w0 = std::min(v[0].v, v[2].v) * upload->height, w1 = std::max(v[0].v, v[2].v) * upload->height;
    const SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(w0)),
                       static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(w1 - w0))};
    const bool flipX = (v[1].x < v[0].x) != (v[1].u < v[0].u);
    const bool flipY = (v[2].y < v[0].y) != (v[2].v < v[0].v);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, v[0].r, v[0].g, v[0].b);
    SDL_SetTextureAlphaMod(texture, v[0].a);
    SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::draw(const Texture* texture, TextureSmoothing smoothing, BlendMode mode, const Vertex* vertices,
                       int numVertices, const int* indices, int numIndices) {
    if (!renderer_) return;
    SDL_Texture* t = nullptr;
    if (texture) {
        const Upload* up = upload(*texture);
        if (!up) return;
        t = up->texture;
        SDL_SetTextureScaleMode(t, smoothing == TextureSmoothing::None ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, sdlMode(mode, screenBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlMode(mode, screenBlend_));
    }
    if (software_ && numVertices % 4 == 0 && numIndices == numVertices / 4 * 6) {
        // Rectangle copies where they fit; the other quads, in order, as triangles.
        const Upload* up = texture ? &cache_.at(texture->pixelsId()) : nullptr;
        restVertices_.clear();
        for (int q = 0; q < numVertices; q += 4) {
            if (!isRectangle(t != nullptr, vertices + q)) {
                restVertices_.insert(restVertices_.end(), vertices + q, vertices + q + 4);
                continue;
            }
            softwareTriangles(t, up);  // what came before stays below
            copyAsRectangle(t, up, vertices + q);
        }
        softwareTriangles(t, up);
        return;
    }
    if (SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices), numVertices, indices,
                           numIndices) != 0)
        std::cerr << "SdlRenderer: drawing failed: " << SDL_GetError() << "\n";
}

}  // namespace rt
