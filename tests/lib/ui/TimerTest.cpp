/*
 * Drives a timer that writes its remaining or elapsed time into a text field, using stage frames
 * instead of real time. The field must be on the stage for frames to count, so the fixture adds it
 * first; the tests then set a time, run frames, and compare the text with the numbers of update
 * and completion signals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "lib/ui/Timer.h"
#include "runtime/display/Stage.h"
#include "runtime/text/TextField.h"

namespace {

struct TimerTest : ::testing::Test {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(200, 100);
    std::shared_ptr<rt::TextField> field = std::make_shared<rt::TextField>(100, 20);
    int updates = 0, completions = 0;

    void SetUp() override { stage->addChild(field); }
    void watch(lib::Timer& t) {
        t.signalUpdate.add([this] { ++updates; });
        t.signalComplete.add([this] { ++completions; });
    }
    // Frames of 100 ms for the given seconds.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a product slightly below a whole number
        // loses no frame.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) stage->advanceTime(0.1);
    }
};

TEST_F(TimerTest, CountsDownOnFramesAndCompletesOnce) {
    // An absent final text and an empty one both leave the formatted zero standing.
    const struct { std::optional<std::string> finalText; const char* last; } cases[] = {
        {std::nullopt, "00:00"}, {"", "00:00"}, {"Ready", "Ready"}};
    for (const auto& c : cases) {
        updates = completions = 0;
        lib::Timer t(field, c.finalText, "{m}:{s}");
        watch(t);
        t.setTime(75000);
        EXPECT_EQ(field->text(), "01:15");
        run(1.5);
        EXPECT_EQ(field->text(), "01:13");
        EXPECT_DOUBLE_EQ(t.ms(), 73500);
        run(80);
        EXPECT_EQ(field->text(), c.last);
        EXPECT_EQ(t.ms(), 0);
        EXPECT_EQ(completions, 1);
        // 75 seconds of ten frames make 750 updates; the 65 further frames that run afterwards
        // must add none.
        EXPECT_EQ(updates, 750);
    }
}

TEST_F(TimerTest, AlreadyAtTheFinalValueShowsFinalTextAndNeverDispatches) {
    lib::Timer t(field, "--", "{m}:{s}");
    watch(t);
    t.setTime(0);
    EXPECT_EQ(field->text(), "--");
    run(2);
    EXPECT_EQ(updates + completions, 0);
}

TEST_F(TimerTest, CountsUpPausesAndDefaultFormat) {
    lib::Timer t(field);
    watch(t);
    t.setTime(0, 5000);
    run(1);
    t.pause();
    run(10);
    EXPECT_EQ(t.ms(), 1000);
    t.unpause();
    run(4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.ms(), 5000);

    t.setTime(3723000);
    EXPECT_EQ(field->text(), "1:02:03");
}

TEST_F(TimerTest, FramesOffTheStageAreLostAndDisposeStopsEverything) {
    lib::Timer t(field, std::nullopt, "{m}:{s}");
    watch(t);
    t.setTime(10000);
    // The 50 frames run while the field is detached are not caught up later: ten frames after its
    // return, 10000 ms has dropped just to 9000.
    stage->removeChild(field);
    run(5);
    stage->addChild(field);
    run(1);
    EXPECT_EQ(field->text(), "00:09");
    t.dispose();
    run(1);
    EXPECT_EQ(field->text(), "00:09");
    EXPECT_EQ(updates, 10);
}

}  // namespace
