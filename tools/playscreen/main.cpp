// Plays one pack level with the bot on this game's whole screen, through its touches, on a virtual
// loop (60 frames per second) with the views on a uniform source of their own, and writes PNG
// snapshots through the software renderer: into the start card, into the cascade of a chosen move
// and into the end views (the complete overlay or the lost card). Prints the outcome as JSON.
//
// With --window every frame is also drawn in a real SDL window through its own renderer, and the
// window's pixels are written beside the snapshots (window-start.png ...). With --check the outcome
// is compared with the headless runner's for the same level, seed and bot; a difference is printed
// and exits 1. Without a display server, --window exits 77.
//
//   playscreen [--level ID] [--seed S] [--boosters Q] [--booster-rate R] [--cascade-turn K]
//              [--start-ms MS] [--cascade-ms MS] [--end-ms MS] [--out DIR] [--pack DIR]
//              [--window] [--check]
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "lib/log/Log.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Painter.h"
#include "runtime/display/Stage.h"
#include "runtime/display/WindowRenderer.h"
#include "runtime/fs/Files.h"
#include "support/bot/Bot.h"
#include "support/game/GameScreenFixture.h"
#include "support/play/ScreenPlay.h"

namespace {

constexpr int NO_DISPLAY = 77;

int usage() {
    std::cerr << "usage: playscreen [--level ID] [--seed S] [--boosters Q] [--booster-rate R] [--cascade-turn K]\n"
                 "                  [--start-ms MS] [--cascade-ms MS] [--end-ms MS] [--out DIR] [--pack DIR]\n"
                 "                  [--window] [--check]\n";
    return 2;
}

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

bool write(const rt::Bitmap& picture, const std::string& path) {
    const rt::FileResult written = rt::Files::writeFileAtomically(path, picture.encodePng());
    if (!written.ok) {
        std::cerr << "playscreen: cannot write " << path << ": " << written.error << "\n";
        return false;
    }
    std::cerr << "wrote " << path << "\n";
    return true;
}

// The stage drawn in an SDL window at half size, through the window's own renderer.
class Window {
public:
    static std::unique_ptr<Window> open(double width, double height, std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        auto renderer = rt::WindowRenderer::open("playscreen", static_cast<int>(width * SCALE),
                                                 static_cast<int>(height * SCALE), &error);
        if (!renderer) {
            SDL_Quit();
            return nullptr;
        }
        return std::unique_ptr<Window>(new Window(std::move(renderer)));
    }
    ~Window() {
        _renderer.reset();
        SDL_Quit();
    }

    // Draws a frame; with `keep`, the window's pixels before they are shown.
    void draw(rt::Stage& stage, rt::Bitmap* keep = nullptr) {
        SDL_PumpEvents();
        rt::Matrix toPixels;
        toPixels.scale(SCALE, SCALE);
        _renderer->beginFrame(0x000000);
        {
            rt::Painter painter(*_renderer, toPixels);
            painter.renderObject(stage);
        }
        if (keep) *keep = pixels();
        _renderer->present();
        ++_frames;
    }
    std::uint32_t frames() const { return _frames; }
    // The SDL renderer's driver.
    std::string driver() const {
        SDL_RendererInfo info{};
        SDL_Renderer* sdl = SDL_GetRenderer(SDL_GetWindowFromID(_renderer->windowId()));
        return sdl && SDL_GetRendererInfo(sdl, &info) == 0 && info.name ? info.name : "unknown";
    }

private:
    static constexpr double SCALE = 0.5;

    explicit Window(std::unique_ptr<rt::WindowRenderer> renderer) : _renderer(std::move(renderer)) {}

    rt::Bitmap pixels() const {
        const int w = _renderer->pixelWidth(), h = _renderer->pixelHeight();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        SDL_Renderer* sdl = SDL_GetRenderer(SDL_GetWindowFromID(_renderer->windowId()));
        if (!sdl || SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) != 0) {
            std::cerr << "playscreen: the window's pixels cannot be read: " << SDL_GetError() << "\n";
            return rt::Bitmap(w, h);
        }
        return rt::Bitmap(w, h, std::move(rgba));
    }

    std::unique_ptr<rt::WindowRenderer> _renderer;
    std::uint32_t _frames = 0;
};

}  // namespace

int main(int argc, char** argv) {
    double levelId = 3, seed = 3, boosters = 0, boosterRate = 0, cascadeTurn = 3;
    play::ScreenPlay::Moments moments;
    std::string out = ".", packDir = LEVELS_PACKAGE_DIR;
    bool window = false, check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window") {
            window = true;
            continue;
        }
        if (arg == "--check") {
            check = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        double* target = arg == "--level"          ? &levelId
                         : arg == "--seed"         ? &seed
                         : arg == "--boosters"     ? &boosters
                         : arg == "--booster-rate" ? &boosterRate
                         : arg == "--cascade-turn" ? &cascadeTurn
                         : arg == "--start-ms"     ? &moments.startMs
                         : arg == "--cascade-ms"   ? &moments.cascadeMs
                         : arg == "--end-ms"       ? &moments.endMs
                                                   : nullptr;
        if (arg == "--out")
            out = value;
        else if (arg == "--pack")
            packDir = value;
        else if (!target || !number(value, *target))
            return usage();
    }
    moments.cascadeTurn = static_cast<std::uint32_t>(cascadeTurn);
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;

    std::vector<bot::PackLevel> pack;
    try {
        pack = bot::loadPack(packDir);
    } catch (const std::exception& e) {
        std::cerr << "playscreen: " << e.what() << "\n";
        return 1;
    }
    const auto id = static_cast<std::uint32_t>(levelId);
    const auto found = std::find_if(pack.begin(), pack.end(), [id](const auto& l) { return l.id == id; });
    if (found == pack.end()) {
        std::cerr << "playscreen: no level " << id << " in " << packDir << "\n";
        return 1;
    }

    play::ScreenPlay::Options options;
    options.play.seed = static_cast<std::uint32_t>(seed);
    options.play.boosters = static_cast<std::uint32_t>(boosters);
    options.play.boosterRate = boosterRate;

    std::unique_ptr<Window> shown;
    if (window) {
        std::string error;
        shown = Window::open(options.width, options.height, error);
        if (!shown) {
            std::cerr << "playscreen: no display available (" << error << ")\n";
            return NO_DISPLAY;
        }
    }

    bool ok = true;
    bot::PlayResult onScreen;
    {
        play::ScreenPlay screen(found->record, id, options);
        if (!screen.error().empty()) {
            std::cerr << "playscreen: level " << id << ": " << screen.error() << "\n";
            return 1;
        }
        if (shown) screen.onFrame = [&screen, &shown] { shown->draw(screen.stage()); };
        onScreen = screen.run(moments, [&](const std::string& moment) {
            ok = write(gamescreen::render(screen.stage(), static_cast<int>(options.width),
                                          static_cast<int>(options.height)),
                       out + "/" + moment + ".png") &&
                 ok;
            if (shown) {
                rt::Bitmap pixels;
                shown->draw(screen.stage(), &pixels);
                ok = write(pixels, out + "/window-" + moment + ".png") && ok;
            }
        });
    }
    std::cout << "{\"level\":" << id << ",\"seed\":" << options.play.seed << ",\"won\":" << (onScreen.won ? "true" : "false")
              << ",\"score\":" << onScreen.score << ",\"stars\":" << onScreen.stars << ",\"moves\":" << onScreen.moves
              << ",\"stopped\":" << (onScreen.stopped.empty() ? "null" : "\"" + onScreen.stopped + "\"");
    if (shown) std::cout << ",\"window\":{\"frames\":" << shown->frames() << ",\"driver\":\"" << shown->driver() << "\"}";
    std::cout << "}\n";
    if (!onScreen.stopped.empty()) ok = false;

    if (check) {
        const bot::PlayResult headless = bot::playLevel(found->record, id, options.play);
        const bool same = headless.won == onScreen.won && headless.score == onScreen.score &&
                          headless.moves == onScreen.moves && headless.board == onScreen.board;
        if (!same) {
            std::cerr << "playscreen: the headless runner ends otherwise: won " << headless.won << ", score "
                      << headless.score << ", moves " << headless.moves << ", board" << headless.board
                      << "on the screen: board" << onScreen.board;
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
