/*
 * Renders into a 32-bit SDL surface in memory: the constructor makes the surface, then a software
 * renderer that draws into it, and passes that renderer to the base class, which does the drawing
 * without owning it. Reading the result goes through snapshot(), which copies the surface out in
 * RGBA order.
 */
#include "runtime/display/SoftwareRenderer.h"

#include <SDL.h>

#include <stdexcept>

namespace rt {

SoftwareRenderer::SoftwareRenderer(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("SoftwareRenderer: no surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        // A throwing constructor never runs the destructor, so the surface is released here.
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("SoftwareRenderer: no renderer: ") + SDL_GetError());
    }
    attach(renderer_);
}

SoftwareRenderer::~SoftwareRenderer() {
    detach();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void SoftwareRenderer::present() { SDL_RenderFlush(renderer_); }

Bitmap SoftwareRenderer::snapshot() {
    // SDL queues draw commands; without the flush the copy could miss the latest ones.
    SDL_RenderFlush(renderer_);
    Bitmap out(width_, height_);
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA32, out.data(), width_ * 4);
    // The surface's alpha channel is not what is shown.
    for (int i = 0; i < width_ * height_; ++i) out.data()[i * 4 + 3] = 255;
    return out;
}

}  // namespace rt
