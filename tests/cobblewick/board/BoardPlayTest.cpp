// Levels of the pack played by the bot under the board view: after every settle one visible live
// view per gem on its cell, the pool and the live views adding up to the views made, no display
// object made during play but those the kill effects' pools keep; and boards of the pack drawn mid-game against their golden images.
// Levels played to their end under the board view end as they do in the headless runner.
#include <cmath>

#include "BoardFixture.h"
#include "lib/log/Log.h"
#include "runtime/Random.h"
#include "support/bot/Bot.h"
#include "support/golden/GoldenImage.h"
#include "support/headless/HeadlessGameRunner.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/gems/VGem.h"

namespace board {
namespace {

using tesselgrove::VGem;
using tesselgrove::VGrid;

const std::vector<bot::PackLevel>& pack() {
    static const std::vector<bot::PackLevel> levels = bot::loadPack(LEVELS_PACKAGE_DIR);
    return levels;
}

// Counts the gem views it makes.
class CountingGrid : public cobblewick::VGridCB {
public:
    std::uint32_t made = 0;

protected:
    std::shared_ptr<VGem> createVGem() override {
        ++made;
        return cobblewick::VGridCB::createVGem();
    }
};

class BoardPlayFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
        stage->removeChild(vgrid.get());
        counting = std::make_shared<CountingGrid>();
        counting->init();
        stage->addChild(counting);
    }
    void TearDown() override {
        if (runner && runner->running() && !runner->ended()) runner->stop();
        runner.reset();
        rt::setRandom(nullptr);
        BoardFixture::TearDown();
    }

    // Binds the level of the pack to the board view and begins play with the bot.
    void start(std::uint32_t id, std::uint32_t seed) {
        rt::setRandom(std::make_shared<rt::SeededRandom>(seed));
        const auto found = std::find_if(pack().begin(), pack().end(), [id](const auto& l) { return l.id == id; });
        ASSERT_NE(found, pack().end());
        auto level = std::make_shared<tesselgrove::Level>(id);
        ASSERT_FALSE(level->levelData->read(found->record, id));
        bot::PlayOptions options;
        options.seed = seed;
        game = bot::makeGame(level, options);
        runner = headless::HeadlessGameRunner::create(game);
        counting->setup(game->grid, game);
        player = std::make_unique<bot::Bot>(seed);
        runner->begin();
    }
    // Runs to the player's next turn and lets the views settle; false once the level is over.
    bool settle() {
        loop.runAll(600000);
        seconds(0.5);
        return !runner->ended() && runner->hasTurn();
    }
    // One player move; false when the bot has none.
    bool move() { return player->play(*runner); }

    // The display objects in the tree of `o`, itself included.
    static std::uint64_t treeSize(const rt::DisplayObject& o) {
        std::uint64_t n = 1;
        if (const auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(&o))
            for (int i = 0; i < c->numChildren(); ++i) n += treeSize(*c->getChildAt(i));
        return n;
    }
    // What is out of step between the board and its views.
    std::vector<std::string> faults() const {
        std::vector<std::string> out;
        const auto& live = counting->vgems();
        if (live.size() != game->grid->gems.size())
            out.push_back(std::to_string(live.size()) + " live views for " + std::to_string(game->grid->gems.size()) +
                          " gems");
        if (counting->poolLength() + live.size() != counting->made)
            out.push_back("pool " + std::to_string(counting->poolLength()) + " + live " + std::to_string(live.size()) +
                          " != made " + std::to_string(counting->made));
        for (const auto& gem : game->grid->gems) {
            std::size_t views = 0;
            for (const auto& v : live) views += v->gem == gem ? 1 : 0;
            const auto view = counting->getVGemByGem(gem);
            const std::string at = gem->type + " at " + std::to_string(gem->gridX) + "," + std::to_string(gem->gridY);
            if (views != 1) {
                out.push_back(std::to_string(views) + " views of " + at);
                continue;
            }
            const double off = std::hypot(view->x() - VGrid::toPixels(gem->gridX), view->y() - VGrid::toPixels(gem->gridY));
            if (off > 5) out.push_back(at + " drawn " + std::to_string(off) + " px away");
            if (!view->visible()) out.push_back(at + " hidden");
        }
        return out;
    }

    std::shared_ptr<CountingGrid> counting;
    std::shared_ptr<headless::HeadlessGameRunner> runner;
    std::unique_ptr<bot::Bot> player;
};

struct PlayCase {
    const char* name;
    std::uint32_t level, seed;
    bool iceMayAppear;  // ice laid on a cell that had none makes its view then
};

class BoardPlayTest : public BoardPlayFixture, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(BoardPlayTest, ViewsStayInStepWithTheBoardAndPlayMakesNoDisplayObject) {
    const PlayCase& c = GetParam();
    start(c.level, c.seed);
    ASSERT_TRUE(settle());
    const std::uint64_t warm = rt::DisplayObject::constructedCount();
    const std::uint64_t warmTree = treeSize(*counting);
    std::uint32_t turns = 0;
    for (; turns < 40; ++turns) {
        const auto found = faults();
        ASSERT_TRUE(found.empty()) << "level " << c.level << " turn " << turns << ": " << found.front();
        if (!move() || !settle()) break;
    }
    EXPECT_GT(turns, 5u);
    if (!c.iceMayAppear) {
        // Only the kill effects' pools may grow, when more effects play at once than they hold;
        // what they make stays in the board view for reuse (as do the effects made in advance,
        // added on their first use), so nothing made during play is thrown away.
        EXPECT_LE(rt::DisplayObject::constructedCount() - warm, treeSize(*counting) - warmTree);
    }
    counting->clearup();
    EXPECT_EQ(counting->poolLength(), counting->made);
}

INSTANTIATE_TEST_SUITE_P(Pack, BoardPlayTest,
                         ::testing::Values(PlayCase{"specials", 2, 1, false}, PlayCase{"holesAndBoxes", 3, 2, false},
                                           PlayCase{"beltsAndPortals", 4, 3, false}, PlayCase{"ice", 5, 4, true},
                                           PlayCase{"bubbles", 9, 5, false}, PlayCase{"hazards", 10000, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pack level played to its end by the bot under the board view ends as it does in the headless
// runner: the views draw from a source of their own, so the rules' draws are the same with or
// without them.
class ReplayWithViewsTest : public BoardPlayFixture, public ::testing::WithParamInterface<PlayCase> {
protected:
    void TearDown() override {
        rt::setViewRandom(nullptr);
        BoardPlayFixture::TearDown();
    }
};

TEST_P(ReplayWithViewsTest, EndsInTheStateOfTheHeadlessRun) {
    const PlayCase& c = GetParam();
    const auto found = std::find_if(pack().begin(), pack().end(), [&c](const auto& l) { return l.id == c.level; });
    ASSERT_NE(found, pack().end());
    bot::PlayOptions options;
    options.seed = c.seed;
    const bot::PlayResult headless = bot::playLevel(found->record, c.level, options);
    ASSERT_TRUE(headless.ended) << headless.stopped;

    rt::setViewRandom(std::make_shared<rt::SeededRandom>(c.seed + 1000));
    start(c.level, c.seed);
    std::uint32_t turns = 0;
    while (!runner->ended()) {
        ASSERT_TRUE(loop.runAll(600000));
        if (runner->ended()) break;
        ASSERT_TRUE(runner->hasTurn());
        ASSERT_LT(++turns, options.turnsMax);
        if (!player->play(*runner)) {
            runner->stop();
            break;
        }
    }
    EXPECT_EQ(game->levelComplete(), headless.won);
    EXPECT_EQ(game->score(), headless.score);
    EXPECT_EQ(game->stats.get("moves").numberOr(game->movesPlayed), headless.moves);
    EXPECT_EQ(runner->handBacks(), headless.handBacks);
    EXPECT_EQ(headless::pictureText(*game->grid), headless.board);
}

INSTANTIATE_TEST_SUITE_P(Pack, ReplayWithViewsTest,
                         ::testing::Values(PlayCase{"specials", 2, 1, false}, PlayCase{"holesAndBoxes", 3, 2, false},
                                           PlayCase{"beltsAndPortals", 4, 3, false},
                                           PlayCase{"bubbles", 9, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GoldenCase {
    const char* name;
    std::uint32_t level, seed, moves;
};

class BoardGoldenTest : public BoardPlayFixture, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(BoardGoldenTest, ABoardOfThePackMidGame) {
    const GoldenCase& c = GetParam();
    start(c.level, c.seed);
    ASSERT_TRUE(settle());
    for (std::uint32_t i = 0; i < c.moves; ++i) ASSERT_TRUE(move() && settle());
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(*stage), testsupport::goldenPath(__FILE__, c.name)));
}

INSTANTIATE_TEST_SUITE_P(Pack, BoardGoldenTest,
                         ::testing::Values(GoldenCase{"holes_boxes", 3, 2, 3}, GoldenCase{"belts_portals", 4, 3, 3},
                                           GoldenCase{"ice", 5, 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace board
