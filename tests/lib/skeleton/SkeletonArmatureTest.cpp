/*
 * Drives a SkeletonArmature built from a small figure written out below and checks how its
 * animations become tween steps. play() and loop() return a step that starts its animation when
 * its turn comes, queue() strings steps together in one timeline, and the armature moves only
 * while it is on the shared clock. A virtual loop supplies the time: each frame advances the
 * clock, and at() moves to a given moment. Poses are read from the y of the "body" slot, so motion
 * and standstill can be told apart by number.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "lib/skeleton/SkeletonFactory.h"
#include "runtime/Loop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/skeleton/WorldClock.h"
#include "runtime/tween/Timeline.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60;
// Passed as a fade-in time where the animation's own is wanted.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The body rests at y -50 and happy lifts it by 30 at 0.6 s, so the top of the jump is -80. Happy
// has no playTimes and plays once, while 0 makes idle and wait endless. The expected times and
// heights in the tests come from these numbers.
const char* FIGURE = R"(<skeleton name="figure">
  <armature name="client">
    <bone name="root"/>
    <bone name="body" parent="root" y="-50"/>
    <slot name="body" bone="body" region="dot"/>
    <animation name="idle" duration="2" fadeInTime="0.2" playTimes="0">
      <bone name="body"><frame time="0"/><frame time="1" y="-4"/><frame time="2"/></bone>
    </animation>
    <animation name="happy" duration="1.2" fadeInTime="0.3">
      <bone name="body"><frame time="0"/><frame time="0.6" y="-30"/><frame time="1.2"/></bone>
    </animation>
    <animation name="wait" duration="1" playTimes="0">
      <bone name="body"><frame time="0" rotation="10"/></bone>
    </animation>
  </armature>
</skeleton>)";

class SkeletonArmatureTest : public testing::Test {
protected:
    // Registers skeleton and atlas under the same name, then builds the armature by the name
    // "client" that the XML gives it.
    void SetUp() override {
        loop.setFrameInterval(FRAME_MS);
        // What the asset controller does: the shared clock measures each frame itself.
        loop.addFrameListener([](double) { rt::WorldClock::clock().advanceTime(-1); });
        auto data = rt::SkeletonData::parse(FIGURE, "figure.xml");
        ASSERT_TRUE(data) << data.error;
        // A plain white square is enough for the "dot" region, since these tests read positions
        // and not pixels.
        rt::Bitmap b(4, 4);
        b.fill(0xFFFFFFFF);
        factory.addSkeletonData(data.data, "character_1");
        factory.addTextureAtlas(rt::TextureAtlas::fromXml(rt::Texture::fromBitmap(std::move(b)).texture,
                                                          R"(<TextureAtlas imagePath="d.png"><SubTexture name="dot" x="0" y="0" width="4" height="4"/></TextureAtlas>)")
                                    .atlas,
                                "character_1");
        std::string error;
        armature = factory.buildArmature("client", "", "", &error);
        ASSERT_TRUE(armature) << error;
    }
    // Advances to `ms` since the test began.
    void at(double ms) { loop.advance(ms - loop.now()); }
    bool onClock() { return rt::WorldClock::clock().contains(armature.get()); }
    // Null until an animation has been started, so it is checked before use.
    const rt::AnimationState* last() { return armature->animation().lastAnimationState(); }

    // Declared first and therefore destroyed last, after the armature and the factory.
    rt::VirtualLoop loop;
    lib::SkeletonFactory factory;
    std::shared_ptr<lib::SkeletonArmature> armature;
};

}  // namespace

TEST_F(SkeletonArmatureTest, StepLengthsFollowTheResolvedPlaysDurationAndFadeIn) {
    struct Case {
        const char* what;
        std::shared_ptr<rt::Tween> step;
        // Plays times duration plus fade-in: 1 * 1.2 + 0.3 = 1.5 and 2 * 1.2 + 0 = 2.4. A fourth
        // argument replaces the duration, here 2.4 for half speed. Endless plays and a length of
        // zero have no usable sum and give 0.01.
        double seconds;
    } cases[] = {
        {"happy once", armature->play("happy", 1), 1.5},
        {"happy twice without fade", armature->play("happy", 2, 0), 2.4},
        {"happy, its own plays", armature->play("happy"), 1.5},
        {"happy at half speed", armature->play("happy", 1, 0, 2.4), 2.4},
        {"endless idle", armature->loop("idle"), 0.01},
        {"idle of no length", armature->play("idle", 1, 0, 0), 0.01},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.step) << c.what;
        EXPECT_DOUBLE_EQ(c.step->duration(), c.seconds) << c.what;
    }
    // Making a step is enough to enable the armature; no frame has passed yet.
    EXPECT_TRUE(armature->enabled());
    EXPECT_TRUE(armature->sprite() == armature->display());
}

TEST_F(SkeletonArmatureTest, AStepStartsItsAnimationWhenItStartsWithTheArgumentsAsGiven) {
    auto step = armature->loop("idle");
    // The step exists but its animation waits for the first frame, so no name is set yet.
    EXPECT_EQ(armature->animation().lastAnimationName(), "");
    at(FRAME_MS);
    ASSERT_TRUE(last());
    EXPECT_EQ(armature->animation().lastAnimationName(), "idle");
    EXPECT_EQ(last()->playTimes(), 0);
    EXPECT_EQ(last()->fadeInTime(), 0.2);  // -1 reached the runtime, which took the animation's own

    // In a timeline a step starts at its place: "happy" after a second.
    auto t = rt::Timeline::create();
    // The timeline is created at about 17 ms and the step sits 1 s into it, so happy starts near
    // 1017 ms. Idle is still the last animation at 500, and two frames past 1000 the change has
    // happened.
    t->append(armature->play("happy", 1, NaN, -1), 1);
    at(500);
    EXPECT_EQ(armature->animation().lastAnimationName(), "idle");
    at(1000 + 2 * FRAME_MS);
    EXPECT_EQ(armature->animation().lastAnimationName(), "happy");
    EXPECT_EQ(last()->fadeInTime(), 0.3);
    EXPECT_EQ(last()->playTimes(), 1);
}

TEST_F(SkeletonArmatureTest, AMissingNameGivesNoStepAndLeavesEnabledAsItWas) {
    // The name is looked up before the armature is enabled, so an unknown one gives null and has
    // no side effect, whether the armature was off or on.
    EXPECT_FALSE(armature->play("dance"));
    EXPECT_FALSE(armature->enabled());
    EXPECT_FALSE(onClock());
    armature->setEnabled(true);
    EXPECT_FALSE(armature->loop("dance"));
    EXPECT_TRUE(armature->enabled());
}

TEST_F(SkeletonArmatureTest, QueueReplacesTheStepsUnlessItBeginsWithFalse) {
    auto a = armature->play("happy", 1), b = armature->loop("idle"), c = armature->play("wait", 1);
    auto old = armature->play("wait", 1);
    auto t = armature->queue({old});
    t->setCallback(rt::TweenEvent::Complete, [] { FAIL() << "a cleared callback ran"; });
    t->addLabel("end", 1);
    // The same timeline is used again, but its steps, callbacks and labels are gone. The null
    // entry is skipped, so a missing animation does not break a sequence.
    EXPECT_EQ(armature->queue({a, nullptr, b}), t);
    EXPECT_EQ(t->children(), (std::vector<std::shared_ptr<rt::Animation>>{a, b}));
    EXPECT_EQ(t->labelTime("end"), -1);
    EXPECT_FALSE(t->callback(rt::TweenEvent::Complete));
    // Happy takes 1.5 s and the endless idle 0.01 s, so idle does not hold up what is queued
    // behind it.
    EXPECT_DOUBLE_EQ(t->duration(), 1.51);
    // A leading false keeps what is there and appends to it.
    armature->queue(false, {c});
    EXPECT_EQ(t->children(), (std::vector<std::shared_ptr<rt::Animation>>{a, b, c}));

    // The sequence plays: "happy", then "idle" once "happy" has played out, then "wait".
    at(FRAME_MS);
    EXPECT_TRUE(armature->isPlaying("happy"));
    at(1500 + FRAME_MS);
    EXPECT_TRUE(armature->isPlaying("idle"));
    // Idle's step covers 1500 to 1510 ms from the start, so at 1520 plus a frame wait has taken
    // over.
    at(1520 + FRAME_MS);
    EXPECT_TRUE(armature->isPlaying("wait"));
    // Once the timeline has played out and been released, queue makes a new one.
    at(3000);
    ASSERT_TRUE(t->isReleased());
    auto renewed = armature->queue({armature->loop("idle")});
    EXPECT_NE(renewed, t);
    EXPECT_FALSE(renewed->isReleased());
}

TEST_F(SkeletonArmatureTest, EnabledPutsTheArmatureOnTheSharedClockOnce) {
    armature->setEnabled(true);
    // The repeated call must not enter the armature a second time, or every frame would advance it
    // twice.
    armature->setEnabled(true);
    EXPECT_TRUE(onClock());
    // Starts the animation directly with no fade, so the pose after 0.6 s is the full jump and not
    // a blend.
    armature->animation().gotoAndPlay("happy", 0, -1, 1);
    at(600);  // 0.6 s of frames; twice on the clock would have played it out
    EXPECT_TRUE(armature->animation().isPlaying());
    EXPECT_NEAR(armature->slotDisplay("body")->y(), -80, 1);  // at the top of the jump
    armature->setEnabled(false);
    armature->setEnabled(false);
    EXPECT_FALSE(onClock());
    const double y = armature->slotDisplay("body")->y();
    at(900);
    EXPECT_EQ(armature->slotDisplay("body")->y(), y);  // off the clock it stands still
}

TEST_F(SkeletonArmatureTest, StopTakesItOffTheClockAndKeepsThePose) {
    armature->play("happy", 1, 0);
    at(300);
    EXPECT_TRUE(onClock());
    EXPECT_TRUE(armature->isPlaying("happy"));
    const double y = armature->slotDisplay("body")->y();
    // The pose at 300 ms is partway up the jump, so both a reset and further movement would show
    // in y.
    armature->stop();
    EXPECT_FALSE(onClock());
    EXPECT_FALSE(armature->enabled());
    EXPECT_FALSE(armature->isPlaying("happy"));
    at(600);
    EXPECT_EQ(armature->slotDisplay("body")->y(), y);
}

TEST_F(SkeletonArmatureTest, IsPlayingNamesOnlyTheLastAnimationStartedEvenWhileTheOtherFadesOut) {
    armature->loop("wait", 0);
    at(FRAME_MS);
    EXPECT_TRUE(armature->isPlaying("wait"));
    // The fade of 0.3 s starts in the second frame, which leaves both states present when they are
    // counted right after.
    armature->play("happy", 1, 0.3);
    at(2 * FRAME_MS);
    ASSERT_EQ(armature->animation().states().size(), 2u);  // "wait" is still fading out
    EXPECT_FALSE(armature->isPlaying("wait"));
    EXPECT_TRUE(armature->isPlaying("happy"));
    // Happy began in the second frame and needs 1.5 s, so it is over well before 2000 ms.
    at(2000);
    EXPECT_FALSE(armature->isPlaying("happy"));  // played out
}

TEST_F(SkeletonArmatureTest, AGoneArmatureLeavesItsStepsHarmless) {
    auto step = armature->play("happy", 1);
    auto t = rt::Timeline::create();
    t->append(step, 0.5);
    // The step lies 0.5 s ahead, so its armature is gone by the time it is due. The timeline still
    // runs to its end at 0.5 + 1.5 = 2 s and is released there.
    armature->dispose();
    armature.reset();
    at(2000);
    EXPECT_TRUE(t->isReleased());
}
