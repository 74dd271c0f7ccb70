// A small armature and an atlas of four coloured squares for the skeleton tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/skeleton/SkeletonData.h"

namespace skeletontest {

// "arm" is declared before its parent. Slots by z: back, face, front.
inline const char* STICK = R"(<skeleton name="fixture">
  <armature name="stick">
    <bone name="arm" parent="body" x="10"/>
    <bone name="root"/>
    <bone name="body" parent="root" y="-20"/>
    <slot name="front" bone="arm" region="red" pivotX="1" pivotY="1" z="5"/>
    <slot name="back" bone="body" region="blue" pivotX="2" pivotY="2"/>
    <slot name="face" bone="body" region="green" y="-5"/>
    <animation name="lift" duration="1" fadeInTime="0.2">
      <bone name="body"><frame time="0"/><frame time="1" y="-10"/></bone>
    </animation>
    <animation name="turn" duration="2" playTimes="0">
      <bone name="body"><frame time="0" ease="inOut"/><frame time="1" rotation="90" ease="inOut"/><frame time="2"/></bone>
      <slot name="face"><frame time="0"/><frame time="1" region="yellow" alpha="0.5"/></slot>
    </animation>
    <animation name="wave" duration="1" playTimes="0">
      <bone name="arm"><frame time="0" rotation="30"/></bone>
    </animation>
  </armature>
</skeleton>)";

// Builds new data from the text on each call, so a test may change its copy without touching
// another's. The check is EXPECT since a gtest ASSERT can't stand in a function that returns a
// value; after a failed parse the test goes on with whatever data holds.
inline std::shared_ptr<rt::SkeletonData> stick() {
    auto r = rt::SkeletonData::parse(STICK, "stick.xml");
    EXPECT_TRUE(r) << r.error;
    return r.data;
}

// Regions "red", "blue", "green" and "yellow" of 10 x 10 each; `without` leaves one out.
inline std::shared_ptr<rt::TextureAtlas> squares(const std::string& without = "") {
    // Names and colours run in step: entry i fills the square whose left edge is at i * 10, so
    // yellow, entry 3, covers x 30 to 39. Keep the two arrays in the same order.
    const char* names[] = {"red", "blue", "green", "yellow"};
    const std::uint32_t colours[] = {0xFFE53935, 0xFF2F80ED, 0xFF4CAF50, 0xFFF2C94C};
    rt::Bitmap b(40, 10);
    std::string xml = "<TextureAtlas imagePath=\"squares.png\">";
    for (int i = 0; i < 4; ++i) {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) b.setPixel(i * 10 + x, y, colours[i]);
        // Leaving a name out drops its entry but not its pixels, so the other regions stay where
        // they are: without blue, green still starts at x 20. A name that matches no region leaves
        // out nothing.
        if (names[i] != without)
            xml += std::string("<SubTexture name=\"") + names[i] + "\" x=\"" + std::to_string(i * 10) +
                   "\" y=\"0\" width=\"10\" height=\"10\"/>";
    }
    auto a = rt::TextureAtlas::fromXml(rt::Texture::fromBitmap(std::move(b)).texture, xml + "</TextureAtlas>");
    EXPECT_TRUE(a) << a.error;
    return a.atlas;
}

}  // namespace skeletontest
