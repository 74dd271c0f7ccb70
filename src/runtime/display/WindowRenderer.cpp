/*
 * Owns an SDL window and the renderer drawing into it, which it hands to the base class for the
 * actual drawing. Opening creates both, takes over the texture limit and attaches; destruction
 * undoes this in reverse order.
 */
#include "runtime/display/WindowRenderer.h"

#include <SDL.h>

#include "runtime/display/Texture.h"

namespace rt {

std::unique_ptr<WindowRenderer> WindowRenderer::open(const std::string& title, int width, int height,
                                                     std::string* error) {
    std::unique_ptr<WindowRenderer> w(new WindowRenderer());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    // Flags of 0 let SDL choose any driver once the accelerated request has failed.
    if (w->window_ && !w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    // This also catches a window that failed, since no renderer is then tried. Returning destroys
    // the half-built object, and its destructor frees a window that did open.
    if (!w->renderer_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    // One limit serves both sides, so the smaller counts: 16384 by 8192 gives 8192. A size
    // reported as 0 leaves the limit as it was.
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        Texture::setMaxSize(std::min(info.max_texture_width, info.max_texture_height));
    w->attach(w->renderer_);
    return w;
}

WindowRenderer::~WindowRenderer() {
    // The base class must let go of the renderer before it is destroyed, and the renderer goes
    // before its window.
    detach();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// Output pixels can outnumber window points on a high-density screen, so mouse coordinates need
// scaling by the ratio of the two sizes.
int WindowRenderer::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int WindowRenderer::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

int WindowRenderer::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int WindowRenderer::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

std::uint32_t WindowRenderer::windowId() const { return SDL_GetWindowID(window_); }

void WindowRenderer::present() { SDL_RenderPresent(renderer_); }

}  // namespace rt
