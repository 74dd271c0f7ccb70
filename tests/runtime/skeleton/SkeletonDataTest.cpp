/*
 * Parses skeleton XML and checks both what comes out and what is turned away. The good fixture
 * shows how names become indexes and defaults are filled in. A table of broken documents then
 * feeds one parameterised test, which expects no data and an error that starts with the file and
 * holds the reason. The last test parses a very long chain of bones in the worst order.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkeletonFixture.h"
#include "runtime/skeleton/SkeletonData.h"

using rt::SkeletonData;

TEST(SkeletonData, ReadsBonesParentsFirstSlotsByDrawOrderAndAnimations) {
    auto data = skeletontest::stick();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "fixture");
    EXPECT_EQ(data->file, "stick.xml");
    ASSERT_EQ(data->armatures.size(), 1u);
    const rt::ArmatureData& a = data->armatures[0];
    ASSERT_EQ(a.bones.size(), 3u);
    EXPECT_EQ(a.bones[0].name, "root");
    // The parent is an index into the same list, and -1 marks a bone without one. Since parents
    // come first, an index is smaller than the bone's own, and a single pass in list order can
    // pose the bones.
    EXPECT_EQ(a.bones[0].parent, -1);
    EXPECT_EQ(a.bones[1].name, "body");
    EXPECT_EQ(a.bones[1].parent, 0);
    EXPECT_EQ(a.bones[1].y, -20);
    EXPECT_EQ(a.bones[2].name, "arm");
    EXPECT_EQ(a.bones[2].parent, 1);
    ASSERT_EQ(a.slots.size(), 3u);
    EXPECT_EQ(a.slots[0].name, "back");
    EXPECT_EQ(a.slots[1].name, "face");
    EXPECT_EQ(a.slots[2].name, "front");
    // Slots refer to bones by index as well: 2 is "arm".
    EXPECT_EQ(a.slots[2].bone, 2);

    const rt::AnimationData* lift = a.animation("lift");
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->duration, 1);
    EXPECT_EQ(lift->fadeInTime, 0.2);
    EXPECT_EQ(lift->playTimes, 1);  // the default
    const rt::AnimationData* turn = a.animation("turn");
    ASSERT_TRUE(turn);
    // Zero plays means endless, unlike a missing value, which gives 1.
    EXPECT_EQ(turn->playTimes, 0);
    EXPECT_EQ(turn->fadeInTime, 0);
    ASSERT_EQ(turn->slots.size(), 1u);
    // A slot keyframe without a region or alpha keeps the slot's own.
    EXPECT_EQ(turn->slots[0].frames[0].region, "green");
    EXPECT_EQ(turn->slots[0].frames[0].alpha, 1);
    EXPECT_EQ(turn->slots[0].frames[1].region, "yellow");
    EXPECT_EQ(turn->bones[0].frames[1].ease, rt::KeyframeEase::InOut);
    EXPECT_FALSE(a.animation("walk"));
}

struct Refusal {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* body;  // inside <armature name="a">, or a whole document when it does not start with '<b'
    // A piece of the expected message, searched for anywhere after the file name, so a row need
    // not repeat the place the parser adds.
    const char* reason;
};

class SkeletonDataRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(SkeletonDataRefuses, BadDataWithItsFileAndReason) {
    const Refusal& c = GetParam();
    const std::string body = c.body;
    // rfind with position 0 tests whether the text starts with the given tag. Such fragments are
    // wrapped in a skeleton and an armature; the others, such as "<figure/>", go to the parser as
    // they are.
    const std::string xml = body.rfind("<bone", 0) == 0 || body.rfind("<slot", 0) == 0
                                ? "<skeleton><armature name=\"a\">" + body + "</armature></skeleton>"
                                : body;
    auto r = SkeletonData::parse(xml, "characters/skeleton_9.xml");
    EXPECT_FALSE(r);
    // Without the file in front, a message could not be traced to one of many skeletons.
    EXPECT_EQ(r.error.rfind("characters/skeleton_9.xml: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
}

// Each row breaks one rule, with a sound root bone "r" beside the fault where one is needed. Some
// lie on an edge: two keyframes at 0.5 fail because times must rise strictly, 1.5 lies past a
// duration of 1, a missing time is refused like one out of range, and "1e94" is a whole number but
// too large to count with.
const Refusal refusals[] = {
    {"NotXml", "<skeleton><armature", "not XML"},
    {"NoSkeleton", "<figure/>", "no <skeleton> element"},
    {"NoArmature", "<skeleton/>", "no armature"},
    {"UnknownParent", R"(<bone name="r"/><bone name="leg" parent="hip"/>)",
     "bone \"leg\" has an unknown parent \"hip\""},
    {"Cycle", R"(<bone name="r"/><bone name="a" parent="b"/><bone name="b" parent="a"/>)", "cycle"},
    {"SelfParent", R"(<bone name="a" parent="a"/>)", "cycle"},
    {"TwoBonesOneName", R"(<bone name="a"/><bone name="a"/>)", "two bones named \"a\""},
    {"SlotOfUnknownBone", R"(<bone name="r"/><slot name="s" bone="hand" region="x"/>)", "no bone \"hand\""},
    {"BadNumber", R"(<bone name="r" x="3px"/>)", "x \"3px\" is not a number"},
    {"NegativeDuration", R"(<bone name="r"/><animation name="idle" duration="-1"/>)", "duration missing or negative"},
    {"MissingDuration", R"(<bone name="r"/><animation name="idle"/>)", "duration missing or negative"},
    {"FractionalPlays", R"(<bone name="r"/><animation name="idle" duration="1" playTimes="1.5"/>)",
     "playTimes must be a whole number"},
    {"PlaysBeyondCounting", R"(<bone name="r"/><animation name="idle" duration="1" playTimes="1e94"/>)",
     "playTimes must be a whole number"},
    {"KeyframesOutOfOrder",
     R"(<bone name="r"/><animation name="idle" duration="1"><bone name="r"><frame time="0.5"/><frame time="0.2"/></bone></animation>)",
     "keyframes out of order"},
    {"TwoKeyframesAtOneTime",
     R"(<bone name="r"/><animation name="idle" duration="1"><bone name="r"><frame time="0.5"/><frame time="0.5"/></bone></animation>)",
     "keyframes out of order"},
    {"KeyframePastTheEnd",
     R"(<bone name="r"/><animation name="idle" duration="1"><bone name="r"><frame time="1.5"/></bone></animation>)",
     "outside the animation"},
    {"KeyframeWithoutTime",
     R"(<bone name="r"/><animation name="idle" duration="1"><bone name="r"><frame/></bone></animation>)",
     "outside the animation"},
    {"TimelineOfUnknownBone",
     R"(<bone name="r"/><animation name="idle" duration="1"><bone name="tail"><frame time="0"/></bone></animation>)",
     "no such bone"},
    {"TimelineOfUnknownSlot",
     R"(<bone name="r"/><animation name="idle" duration="1"><slot name="hat"><frame time="0"/></slot></animation>)",
     "no such slot"},
    {"EmptyTimeline", R"(<bone name="r"/><animation name="idle" duration="1"><bone name="r"/></animation>)",
     "without keyframes"},
    {"UnknownEase",
     R"(<bone name="r"/><animation name="idle" duration="1"><bone name="r"><frame time="0" ease="bounce"/></bone></animation>)",
     "unknown ease \"bounce\""},
};

// Makes one test per row, named after it, so a failure points at the broken rule and a single row
// can be run by a filter.
INSTANTIATE_TEST_SUITE_P(Cases, SkeletonDataRefuses, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The file lists b99999 first and b0 last, so each bone names a parent that has not been read yet.
// Ordering by recursion would go 100000 calls deep here, and searching the list anew for each
// parent would take billions of steps.
TEST(SkeletonData, ALongChainOfBonesListedChildrenFirstIsOrderedParentsFirst) {
    constexpr int N = 100000;
    std::string xml = "<skeleton><armature name=\"a\">";
    for (int i = N - 1; i > 0; --i)
        xml += "<bone name=\"b" + std::to_string(i) + "\" parent=\"b" + std::to_string(i - 1) + "\"/>";
    xml += "<bone name=\"b0\"/></armature></skeleton>";
    auto r = SkeletonData::parse(xml, "chain.xml");
    ASSERT_TRUE(r) << r.error;
    const auto& bones = r.data->armatures[0].bones;
    ASSERT_EQ(bones.size(), static_cast<std::size_t>(N));
    EXPECT_EQ(bones[0].name, "b0");
    EXPECT_EQ(bones[N - 1].name, "b" + std::to_string(N - 1));
    // In a single chain the order is fully fixed: bone i sits at index i and its parent at i - 1.
    EXPECT_EQ(bones[N - 1].parent, N - 2);
}
