// Draws offscreen into pixels in memory, with SDL's software renderer: for tests and snapshots.
// Needs no window and no video driver.
#pragma once

#include <memory>
#include <string>

#include "runtime/display/Bitmap.h"
#include "runtime/display/SdlRenderer.h"

struct SDL_Surface;

namespace rt {

class SoftwareRenderer : public SdlRenderer {
public:
    // Throws std::runtime_error when the surface cannot be made.
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer() override;

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void present() override;
    // The pixels drawn so far (opaque).
    Bitmap snapshot();

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace rt
