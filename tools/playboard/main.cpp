// Plays one pack level with the bot under this game's board view on a virtual loop (60 frames per
// second), the views on a uniform source of their own so that the play is the headless one, and
// writes PNG snapshots through the software renderer: the board settled before the first move, the
// board 0.25 s into the cascade of a chosen move, and the board at the end. Prints the outcome.
//
//   playboard [--level ID] [--seed S] [--cascade-move K] [--out DIR] [--pack DIR]
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "cobblewick/model/GameCB.h"
#include "cobblewick/view/game/VGridCB.h"
#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/Files.h"
#include "support/bot/Bot.h"
#include "support/game/GameScreenFixture.h"
#include "support/headless/HeadlessGameRunner.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace {

// Returns 2 for a wrong command line, which keeps it apart from the 1 of a run that failed.
int usage() {
    std::cerr << "usage: playboard [--level ID] [--seed S] [--cascade-move K] [--out DIR] [--pack DIR]\n";
    return 2;
}

bool whole(const char* text, std::uint32_t& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // An empty text or one without digits leaves end at the start, and "12x" leaves it at the x;
    // both are refused, as is "-1". The target keeps its former value on failure.
    if (end == text || *end != '\0' || v < 0) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool snapshot(rt::Stage& stage, const std::string& path) {
    const rt::Bitmap picture = gamescreen::render(stage, 630, 630, 0x6B4A2B);
    const rt::FileResult written = rt::Files::writeFileAtomically(path, picture.encodePng());
    if (!written.ok) {
        // Messages go to the error stream, the successful one below too, so that standard output
        // holds nothing but the JSON line with the outcome.
        std::cerr << "playboard: cannot write " << path << ": " << written.error << "\n";
        return false;
    }
    std::cerr << "wrote " << path << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t levelId = 2, seed = 1, cascadeMove = 3;
    std::string out = ".", packDir = LEVELS_PACKAGE_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a last argument standing alone is a mistake whatever it
        // says.
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        // Stays null for --out and --pack, which take text, and for unknown options, which the
        // last branch below turns into the usage message.
        std::uint32_t* target = arg == "--level" ? &levelId : arg == "--seed" ? &seed : arg == "--cascade-move" ? &cascadeMove : nullptr;
        if (arg == "--out") out = value;
        else if (arg == "--pack") packDir = value;
        else if (!target || !whole(value, *target)) return usage();
    }
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    std::vector<bot::PackLevel> pack;
    try {
        pack = bot::loadPack(packDir);
    } catch (const std::exception& e) {
        std::cerr << "playboard: " << e.what() << "\n";
        return 1;
    }
    const auto found = std::find_if(pack.begin(), pack.end(), [levelId](const auto& l) { return l.id == levelId; });
    if (found == pack.end()) {
        std::cerr << "playboard: no level " << levelId << " in " << packDir << "\n";
        return 1;
    }

    rt::VirtualLoop loop;
    // The loop counts in milliseconds and the runner's frame length is in seconds.
    loop.setFrameInterval(1000 * headless::HeadlessGameRunner::FRAME_SECONDS);
    // Both sources are set before the level is read and the game is made, so draws made there
    // already follow the seed. The views get a different seed, and their draws do not move the
    // game's sequence on.
    rt::setRandom(std::make_shared<rt::SeededRandom>(seed));
    rt::setViewRandom(std::make_shared<rt::SeededRandom>(seed + 1000));
    auto level = std::make_shared<tesselgrove::Level>(levelId);
    if (auto err = level->levelData->read(found->record, levelId)) {
        std::cerr << "playboard: level " << levelId << ": " << err->toString() << "\n";
        return 1;
    }
    tesselgrove::TQ::assetHelper = gamescreen::packageAssets();
    auto stage = std::make_shared<rt::Stage>(630, 630, 0x6B4A2B);
    auto vgrid = std::make_shared<cobblewick::VGridCB>();
    vgrid->init();
    stage->addChild(vgrid);
    loop.addFrameListener([&stage](double s) { stage->advanceTime(s); });
    bot::PlayOptions options;
    options.seed = seed;
    auto game = bot::makeGame(level, options);
    auto runner = headless::HeadlessGameRunner::create(game);
    // The view is joined to the grid and the game before begin() starts play.
    vgrid->setup(game->grid, game);
    bot::Bot player(seed);
    runner->begin();

    bool ok = true;
    std::uint32_t moves = 0;
    loop.runAll(600000);
    // The call stands before the && so that each picture is still attempted after an earlier one
    // failed; ok only remembers the failure for the exit code.
    ok = snapshot(*stage, out + "/start.png") && ok;
    // The limit of 1000 moves ends the loop even for a level that is neither won nor lost by then.
    while (!runner->ended() && runner->hasTurn() && moves < 1000) {
        if (!player.play(*runner)) {
            runner->stop();
            break;
        }
        // Moves count from 1, so the default of 3 catches the third move. With 0, or when play
        // ends sooner, no cascade picture is written.
        if (++moves == cascadeMove) {
            // A quarter of a second is 15 frames at 60 per second, which stops the loop while gems
            // are still moving; the run below then finishes the cascade.
            loop.advance(250);
            ok = snapshot(*stage, out + "/cascade.png") && ok;
        }
        loop.runAll(600000);
    }
    // Reached with play still going when the bot has no turn left or the move limit was hit.
    if (runner->running() && !runner->ended()) runner->stop();
    ok = snapshot(*stage, out + "/end.png") && ok;
    std::cout << "{\"level\":" << levelId << ",\"seed\":" << seed << ",\"won\":" << (game->levelComplete() ? "true" : "false")
              << ",\"score\":" << game->score() << ",\"turns\":" << moves << "}\n";

    // The runner goes first and the view is cleared while the random sources and the asset helper
    // are still set; these globals are released last.
    runner.reset();
    vgrid->clearup();
    rt::setViewRandom(nullptr);
    rt::setRandom(nullptr);
    tesselgrove::TQ::assetHelper.reset();
    return ok ? 0 : 1;
}
