// Compares rendered pixels with a reference PNG committed beside the test.
//
//   EXPECT_TRUE(matchesGolden(renderer.snapshot(), goldenPath(__FILE__, "tree")));
//
// A pixel differs when one of its channels differs by more than `channel`; the check fails when
// more than `share` of the pixels differ, or the sizes differ. On failure the actual picture
// and a difference picture (differing pixels red over a faded copy) are written under
// golden-out/ beside the test program and their paths are in the message. A missing reference
// fails, unless COBBLEWICK_UPDATE_GOLDEN=1 is set: then the reference is (re)written from the
// actual picture and the check passes, saying so.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"

namespace testsupport {

struct GoldenTolerance {
    int channel = 3;
    double share = 0.002;
};

// The reference "<name>.png" in the golden/ folder beside the test source file.
std::string goldenPath(const char* testSourceFile, const std::string& name);

// The stage drawn by the software renderer at the stage's size.
rt::Bitmap snapshot(rt::Stage& stage);

::testing::AssertionResult matchesGolden(const rt::Bitmap& actual, const std::string& referencePath,
                                         GoldenTolerance tolerance = {});

}  // namespace testsupport
