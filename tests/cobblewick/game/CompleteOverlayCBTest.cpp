#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cobblewick/model/TimeSetCB.h"
#include "cobblewick/view/game/VGameCB.h"
#include "cobblewick/view/game/VGameCompleteCB.h"
#include "lib/ui/Image.h"
#include "lib/ui/Particle.h"
#include "lib/ui/ParticleEmitter.h"
#include "runtime/Random.h"
#include "support/game/ScreenOnStage.h"
#include "support/headless/RunnerFixture.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/gems/VGem.h"
#include "support/golden/GoldenImage.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace {

using tesselgrove::AssetHelper;

class VGameCompleteCBTest : public gamescreen::ScreenOnStage<cobblewick::VGameCB> {
protected:
    void SetUp() override {
        ScreenOnStage::SetUp();
        assets->loadTexture("recipes/pie");
        loop.advance(10);
        bind(std::make_shared<cobblewick::TimeSetCB>());
        overlay = vgame->vcomplete();
    }
    // Stars in flight, over the five emitters.
    int stars() const {
        int n = 0;
        for (const auto& e : overlay->emitters()) n += e->numChildren();
        return n;
    }

    std::shared_ptr<tesselgrove::VGameComplete> overlay;
};

TEST_F(VGameCompleteCBTest, ThisGamesOverlayIsBuiltOnceHidden) {
    ASSERT_TRUE(std::dynamic_pointer_cast<cobblewick::VGameCompleteCB>(overlay));
    EXPECT_FALSE(overlay->visible());
    // Light, five emitters, shadow, picture, title.
    ASSERT_EQ(overlay->numChildren(), 9);
    EXPECT_EQ(overlay->getChildAt(0), overlay->light().get());
    EXPECT_EQ(overlay->getChildAt(8), overlay->title().get());
    EXPECT_EQ(overlay->light()->numChildren(), 12);
    EXPECT_TRUE(overlay->light()->isFlattened());
    EXPECT_EQ(overlay->light()->blendMode(), rt::BlendMode::Screen);
    EXPECT_EQ(overlay->emitters()[4]->texture(), assets->getAltasTexture("grid", "effect_star_color_4"));
}

// This game's schedule, counted from show: swirl and turn at 0.5, sound at 0.8, 40 stars and the
// recipe at 1.0, the title at 1.2, the light's growth at 1.3 and the end at 3.5.
TEST_F(VGameCompleteCBTest, TheScheduleFromShowToHide) {
    host->mScale = 2;
    const double t0 = loop.now();
    lib::Promise done = overlay->show(360, 600, "pie");
    const auto& light = *overlay->light();
    const auto& image = *overlay->image();
    const auto& title = *overlay->title();
    EXPECT_TRUE(overlay->visible());
    EXPECT_EQ(overlay->x(), 360);
    EXPECT_EQ(image.texture(), assets->getTexture("recipes/pie"));
    EXPECT_EQ(overlay->shadow()->texture(), image.texture());
    EXPECT_EQ(overlay->shadowOffset(), static_cast<unsigned>(std::floor(image.texture()->width() * 2 * 0.1)));

    until(t0, 490);
    EXPECT_EQ(light.rotation(), 0);
    until(t0, 520);
    EXPECT_GT(light.rotation(), 0);
    EXPECT_EQ(light.scaleX(), 0);

    until(t0, 790);
    EXPECT_TRUE(sounds.empty());
    until(t0, 810);
    EXPECT_EQ(sounds, std::vector<std::string>{AssetHelper::SOUND_RECIPE_COMPLETE});

    until(t0, 990);
    EXPECT_EQ(stars(), 0);
    EXPECT_EQ(image.scaleX(), 0);
    until(t0, 1060);
    EXPECT_EQ(stars(), 40);
    EXPECT_GT(image.scaleX(), 0);
    EXPECT_EQ(overlay->shadow()->scaleX(), image.scaleX());

    until(t0, 1190);
    EXPECT_EQ(title.alpha(), 0);
    until(t0, 1220);
    EXPECT_GT(title.alpha(), 0);
    until(t0, 1290);
    EXPECT_EQ(light.scaleX(), 0);
    until(t0, 1320);
    EXPECT_GT(light.scaleX(), 0);

    until(t0, 1610);
    EXPECT_DOUBLE_EQ(image.scaleX(), 2);
    EXPECT_DOUBLE_EQ(light.scaleX(), 2);
    EXPECT_EQ(title.alpha(), 1);
    EXPECT_EQ(title.y(), std::floor(overlay->image()->texture()->height() * 0.4));

    // Late in their flight the stars are 250 +- 100 px away at scale 2, facing their way.
    until(t0, 3400);
    ASSERT_EQ(stars(), 40);
    for (const auto& e : overlay->emitters())
        for (int i = 0; i < e->numChildren(); ++i) {
            const auto* p = e->getChildAt(i);
            const double d = std::hypot(p->x(), p->y());
            EXPECT_GE(d, 300 * 0.99);
            EXPECT_LE(d, 700);
            EXPECT_NEAR(p->rotation(), std::atan2(p->y(), p->x()), 1e-6);
        }
    EXPECT_FALSE(done.completed());
    EXPECT_TRUE(overlay->visible());
    until(t0, 3510);
    EXPECT_FALSE(overlay->visible());
    EXPECT_TRUE(done.resolved());
    EXPECT_EQ(overlay->playTimeline(), nullptr);
    EXPECT_EQ(sounds.size(), 1u);
}

// A touch ends the overlay in the same frame: before the timeline starts nothing of it happens,
// and in its first half second the stars never come.
TEST_F(VGameCompleteCBTest, ATouchEndsItAtOnce) {
    struct Case {
        const char* name;
        double touchAt;  // ms after show
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"before the timeline", 200, {}},
        {"before the sound and the stars", 700, {}},
        {"after the sound, before the stars", 900, {AssetHelper::SOUND_RECIPE_COMPLETE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        const double t0 = loop.now();
        lib::Promise done = overlay->show(360, 600, "pie");
        until(t0, c.touchAt);
        // On the title, the one part that is there from the start (at alpha 0).
        touch(360, 600 + overlay->image()->texture()->height() + 10);
        EXPECT_TRUE(done.resolved());
        EXPECT_FALSE(overlay->visible());
        until(t0, 4000);
        EXPECT_EQ(stars(), 0);
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST_F(VGameCompleteCBTest, AMissionWithoutItsPictureShowsTheGrannyAndAShowReplacesTheLast) {
    lib::Promise first = overlay->show(360, 600, "nosuch");
    EXPECT_EQ(overlay->image()->texture(), assets->getAltasTexture("main", "granny_normal"));
    EXPECT_EQ(overlay->shadow()->texture(), overlay->image()->texture());
    // Shown again with a picture while it plays: everything from the start, the first promise
    // settled.
    loop.advance(2000);
    lib::Promise second = overlay->show(360, 600, "pie");
    EXPECT_TRUE(first.resolved());
    EXPECT_FALSE(second.completed());
    EXPECT_EQ(overlay->image()->texture(), assets->getTexture("recipes/pie"));
    EXPECT_EQ(overlay->image()->scaleX(), 0);
    EXPECT_EQ(overlay->light()->scaleX(), 0);
    EXPECT_EQ(overlay->light()->rotation(), 0);
    EXPECT_EQ(overlay->title()->alpha(), 0);
}

// The swirl starts with the timeline: every gem view spirals into the centre cell from 0.5 s and
// is there when the swirl and its longest delay are over.
TEST_F(VGameCompleteCBTest, TheGemsSpiralIntoTheCentreCell) {
    vgame->clearup();
    auto level = headless::makeGame(headless::TestBoard(headless::background()), 0, boosters);
    vgame->setup(
        level, [](const std::shared_ptr<tesselgrove::Booster>&) {}, [] {});
    const auto& views = vgame->vgrid()->vgems();
    ASSERT_FALSE(views.empty());
    const double t0 = loop.now();
    overlay->show(360, 600, "pie");
    until(t0, 490);
    for (const auto& v : views) EXPECT_EQ(v->x(), tesselgrove::VGrid::toPixels(v->gem->gridX));
    until(t0, 1520);
    for (const auto& v : views) {
        EXPECT_NEAR(v->x(), tesselgrove::VGrid::toPixels(4), 1e-6);
        EXPECT_NEAR(v->y(), tesselgrove::VGrid::toPixels(4), 1e-6);
    }
}

TEST_F(VGameCompleteCBTest, PictureMidAnimation) {
    rt::setRandom(std::make_shared<rt::SeededRandom>(7));
    const double t0 = loop.now();
    overlay->show(std::round(vgame->toPixelsX(4)), std::round(vgame->toPixelsY(4)), "pie");
    until(t0, 1400);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*vgame, 720, 1280),
                                           testsupport::goldenPath(__FILE__, "complete_overlay")));
    rt::setRandom(nullptr);
}

}  // namespace
