/*
 * Builds the fixture's stick armature, moves its clock by exact amounts and checks the slot images
 * it poses. Each fixture test starts with a new factory and armature: skeleton data and atlas go
 * in first, then buildArmature joins them. From there gotoAndPlay picks an animation state,
 * advanceTime moves and blends the states, and the tests read position, rotation, texture and
 * alpha from the images. The last test uses its own factory to check the reasons for a refused
 * build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "SkeletonFixture.h"
#include "runtime/skeleton/ArmatureFactory.h"

using rt::AnimationFadeOutMode;

namespace {

// Passed as the number of plays, this asks for the animation's own count. A negative number does
// not: it becomes 0.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DEG = std::numbers::pi / 180;

class ArmatureTest : public testing::Test {
protected:
    // Both data sets must be registered before the build, which looks them up by name. A failed
    // assertion here keeps the test body from running, so the tests can use the armature without
    // checking it.
    void SetUp() override {
        factory.addSkeletonData(skeletontest::stick());
        factory.addTextureAtlas(skeletontest::squares(), "fixture");
        std::string error;
        armature = factory.buildArmature("stick", "", "", &error);
        ASSERT_TRUE(armature) << error;
    }
    std::shared_ptr<rt::Image> slot(const std::string& name) { return armature->slotDisplay(name); }
    // Takes degrees for readable expectations, while the image holds radians. The slot must exist,
    // as its image is used unchecked.
    void expectAt(const std::string& name, double x, double y, double degrees) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(slot(name)->x(), x, 1e-9);
        EXPECT_NEAR(slot(name)->y(), y, 1e-9);
        EXPECT_NEAR(slot(name)->rotation(), degrees * DEG, 1e-9);
    }
    rt::ArmatureFactory factory;
    std::shared_ptr<rt::Armature> armature;
    rt::ArmatureAnimation& anim() { return armature->animation(); }
};

}  // namespace

TEST_F(ArmatureTest, BuildsSlotImagesInDrawOrderAtTheSetupPose) {
    // No time has passed yet, so the build itself must have placed the images. The order of the
    // children is the drawing order, from back to front.
    const auto& children = armature->display()->children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->name(), "back");
    EXPECT_EQ(children[1]->name(), "face");
    EXPECT_EQ(children[2]->name(), "front");
    expectAt("back", 0, -20, 0);
    expectAt("face", 0, -25, 0);
    expectAt("front", 10, -20, 0);
    EXPECT_EQ(slot("front")->pivotX(), 1);
    EXPECT_EQ(slot("front")->width(), 10);
    EXPECT_EQ(anim().animationList(), (std::vector<std::string>{"lift", "turn", "wave"}));
    EXPECT_FALSE(anim().isPlaying());
    EXPECT_FALSE(armature->slotDisplay("tail"));
}

TEST_F(ArmatureTest, ChildBonesFollowTheirParentsTurnAndSlotsSwitchRegions) {
    ASSERT_TRUE(anim().gotoAndPlay("turn"));
    armature->advanceTime(0.25);
    // Eased in and out: a quarter of the way in time is less than a quarter of the turn.
    const double eased = 90 * (0.5 - 0.5 * std::cos(0.25 * std::numbers::pi));
    EXPECT_NEAR(slot("back")->rotation(), eased * DEG, 1e-9);
    armature->advanceTime(0.75);
    // The arm, 10 to the right of the body, turns down with it; the face, 5 above, turns right.
    expectAt("front", 0, -10, 90);
    // The y axis points down, so a turn of 90 degrees takes an offset x,y to -y,x. The face's 0,-5
    // from the body becomes 5,0, and the arm's 10,0 becomes 0,10.
    expectAt("face", 5, -20, 90);
    EXPECT_EQ(slot("face")->texture(), factory.getTextureAtlas("fixture")->getTexture("yellow"));
    EXPECT_DOUBLE_EQ(slot("face")->alpha(), 0.5);
    // Endless: after its length it starts over.
    armature->advanceTime(1.5);
    // The clock has now run 2.5 seconds, which lands half a second into a play. The easing is
    // exactly half there, so the turn is 45 degrees.
    EXPECT_NEAR(slot("back")->rotation(), 90 * (0.5 - 0.5 * std::cos(0.5 * std::numbers::pi)) * DEG, 1e-9);
    EXPECT_EQ(slot("face")->texture(), factory.getTextureAtlas("fixture")->getTexture("green"));
    EXPECT_TRUE(anim().isPlaying());
}

TEST_F(ArmatureTest, CrossFadesFromTheAnimationPlayingBefore) {
    anim().gotoAndPlay("turn");
    armature->advanceTime(1);
    // Half a second of fade: "turn" fades out where it stands, "lift" runs as it fades in.
    anim().gotoAndPlay("lift", 0.5, -1, NaN, 0, "", AnimationFadeOutMode::SameLayerAndGroup, true, false);
    armature->advanceTime(0.25);
    // Halfway through the fade both states weigh one half. "lift" has run 0.25 s and stands 2.5
    // up, so the blend gives -21.25; "turn", held at 90 degrees, gives 45.
    EXPECT_NEAR(slot("back")->y(), -20 + 0.5 * -2.5, 1e-9);
    EXPECT_NEAR(slot("back")->rotation(), 45 * DEG, 1e-9);
    armature->advanceTime(0.25);
    EXPECT_NEAR(slot("back")->y(), -25, 1e-9);
    EXPECT_NEAR(slot("back")->rotation(), 0, 1e-9);
    // Once the fade is over, the old state is removed and no longer takes part in the blend.
    EXPECT_EQ(anim().states().size(), 1u);
    EXPECT_EQ(anim().lastAnimationName(), "lift");
}

TEST_F(ArmatureTest, FadingInStandsStillByDefaultAndBlendsFromTheSetupPose) {
    anim().gotoAndPlay("lift");  // its own fade-in: 0.2 s
    armature->advanceTime(0.1);
    // The fade is half done, but the new animation waits at its first pose, which matches the
    // setup pose.
    EXPECT_NEAR(slot("back")->y(), -20, 1e-9);
    armature->advanceTime(0.1);
    EXPECT_NEAR(anim().lastAnimationState()->weight(), 1, 1e-9);
    armature->advanceTime(0.5);
    // The clock started only after the 0.2 s fade, so 0.5 s of play gives half the lift. Had it
    // run during the fade, the body would be at -27.
    EXPECT_NEAR(slot("back")->y(), -25, 1e-9);
}

// For fade and duration, -1 and NaN both mean the animation's own value, while zero is a real
// value and is kept. For plays, NaN means its own count and -1 becomes 0.
TEST_F(ArmatureTest, ResolvesOwnValuesAndPlaysOutItsPlaysOnItsLastPose) {
    struct Case {
        double fadeIn, duration, plays;
        double wantFade, wantDuration;
        int wantPlays;
    } cases[] = {
        {-1, -1, NaN, 0.2, 1, 1},
        {NaN, NaN, 3, 0.2, 1, 3},
        {0, 2, 2, 0, 2, 2},
        {0.5, 0, -1, 0.5, 0, 0},
    };
    for (const auto& c : cases) {
        const rt::AnimationState* s = anim().gotoAndPlay("lift", c.fadeIn, c.duration, c.plays);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->fadeInTime(), c.wantFade);
        EXPECT_EQ(s->duration(), c.wantDuration);
        EXPECT_EQ(s->playTimes(), c.wantPlays);
    }
    // Two seconds per play: after one second it is half way.
    anim().gotoAndPlay("lift", 0, 2, 1);
    armature->advanceTime(1);
    EXPECT_NEAR(slot("back")->y(), -25, 1e-9);
    // This runs far past the end of the single play. The pose must stay at the last keyframe, and
    // the state must remain so that its name can still be read.
    armature->advanceTime(5);
    EXPECT_NEAR(slot("back")->y(), -30, 1e-9);
    EXPECT_FALSE(anim().isPlaying());
    EXPECT_TRUE(anim().isComplete());
    EXPECT_EQ(anim().lastAnimationName(), "lift");
}

TEST_F(ArmatureTest, AHigherLayerOverridesOnlyTheBonesItAnimates) {
    anim().gotoAndPlay("turn");
    armature->advanceTime(1);
    anim().gotoAndPlay("wave", 0, -1, NaN, 1);
    // A tiny step applies the new state. As both clocks move a little, the checks below allow 1e-3
    // instead of 1e-9.
    armature->advanceTime(0.001);
    EXPECT_EQ(anim().states().size(), 2u);
    EXPECT_NEAR(slot("back")->rotation(), 90 * DEG, 1e-3);
    // The arm keeps the body's 90 degrees from the lower layer and adds 30 of its own from "wave".
    EXPECT_NEAR(slot("front")->rotation(), 120 * DEG, 1e-3);
    // Fading out every animation takes "turn" along.
    anim().gotoAndPlay("lift", 0, -1, NaN, 0, "", AnimationFadeOutMode::All);
    // With a fade time of 0 the two old states go at once, without waiting for the next
    // advanceTime.
    EXPECT_EQ(anim().states().size(), 1u);
}

TEST_F(ArmatureTest, StopFreezesThePoseAndAnUnknownNameChangesNothing) {
    anim().gotoAndPlay("turn");
    armature->advanceTime(0.5);
    const double rotation = slot("back")->rotation();
    EXPECT_FALSE(anim().gotoAndPlay("dance"));
    EXPECT_EQ(anim().lastAnimationName(), "turn");
    EXPECT_EQ(anim().states().size(), 1u);
    anim().stop();
    armature->advanceTime(0.5);
    // Compared exactly, because a stopped armature must not be posed anew at all.
    EXPECT_EQ(slot("back")->rotation(), rotation);
    EXPECT_FALSE(anim().isPlaying());
    anim().gotoAndPlay("turn", 0);
    EXPECT_TRUE(anim().isPlaying());
}

TEST(ArmatureFactory, RefusesAnArmatureWhoseRegionsTheAtlasLacks) {
    rt::ArmatureFactory factory;
    factory.addSkeletonData(skeletontest::stick(), "character_1");
    std::string error;
    EXPECT_FALSE(factory.buildArmature("stick", "", "", &error));
    EXPECT_EQ(error, "stick.xml: no texture atlas \"character_1\"");
    // "yellow" is shown only by a keyframe of "turn".
    factory.addTextureAtlas(skeletontest::squares("yellow"), "character_1");
    // The setup pose does not need this region, yet the build fails: keyframes are checked up
    // front, so a missing region shows here and not in the middle of playing.
    EXPECT_FALSE(factory.buildArmature("stick", "", "", &error));
    EXPECT_EQ(error, "stick.xml: armature \"stick\", animation \"turn\": no region \"yellow\" in the atlas \"character_1\"");
    EXPECT_FALSE(factory.buildArmature("stick", "character_2", "", &error));
    EXPECT_EQ(error, "no armature \"stick\" in the skeleton \"character_2\"");
    // The atlas "character_1" still lacks the region, so this build succeeds only because another
    // atlas is named.
    factory.addTextureAtlas(skeletontest::squares(), "full");
    EXPECT_TRUE(factory.buildArmature("stick", "character_1", "full", &error));
}
