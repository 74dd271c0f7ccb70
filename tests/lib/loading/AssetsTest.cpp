/*
 * Drives the asset cache through a scripted folder whose loads stay pending until a test settles
 * them, so that loading, unloading and purging can be interleaved at will. A load call asks the
 * folder for a full path with extension, the test settles the matching Deferred, and running the
 * virtual loop lets the value reach the cache, where the getters find it under the short name. The
 * later tests follow the lifetime of cached textures when they are replaced, unclaimed or purged.
 */
#include "lib/loading/Assets.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "lib/Err.h"
#include "lib/loading/BitmapData.h"
#include "lib/loading/TextureValue.h"
#include "lib/log/Log.h"
#include "lib/promise/CancellationError.h"
#include "lib/promise/Deferred.h"
#include "runtime/Loop.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureAtlas.h"

namespace lib::test {

namespace {

// Hands out one pending load per call; the test settles them.
class ScriptedFolder : public AssetFolder {
public:
    // Keyed by full path, oldest load first, so a test can settle a superseded load by index after
    // a newer one has begun.
    std::map<std::string, std::vector<Deferred>> loads;
    bool disposed = false;
    Promise load(const std::string& uri, const Ext&) override {
        loads[uri].emplace_back();
        return loads[uri].back().promise();
    }
    int count(const std::string& uri) { return static_cast<int>(loads[uri].size()); }
    // Needs an earlier load of this uri, because back() on an empty vector is undefined.
    const Deferred& last(const std::string& uri) { return loads[uri].back(); }
    void dispose() override { disposed = true; }
};

// The buffer has to match the size: 4 by 4 pixels at 4 bytes each make 64 bytes.
rt::Value pixels() { return rt::Value(std::make_shared<BitmapData>(4, 4, rt::Bytes(4 * 4 * 4, 255))); }

// Both regions fit in the 4 by 4 picture of pixels(). One name carries the .png suffix and the
// other does not, which covers both ways of finding a region.
const char* const ATLAS_XML =
    "<TextureAtlas imagePath=\"a.png\"><SubTexture name=\"star.png\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
    "<SubTexture name=\"moon\" x=\"2\" y=\"0\" width=\"2\" height=\"2\"/></TextureAtlas>";

// Exposes the subclass operations.
class TestAssets : public Assets {
public:
    using Assets::Assets;
    using Assets::cache;
    using Assets::getCache;
    using Assets::getCacheOrLoad;
};

// Reduces a promise to one comparable string. The cancel prefix keeps a cancellation distinct from
// an Err with the same message.
std::string reason(const Promise& p) {
    if (!p.rejected()) return p.completed() ? "<fulfilled>" : "<pending>";
    auto v = p.completionValue();
    if (auto e = v.as<Err>()) return e->message;
    if (auto c = v.as<CancellationError>()) return "cancel:" + c->message;
    return v.toString();
}

class AssetsTest : public ::testing::Test {
protected:
    // Traces outlive a single test, so without the reset a search could match text logged by an
    // earlier one.
    void SetUp() override { Log::resetForTests(); }
    // Drains leftover callbacks while the folder and the cache still exist.
    void TearDown() override { loop.runAll(); }

    // Takes the full path without extension. An atlas needs its picture and its XML, and both are
    // requested up front, so both Deferreds exist before either is resolved.
    void completeAtlas(const std::string& key) {
        folder->last(key + ".png").resolve(pixels());
        folder->last(key + ".xml").resolve(rt::Value(ATLAS_XML));
        loop.runUntilIdle();
    }

    // Declared first, so it is built before the folder and the cache and destroyed after them.
    rt::VirtualLoop loop;
    std::shared_ptr<ScriptedFolder> folder = std::make_shared<ScriptedFolder>();
    TestAssets assets{folder, "art"};
};

}  // namespace

TEST_F(AssetsTest, OneLoadPerNameSharedByEveryCaller) {
    Promise first = assets.loadAtlas("main", 1, "png");
    // This call comes while the first is pending: it gets the same promise and the folder sees no
    // second request.
    Promise second = assets.loadAtlas("main", 1, "png");
    EXPECT_EQ(first, second);
    EXPECT_EQ(folder->count("art/main.png"), 1);
    EXPECT_EQ(folder->count("art/main.xml"), 1);
    EXPECT_EQ(assets.getAtlas("main"), nullptr);

    completeAtlas("art/main");
    ASSERT_TRUE(first.resolved()) << reason(first);
    auto atlas = assets.getAtlas("main");
    ASSERT_NE(atlas, nullptr);
    // The promise is kept after it resolves, so a load of a cached name costs no request either.
    Promise later = assets.loadAtlas("main", 1, "png");
    EXPECT_EQ(later, first);
    EXPECT_EQ(folder->count("art/main.png"), 1);
}

TEST_F(AssetsTest, AtlasRegionByNameThenWithPngSuffix) {
    EXPECT_EQ(assets.getAltasTexture("main", "moon"), nullptr);
    assets.loadAtlas("main", 1, "png");
    completeAtlas("art/main");
    auto atlas = assets.getAtlas("main");
    EXPECT_EQ(assets.getAltasTexture("main", "moon"), atlas->getTexture("moon"));
    // No region is called star, so the lookup tries star.png; sun fails both ways and gives null.
    EXPECT_EQ(assets.getAltasTexture("main", "star"), atlas->getTexture("star.png"));
    EXPECT_EQ(assets.getAltasTexture("main", "sun"), nullptr);
}

TEST_F(AssetsTest, FailedLoadIsForgottenAndTheNextCallLoadsAgain) {
    struct Case {
        const char* what;
        rt::Value delivered;  // what the folder gives; undefined: the folder fails
    } cases[] = {
        {"folder failure", rt::Value()},
        {"not a picture", rt::Value("text")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Promise p = assets.loadTexture("bg", 1, "png");
        // In the second case the folder succeeds and turning the text into a texture fails. Both
        // failures must clear the name alike.
        if (c.delivered.isUndefined())
            folder->last("art/bg.png").reject(rt::Value(std::make_shared<Err>(Err::LOAD_FILE_MISSING, "x")));
        else
            folder->last("art/bg.png").resolve(c.delivered);
        loop.runUntilIdle();
        EXPECT_TRUE(p.rejected());
        EXPECT_EQ(assets.getTexture("bg"), nullptr);
        // Requests add up over the rounds, so the test compares a difference: 1 to 2 in the first
        // round, 3 to 4 in the second.
        const int before = folder->count("art/bg.png");
        Promise again = assets.loadTexture("bg", 1, "png");
        EXPECT_EQ(folder->count("art/bg.png"), before + 1);
        folder->last("art/bg.png").resolve(pixels());
        loop.runUntilIdle();
        ASSERT_TRUE(again.resolved()) << reason(again);
        EXPECT_NE(assets.getTexture("bg"), nullptr);
        // Without this the next round would get the kept promise, and no request would reach the
        // folder.
        assets.unloadTexture("bg");
    }
    EXPECT_NE(Log::traces().find("getCacheOrLoad: error"), std::string::npos);
}

TEST_F(AssetsTest, UnloadDuringLoadCancelsWaitersAndALaterLoadRunsAfresh) {
    Promise p = assets.loadTexture("bg", 1, "png");
    assets.unloadTexture("bg");
    loop.runUntilIdle();
    EXPECT_EQ(reason(p), "cancel:cancelled");

    // A new load of the name runs on its own; the cancelled one completing later is dropped.
    Promise fresh = assets.loadTexture("bg", 1, "png");
    EXPECT_EQ(folder->count("art/bg.png"), 2);
    // Settles the newer load while the cancelled one, at index 0, is still open.
    folder->loads["art/bg.png"][1].resolve(pixels());
    loop.runUntilIdle();
    auto texture = assets.getTexture("bg");
    ASSERT_NE(texture, nullptr);

    // The late value must neither replace nor dispose the texture that now holds the name.
    folder->loads["art/bg.png"][0].resolve(pixels());
    loop.runUntilIdle();
    EXPECT_EQ(assets.getTexture("bg"), texture);
    EXPECT_FALSE(texture->disposed());
}

TEST_F(AssetsTest, ValueOfACancelledLoadIsDisposedWhenItArrives) {
    Deferred pending;
    // Going through getCacheOrLoad directly lets the test supply the texture itself and keep a
    // handle on it to see it disposed.
    Promise p = assets.getCacheOrLoad("art/x", [&] { return pending.promise(); });
    assets.purge();
    auto late = rt::Texture::fromBitmap(rt::Bitmap(2, 2)).texture;
    pending.resolve(rt::Value(std::make_shared<TextureValue>(late)));
    loop.runUntilIdle();
    EXPECT_EQ(reason(p), "cancel:rebooting");
    EXPECT_TRUE(late->disposed());
    EXPECT_TRUE(assets.getCache("art/x").isUndefined());
}

TEST_F(AssetsTest, LateAtlasAfterUnloadIsDisposedNotCached) {
    Promise p = assets.loadAtlas("main", 1, "png");
    assets.unloadAtlas("main");
    auto image = pixels();
    // Both halves arrive after the unload; the promise stays cancelled and the name stays empty.
    folder->last("art/main.png").resolve(image);
    folder->last("art/main.xml").resolve(rt::Value(ATLAS_XML));
    loop.runUntilIdle();
    EXPECT_EQ(reason(p), "cancel:cancelled");
    EXPECT_EQ(assets.getAtlas("main"), nullptr);
}

TEST_F(AssetsTest, ReplacingAValueDisposesTheOldOne) {
    auto a = rt::Texture::fromBitmap(rt::Bitmap(2, 2)).texture;
    auto b = rt::Texture::fromBitmap(rt::Bitmap(2, 2)).texture;
    // cache takes the full key, while getTexture puts the folder prefix in front: t is looked up
    // as art/t.
    assets.cache("art/t", rt::Value(std::make_shared<TextureValue>(a)));
    assets.cache("art/t", rt::Value(std::make_shared<TextureValue>(b)));
    EXPECT_TRUE(a->disposed());
    EXPECT_EQ(assets.getTexture("t"), b);
    EXPECT_FALSE(b->disposed());
}

TEST_F(AssetsTest, LastUnclaimDisposesOnce) {
    assets.loadTexture("bg", 1, "png");
    folder->last("art/bg.png").resolve(pixels());
    loop.runUntilIdle();
    rt::Value value = assets.getCache("art/bg");
    auto texture = assets.getTexture("bg");
    // claim hands back the value it was given, so it can wrap an expression.
    EXPECT_TRUE(assets.claim(value).strictEquals(value));
    assets.claim(value);
    // Two claims less one release leaves one, so the texture stays alive and cached. The next
    // release reaches zero, which disposes it and drops its entry.
    assets.unclaim(value);
    EXPECT_FALSE(texture->disposed());
    EXPECT_EQ(assets.getTexture("bg"), texture);
    assets.unclaim(value);
    EXPECT_TRUE(texture->disposed());
    EXPECT_EQ(assets.getTexture("bg"), nullptr);
    assets.unclaim(value);  // gone: nothing happens
    // A value never claimed is not touched by unclaim.
    assets.loadTexture("other", 1, "png");
    folder->last("art/other.png").resolve(pixels());
    loop.runUntilIdle();
    assets.unclaim(assets.getCache("art/other"));
    EXPECT_NE(assets.getTexture("other"), nullptr);
}

TEST_F(AssetsTest, PurgeCancelsWithRebootingDisposesAndSettlesAfter30ms) {
    // With this flag the source pixels are cached as well, under the key with bitmap: in front,
    // and purge has to clear that entry too.
    assets.cacheTextureBitmapDatas = true;
    assets.loadTexture("bg", 1, "png");
    folder->last("art/bg.png").resolve(pixels());
    loop.runUntilIdle();
    auto texture = assets.getTexture("bg");
    ASSERT_FALSE(assets.getCache("bitmap:art/bg").isUndefined());
    // Left pending so that purge finds an open load to cancel.
    Promise open = assets.loadSound("click");
    EXPECT_EQ(folder->count("sounds/click.mp3"), 1);

    Promise purged = assets.purge();
    loop.runUntilIdle();
    EXPECT_EQ(reason(open), "cancel:rebooting");
    EXPECT_TRUE(texture->disposed());
    EXPECT_TRUE(assets.getCache("bitmap:art/bg").isUndefined());
    EXPECT_TRUE(folder->disposed);
    // Time is virtual, so the limit can be tested exactly: still open at 29 ms, settled at 30.
    loop.advance(29);
    EXPECT_FALSE(purged.completed());
    loop.advance(1);
    loop.runUntilIdle();
    ASSERT_TRUE(purged.resolved());
    EXPECT_TRUE(purged.completionValue().strictEquals(rt::Value(true)));
}

TEST_F(AssetsTest, FontWithoutRunningDisplayFailsAndIsForgotten) {
    Promise p = assets.loadFont("grid", 1, "png");
    // Both files arrive, so the failure comes from the step that builds the font, not from
    // loading.
    folder->last("art/fonts/grid.png").resolve(pixels());
    folder->last("art/fonts/grid.xml").resolve(rt::Value("<font/>"));
    loop.runUntilIdle();
    EXPECT_EQ(reason(p), Err::NOT_READY);
    assets.loadFont("grid", 1, "png");
    // The second request shows that the failed promise was not kept.
    EXPECT_EQ(folder->count("art/fonts/grid.png"), 2);
}

}  // namespace lib::test
