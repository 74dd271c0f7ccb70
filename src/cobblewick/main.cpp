// Opens the game window with its display and overlay layer, installs this build's platform
// services and runs the loop until the window is closed.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "cobblewick/CBConfig.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/analytics/AnalyticsAPI.h"
#include "lib/multiplatform/analytics/services/AnalyticsServiceLocal.h"
#include "lib/multiplatform/device/DeviceAPIDesktop.h"
#include "lib/multiplatform/device/OverlayDialogs.h"
#include "lib/multiplatform/device/OverlayWebView.h"
#include "lib/multiplatform/push/PushAPIMobile.h"
#include "lib/multiplatform/rating/RatingAPI.h"
#include "runtime/Loop.h"
#include "runtime/display/Display.h"
#include "runtime/display/WindowRenderer.h"
#include "runtime/extensions/DesktopNotifications.h"
#include "runtime/extensions/SdlApplication.h"
#include "runtime/overlay/OverlayStage.h"

namespace {
// A volatile sig_atomic_t can be written in a signal handler and read by the loop without a torn
// value.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// Names the disk mirrors of the local stores.
constexpr const char* APPLICATION_ID = "cobblewick";

// The portable services the locator starts with, and this desktop's own device, rating
// prompt, local notifications and analytics log.
void installServices(lib::ExternalAPI& external, const std::shared_ptr<rt::Stage>& stage,
                     const std::shared_ptr<rt::OverlayStage>& overlay, const std::shared_ptr<rt::Application>& app) {
    // The dialogs and web view factory are set on the device before it is handed over, so it is
    // complete when it is installed.
    auto device = std::make_shared<lib::DeviceAPIDesktop>(stage, APPLICATION_ID, "", app);
    device->dialogs = std::make_shared<lib::OverlayDialogs>(overlay);
    // The factory holds its own share of the overlay, and each call makes a new web view.
    device->webViewFactory = [overlay] { return std::make_shared<lib::OverlayWebView>(overlay); };
    external.setDevice(device);
    external.setRating(std::make_shared<lib::RatingAPI>());
    external.setPush(std::make_shared<lib::PushAPIMobile>(std::make_shared<rt::DesktopNotifications>()));
    external.analytics()->addService(std::make_shared<lib::AnalyticsServiceLocal>());
}
}  // namespace

int main(int argc, char** argv) {
    cobblewick::CBConfig::init();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cobblewick: no display available (%s)\n", SDL_GetError());
        // The exit status is 0 here as after a normal run; only the line on stderr tells them
        // apart.
        return 0;
    }
    std::string error;
    auto window = rt::WindowRenderer::open("Cobblewick", 480, 800, &error);
    if (!window) {
        std::fprintf(stderr, "Cobblewick: no display available (%s)\n", error.c_str());
        SDL_Quit();
        return 0;
    }
    // Looked up before window is moved into the display below, since it can't be used after that.
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window->windowId());
    {
        // This block's locals go in reverse order, the display before the loop, and all of them
        // before SDL_Quit shuts the library down.
        rt::SdlLoop loop;
        rt::Display display(nullptr, nullptr, std::move(window));
        auto overlay = std::make_shared<rt::OverlayStage>(0, 0);
        overlay->attach(display);
        // The first argument is the program's name and is skipped. The quit callback refers to
        // loop without owning it, so it must not be called once this block has ended.
        auto app = std::make_shared<rt::SdlApplication>(loop.sdlEvent, sdlWindow,
                                                        std::vector<std::string>(argv + 1, argv + argc),
                                                        [&loop] { loop.quit(); });
        {
            // An inner scope of its own, so that the services are gone before the overlay is
            // detached and the display disposed.
            lib::ExternalAPI external(display.stagePtr());
            installServices(external, display.stagePtr(), overlay, app);
            display.start();
            // A termination request ends the loop like a window close.
            std::signal(SIGINT, onSignal);
            std::signal(SIGTERM, onSignal);
            // The handler only sets the flag; it is polled here so that loop.quit runs as ordinary
            // code and not inside a signal handler.
            loop.setInterval(50, [&loop] {
                if (g_stop) loop.quit();
            });
            loop.run();
            // Disposed while the stage and overlay it was given still stand.
            external.dispose();
        }
        overlay->detach();
        display.dispose();
    }
    SDL_Quit();
    return 0;
}
