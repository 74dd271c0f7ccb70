// Draws into an SDL window with its accelerated renderer (software where there is none).
// Lowers the largest accepted texture size to the renderer's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/SdlRenderer.h"

struct SDL_Window;

namespace rt {

class WindowRenderer : public SdlRenderer {
public:
    // Opens the window (the SDL video subsystem must be up); none with the reason in `error`.
    static std::unique_ptr<WindowRenderer> open(const std::string& title, int width, int height,
                                                std::string* error = nullptr);
    ~WindowRenderer() override;

    int pixelWidth() const override;
    int pixelHeight() const override;
    // The window's size in screen points (mouse coordinates), and its SDL id.
    int windowWidth() const;
    int windowHeight() const;
    std::uint32_t windowId() const;
    void present() override;

private:
    WindowRenderer() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace rt
