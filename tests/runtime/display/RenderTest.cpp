/*
 * Draws small stages and checks the outcome in three ways: against stored golden images, by
 * reading single pixels, and by counting draw calls. The software renderer makes the pictures,
 * while the null renderer serves where only the number of calls matters. Both go through the same
 * paint helper, which opens a frame, walks the stage with a Painter and presents. Stage points
 * equal pixels here, so positions in a scene can be read straight off the snapshot.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "DisplayFixture.h"
#include "runtime/display/Image.h"
#include "runtime/display/NullRenderer.h"
#include "runtime/display/Painter.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextureAtlas.h"
#include "support/golden/GoldenImage.h"

using namespace rt;
using displaytest::quarters;
using displaytest::solid;
using testsupport::goldenPath;
using testsupport::matchesGolden;

namespace {

constexpr double pi = std::numbers::pi;

void paint(Renderer& r, Stage& stage) {
    r.beginFrame(stage.color());
    {
        // The inner block ends the painter's life before present(), so anything its destructor
        // still has to do falls within the frame.
        Painter p(r, Matrix());
        p.renderObject(stage);
    }
    r.present();
}

Bitmap snapshot(Stage& stage) {
    // The target takes the stage's size, one pixel to a point, with fractions of a size cut off.
    SoftwareRenderer r(static_cast<int>(stage.stageWidth()), static_cast<int>(stage.stageHeight()));
    paint(r, stage);
    return r.snapshot();
}

std::shared_ptr<Image> image(std::shared_ptr<Texture> t, double x, double y) {
    auto i = std::make_shared<Image>(std::move(t));
    i->setPosition(x, y);
    // Without smoothing, colours come from single texels and are not blended with their
    // neighbours, which the exact pixel comparisons rely on.
    i->setSmoothing(TextureSmoothing::None);
    return i;
}

// An atlas with a trimmed region (a 12 x 8 picture in a 20 x 16 frame, 4 right and 6 down)
// and a region stored a quarter turn clockwise.
std::shared_ptr<TextureAtlas> atlas() {
    // The picture is stored twice: upright at 0, 0 and turned in the 8 x 12 area at 20, 0. For the
    // turned copy, picture pixel (0, 0) lands at (27, 0) and (11, 7) at (20, 11), so the top edge
    // becomes the right-hand one.
    Bitmap b(40, 20);
    b.fill(0xFF000000);  // anything drawn from outside a region shows black
    const Bitmap q = displaytest::quartersBitmap(12, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            b.setPixel(x, y, q.pixel(x, y));
            // Turned clockwise: picture (x, y) lies at column 7 - y, row x of the region at 20, 0.
            b.setPixel(20 + 7 - y, x, q.pixel(x, y));
        }
    auto t = Texture::fromBitmap(std::move(b)).texture;
    auto a = TextureAtlas::fromXml(t, R"(<TextureAtlas imagePath="t.png">
      <SubTexture name="trimmed" x="0" y="0" width="12" height="8" frameX="-4" frameY="-6" frameWidth="20" frameHeight="16"/>
      <SubTexture name="turned" x="20" y="0" width="8" height="12" rotated="true"/>
    </TextureAtlas>)");
    // A fatal ASSERT cannot be used in a function that returns a value, so a parse error is only
    // reported here and the test goes on.
    EXPECT_TRUE(a) << a.error;
    return a.atlas;
}

}  // namespace

TEST(RenderGolden, NestedTransformsTintsOpacityAndAtlasRegions) {
    auto stage = std::make_shared<Stage>(160, 160, 0xFFF4DC);
    auto q = quarters(24, 16);

    // Plain, mirrored, scaled unevenly, turned about a pivot, tinted, half transparent.
    stage->addChild(image(q, 8, 8));
    auto mirrored = image(q, 64, 8);
    // Mirroring happens about the image's own origin, so the picture reaches left from x = 64 and
    // covers 40 to 64. That is why it is placed at its right edge.
    mirrored->setScaleX(-1);
    stage->addChild(mirrored);
    auto stretched = image(q, 72, 8);
    stretched->setScaleX(2);
    stretched->setScaleY(0.5);
    stage->addChild(stretched);
    auto turned = image(q, 140, 20);
    // The pivot is the centre of the 24 x 16 picture and the position says where that centre goes.
    // After the quarter turn the picture covers 132 to 148 across and 8 to 32 down.
    turned->setPivotX(12);
    turned->setPivotY(8);
    turned->setRotation(pi / 2);
    stage->addChild(turned);
    auto tinted = image(q, 8, 36);
    tinted->setColor(0x808080);
    stage->addChild(tinted);
    auto faint = image(q, 40, 36);
    faint->setAlpha(0.5);
    stage->addChild(faint);
    auto corners = std::make_shared<Quad>(40, 16);
    corners->setPosition(72, 36);
    corners->setVertexColor(0, 0xFF0000);
    corners->setVertexColor(1, 0x00FF00);
    corners->setVertexColor(2, 0x0000FF);
    corners->setVertexColor(3, 0xFFFFFF);
    stage->addChild(corners);

    // Nested: a turned, scaled sprite holding a half-transparent sprite holding a mirrored,
    // turned image; the opacities multiply.
    auto outer = std::make_shared<Sprite>();
    outer->setPosition(40, 100);
    outer->setRotation(pi / 6);
    outer->setScale(1.5);
    auto inner = std::make_shared<Sprite>();
    inner->setAlpha(0.8);
    // Measured in outer's space, so the scale of 1.5 makes it 30 stage points along outer's turned
    // x axis.
    inner->setX(20);
    auto deep = image(q, 0, 0);
    deep->setPivotX(12);
    deep->setPivotY(8);
    deep->setScaleY(-1);
    deep->setRotation(-pi / 4);
    outer->addChild(image(q, -12, -8));
    outer->addChild(inner);
    // A child added after its parent is already in the tree is drawn like the others. It comes on
    // top of outer's own image because inner is outer's later child.
    inner->addChild(deep);
    stage->addChild(outer);

    // Atlas regions: the trimmed one is drawn 4 right and 6 down inside its frame (outlined),
    // the turned one upright.
    auto a = atlas();
    auto frame = std::make_shared<Quad>(20, 16, 0x4A2C17);
    frame->setPosition(100, 100);
    frame->setAlpha(0.25);
    stage->addChild(frame);
    // The 12 x 8 picture should cover 104 to 116 across and 106 to 114 down, while the width
    // reported is that of the whole frame.
    auto trimmed = image(a->getTexture("trimmed"), 100, 100);
    EXPECT_EQ(trimmed->width(), 20);
    stage->addChild(trimmed);
    // The region is stored 8 wide and 12 high; once turned back it measures 12 by 8.
    auto upright = image(a->getTexture("turned"), 130, 100);
    EXPECT_EQ(upright->width(), 12);
    EXPECT_EQ(upright->height(), 8);
    stage->addChild(upright);
    // A trimmed region scaled up keeps its place in the frame.
    auto big = image(a->getTexture("trimmed"), 100, 124);
    // The trim offset grows with the scale: 4 and 6 become 8 and 12, so the picture starts at 108,
    // 136 and measures 24 x 16.
    big->setScale(2);
    stage->addChild(big);

    EXPECT_TRUE(matchesGolden(snapshot(*stage), goldenPath(__FILE__, "tree")));
}

TEST(RenderGolden, ClipUnderARotatedParentClipsToItsStageBounds) {
    auto stage = std::make_shared<Stage>(120, 120, 0xFFF4DC);
    auto turned = std::make_shared<Sprite>();
    turned->setPosition(60, 60);
    turned->setRotation(pi / 4);
    auto clipped = std::make_shared<Sprite>();
    // Clipping uses the upright stage rectangle around the turned clip, not the turned shape. Its
    // half extent is (20 + 10) x cos 45 degrees, about 21.2. The point 19 above the centre is
    // about (-13.4, -13.4) in the sprite's own space, outside the clip's own range of -10 to 10
    // down, yet it must show.
    clipped->setClipRect(Rectangle(-20, -10, 40, 20));
    auto big = image(quarters(80, 80), -40, -40);
    clipped->addChild(big);
    turned->addChild(clipped);
    stage->addChild(turned);
    // A nested clip intersects its parent's: only the overlap of both shows.
    auto corner = std::make_shared<Sprite>();
    corner->setClipRect(Rectangle(0, 0, 30, 30));
    auto nested = std::make_shared<Sprite>();
    // The parent allows 0 to 30 and this one 10 to 70, so blue may show from 10 to 30 only. The
    // points read below lie in the parent's clip alone (5, 5), in both (15, 15) and in the nested
    // one alone (35, 15).
    nested->setClipRect(Rectangle(10, 10, 60, 60));
    nested->addChild(std::make_shared<Quad>(120, 120, 0x2F80ED));
    corner->addChild(nested);
    stage->addChild(corner);
    const Bitmap shot = snapshot(*stage);
    EXPECT_TRUE(matchesGolden(shot, goldenPath(__FILE__, "clip")));
    // The clip rectangle turned by 45 degrees spans about 42 points each way on the stage; 19
    // points above the centre lies in the picture's red quarter.
    EXPECT_EQ(shot.pixel(60, 60 - 19), 0xFFD93025);
    // 25 is beyond the 21.2 the clip reaches, so the background shows although the picture itself
    // extends further up.
    EXPECT_EQ(shot.pixel(60, 60 - 25), 0xFFFFF4DC);
    EXPECT_EQ(shot.pixel(5, 5), 0xFFFFF4DC);
    EXPECT_EQ(shot.pixel(15, 15), 0xFF2F80ED);
    EXPECT_EQ(shot.pixel(35, 15), 0xFFFFF4DC);
    // The bounds count only what the clip shows.
    EXPECT_NEAR(clipped->getBounds(clipped.get()).width, 40, 1e-9);
}

TEST(RenderGolden, EachBlendMode) {
    // The loop below runs to 5, so its bound has to change along with this list.
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen,
                               BlendMode::None};
    auto stage = std::make_shared<Stage>(200, 60, 0x202020);
    for (int i = 0; i < 5; ++i) {
        auto under = std::make_shared<Quad>(36, 56);
        // Columns are 40 apart and 36 wide, which leaves a gap of 4 between neighbours on the 200
        // wide stage.
        under->setPosition(2 + i * 40, 2);
        under->setVertexColor(0, 0xE53935);
        under->setVertexColor(1, 0xF2C94C);
        under->setVertexColor(2, 0x2F80ED);
        under->setVertexColor(3, 0xFFF4DC);
        stage->addChild(under);
        // A sprite's mode passes to its children (which keep Auto).
        auto holder = std::make_shared<Sprite>();
        holder->setBlendMode(modes[i]);
        // Two overlays share the mode: a textured one at 0.7 opacity above and an opaque
        // untextured one below, so both kinds of drawing are compared with the shaded quad
        // beneath.
        auto over = image(solid(24, 24, 0xFF4CAF50), 8 + i * 40, 6);
        over->setAlpha(0.7);
        holder->addChild(over);
        auto solidOver = std::make_shared<Quad>(24, 20, 0x808080);
        solidOver->setPosition(8 + i * 40, 34);
        holder->addChild(solidOver);
        stage->addChild(holder);
    }
    EXPECT_TRUE(matchesGolden(snapshot(*stage), goldenPath(__FILE__, "blend")));
}

TEST(Render, ADisposedTextureDrawsNothing) {
    auto stage = std::make_shared<Stage>(20, 20, 0x000000);
    auto t = solid(10, 10, 0xFFFFFFFF);
    auto region = Texture::fromTexture(t, Rectangle(0, 0, 5, 5)).texture;
    stage->addChild(image(t, 0, 0));
    stage->addChild(image(region, 12, 12));
    // One renderer serves both paints, because the second must also drop what the first left in
    // its texture cache.
    SoftwareRenderer r(20, 20);
    paint(r, *stage);
    EXPECT_EQ(r.snapshot().pixel(2, 2), 0xFFFFFFFF);
    EXPECT_EQ(r.snapshot().pixel(14, 14), 0xFFFFFFFF);
    // Two images were drawn but one texture is cached, since the region draws from its root's
    // pixels.
    EXPECT_EQ(r.cachedTextures(), 1);
    // Disposing the root alone has to blank the region's image too. The call count of 0 also shows
    // that counting starts afresh with a new frame.
    t->dispose();
    paint(r, *stage);
    EXPECT_EQ(r.snapshot().pixel(2, 2), 0xFF000000);
    EXPECT_EQ(r.snapshot().pixel(14, 14), 0xFF000000);
    EXPECT_EQ(r.drawCalls(), 0);
    EXPECT_EQ(r.cachedTextures(), 0);
}

TEST(Render, OneDrawCallPerRunOfOneTextureAndBlendMode) {
    auto a = solid(8, 8, 0xFFFFFFFF);
    auto b = solid(8, 8, 0xFFFFFFFF);
    auto regionOfA = Texture::fromTexture(a, Rectangle(0, 0, 4, 4)).texture;
    // A case builds its own scene and names the number of calls it should cost. The builders
    // capture the textures by reference, so those must outlive the loop.
    struct Case {
        const char* what;
        std::function<void(Stage&)> build;
        int calls;
    };
    const Case cases[] = {
        {"nothing", [](Stage&) {}, 0},
        {"regions of one texture", [&](Stage& s) {
             // Switching between a texture and a region of it 50 times keeps one run, because both
             // draw from the same root.
             for (int i = 0; i < 50; ++i) s.addChild(image(i % 2 ? a : regionOfA, i, 0));
         }, 1},
        {"nested containers and tints do not split", [&](Stage& s) {
             auto sp = std::make_shared<Sprite>();
             sp->setRotation(1);
             s.addChild(image(a, 0, 0));
             s.addChild(sp);
             auto tinted = image(a, 0, 0);
             // Rotation, colour and opacity differ from the image before, yet none of them ends
             // the run.
             tinted->setColor(0xFF0000);
             tinted->setAlpha(0.5);
             sp->addChild(tinted);
         }, 1},
        {"texture, other texture, texture", [&](Stage& s) {
             s.addChild(image(a, 0, 0));
             s.addChild(image(b, 0, 0));
             // The first and last images share a texture but are not joined, as that would change
             // which picture lies on top: the count is 3, not 2.
             s.addChild(image(a, 0, 0));
         }, 3},
        {"blend mode change", [&](Stage& s) {
             s.addChild(image(a, 0, 0));
             auto add = image(a, 0, 0);
             add->setBlendMode(BlendMode::Add);
             s.addChild(add);
             s.addChild(image(a, 0, 0));
         }, 3},
        {"solid quads batch apart from textures", [&](Stage& s) {
             // The three quads make one run, the image a second and the last quad a third.
             for (int i = 0; i < 3; ++i) s.addChild(std::make_shared<Quad>(2, 2));
             s.addChild(image(a, 0, 0));
             s.addChild(std::make_shared<Quad>(2, 2));
         }, 3},
        {"invisible objects are skipped", [&](Stage& s) {
             s.addChild(image(a, 0, 0));
             auto hidden = image(b, 0, 0);
             // Both skipped images use the other texture. If either reached the renderer it would
             // split the run and the count would be 3 instead of 1.
             hidden->setVisible(false);
             s.addChild(hidden);
             auto clear = image(b, 0, 0);
             clear->setAlpha(0);
             s.addChild(clear);
             s.addChild(image(a, 0, 0));
         }, 1},
        {"a clip closes the run", [&](Stage& s) {
             s.addChild(image(a, 0, 0));
             auto clip = std::make_shared<Sprite>();
             clip->setClipRect(Rectangle(0, 0, 5, 5));
             // Same texture and blend mode as before, so the clip is the only reason for the
             // second call.
             clip->addChild(image(a, 0, 0));
             s.addChild(clip);
         }, 2},
    };
    for (const Case& c : cases) {
        auto stage = std::make_shared<Stage>(100, 100);
        c.build(*stage);
        // A new renderer and stage per case keep counts from carrying over.
        NullRenderer r(100, 100);
        paint(r, *stage);
        EXPECT_EQ(r.drawCalls(), c.calls) << c.what;
    }
}

TEST(Render, FlatteningKeepsThePicture) {
    auto stage = std::make_shared<Stage>(64, 64, 0x222222);
    auto group = std::make_shared<Sprite>();
    group->setPosition(32, 32);
    group->setRotation(0.4);
    for (int i = 0; i < 4; ++i) {
        auto img = image(quarters(16, 12), -20 + i * 10, -10 + i * 4);
        img->setAlpha(0.6 + i * 0.1);
        // One change of blend mode in the middle, and an untextured quad at the end, make the
        // recording hold several runs rather than a single one.
        if (i == 2) img->setBlendMode(BlendMode::Add);
        group->addChild(img);
    }
    group->addChild(std::make_shared<Quad>(6, 6, 0xFF00FF));
    stage->addChild(group);
    const Bitmap before = snapshot(*stage);
    group->flatten();
    EXPECT_TRUE(group->isFlattened());
    const Bitmap flat = snapshot(*stage);
    // Compares the raw bytes, 4 to a pixel, so flattening may not shift even one colour by a step.
    EXPECT_TRUE(std::equal(before.data(), before.data() + 64 * 64 * 4, flat.data()));
    // The record stands until unflatten.
    group->getChildAt(0)->setVisible(false);
    const Bitmap stale = snapshot(*stage);
    EXPECT_TRUE(std::equal(before.data(), before.data() + 64 * 64 * 4, stale.data()));
    group->unflatten();
    // With the record dropped, the hidden child is finally missing and the picture has to differ.
    const Bitmap fresh = snapshot(*stage);
    EXPECT_FALSE(std::equal(before.data(), before.data() + 64 * 64 * 4, fresh.data()));

    // A subtree that holds a clip is not recorded.
    auto withClip = std::make_shared<Sprite>();
    auto clip = std::make_shared<Sprite>();
    // The clipped sprite is empty: the clip alone is enough to make flatten() leave the group as
    // it was.
    clip->setClipRect(Rectangle(0, 0, 4, 4));
    withClip->addChild(clip);
    withClip->flatten();
    EXPECT_FALSE(withClip->isFlattened());
}

TEST(Render, QuadsMeetingAtAFractionCoverEachPixelOnce) {
    // Two pieces split a 20 x 20 stage at 10.5, across and down. Each adds 0x40 to black, so a
    // pixel covered twice shows 0x80 and one left out stays black.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<DisplayObject>(double w, double h)> piece;
    };
    const Case cases[] = {
        {"solid quads", [](double w, double h) { return std::make_shared<Quad>(w, h, 0x404040); }},
        {"quads of shaded corners", [](double w, double h) {
             auto q = std::make_shared<Quad>(w, h, 0x404040);
             // Only blue differs in this corner. The quad is no longer one flat colour, yet the
             // green value checked below stays 0x40.
             q->setVertexColor(3, 0x404041);
             return q;
         }},
        {"stretched images", [](double w, double h) {
             auto i = image(solid(4, 4, 0xFF404040), 0, 0);
             // Setting a size works through the scale: 10.5 points from 4 texels gives 2.625.
             i->setWidth(w), i->setHeight(h);
             return i;
         }},
        {"mirrored images", [](double w, double h) {
             auto i = image(solid(4, 4, 0xFF404040), 0, 0);
             i->setWidth(w), i->setHeight(h);
             // The pivot is the far corner in texture points. With the scales negated, texel edge
             // 4 lands on 0 and edge 0 on the full width, so the mirrored piece covers the same
             // rectangle. The size is set first, as the negation reads the scales it produced.
             i->setPivotX(4), i->setPivotY(4);
             i->setScaleX(-i->scaleX()), i->setScaleY(-i->scaleY());
             return i;
         }},
    };
    for (const Case& c : cases)
        for (const bool across : {true, false}) {
            auto stage = std::make_shared<Stage>(20, 20, 0x000000);
            // The pieces measure 10.5 and 9.5. The seam runs exactly through the centres of row or
            // column 10, so a rule that counts both edges in, or both out, fails there.
            for (const auto& [from, to] : {std::pair{0.0, 10.5}, std::pair{10.5, 20.0}}) {
                auto p = across ? c.piece(20, to - from) : c.piece(to - from, 20);
                auto holder = std::make_shared<Sprite>();
                holder->setPosition(across ? 0 : from, across ? from : 0);
                holder->setBlendMode(BlendMode::Add);
                holder->addChild(p);
                stage->addChild(holder);
            }
            const Bitmap b = snapshot(*stage);
            // Gathers the wrong pixels into one string, so a bad seam gives one failure with
            // coordinates, cut to 200 characters, rather than hundreds.
            std::string wrong;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    if ((b.pixel(x, y) & 0xFF00) != 0x4000)
                        wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            EXPECT_EQ(wrong.substr(0, 200), "") << c.what << (across ? ", split across" : ", split down");
        }
}
