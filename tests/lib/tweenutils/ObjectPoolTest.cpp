/*
 * Tests a pool that hands out the object given back last and makes a new one when it has none
 * left. Filling it ahead is a step after construction: one way makes the objects at once, the
 * other only counts them and makes each when it is handed out. Counting factory calls and
 * comparing pointers tells a reused object from a new one.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/utils/ObjectPool.h"

namespace {

struct Image {
    explicit Image(std::string texture = "") : texture(std::move(texture)) {}
    // The virtual destructor makes Image polymorphic, which the dynamic_pointer_cast to Star below
    // depends on.
    virtual ~Image() = default;
    std::string texture;
};
struct Star : Image {
    Star() : Image("star") {}
};

// A pool whose objects need what the subclass stores before the pre-fill runs.
class ImagePool : public lib::ObjectPool<Image> {
public:
    // The factory is null because createObject is overridden. The base is constructed before
    // texture_, so a pre-fill started in the base constructor would neither reach the override nor
    // find the texture.
    ImagePool(std::string texture, std::uint32_t size)
        : ObjectPool(nullptr, size), texture_(std::move(texture)) {}
    int made = 0;

protected:
    std::shared_ptr<Image> createObject() override {
        ++made;
        return std::make_shared<Image>(texture_);
    }

private:
    std::string texture_;
};

TEST(ObjectPool, PreFillsAndHandsOutTheLastObjectGivenBack) {
    int made = 0;
    auto pool = lib::ObjectPool<Image>::make(
        [&] {
            ++made;
            return std::make_shared<Image>();
        },
        3u);
    EXPECT_EQ(pool->length(), 3u);
    EXPECT_EQ(made, 3);
    // Three calls use up the pre-fill and the fourth has to call the factory. The results are
    // dropped at once, yet the length stays 0: an object returns only through giveObject.
    for (int i = 0; i < 4; ++i) pool->getObject();
    EXPECT_EQ(made, 4);  // one more than the pre-fill
    EXPECT_EQ(pool->length(), 0u);
    auto a = std::make_shared<Image>(), b = std::make_shared<Image>();
    pool->giveObject(a);
    pool->giveObject(b);
    EXPECT_EQ(pool->getObject(), b);
    EXPECT_EQ(pool->getObject(), a);
}

TEST(ObjectPool, PreFillRunsTheMostDerivedFactoryWithWhatTheSubclassStored) {
    // make constructs the subclass with these arguments first and pre-fills afterwards, so the
    // override runs three times with the texture in place.
    auto pool = lib::ObjectPool<Image>::make<ImagePool>("gem_red", 3u);
    EXPECT_EQ(pool->made, 3);
    EXPECT_EQ(pool->length(), 3u);
    EXPECT_EQ(pool->getObject()->texture, "gem_red");
}

TEST(ObjectPool, MakesObjectsOfTheGivenClass) {
    lib::ObjectPool<Image> pool(lib::ObjectPool<Image>::ofClass<Star>(), 2);
    // A pool built directly, without make, has to be pre-filled by its own call.
    pool.init();
    EXPECT_EQ(pool.length(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<Star>(pool.getObject()), nullptr);
}

TEST(ObjectPool, WithoutAConstructorFailsWithItsMessage) {
    lib::ObjectPool<Image> empty;
    try {
        empty.getObject();
        FAIL() << "no error";
    } catch (const rt::Thrown& t) {
        auto e = t.value.as<rt::Error>();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message, "No constructor for object pool");
    }
    // Here the pre-fill of one object already needs the factory, so the error comes from make
    // itself; the pool above failed only when asked for an object.
    EXPECT_THROW(lib::ObjectPool<Image>::make(nullptr, 1u), rt::Thrown);
}

// A pool pre-filled on demand hands out and counts as a pool pre-filled at once, and makes an object
// only when it hands out one that was never given back.
TEST(ObjectPool, PreFilledOnDemandHandsOutAsPreFilledAtOnce) {
    struct Run {
        std::unique_ptr<lib::ObjectPool<Image>> pool;
        int made = 0;
        std::vector<std::shared_ptr<Image>> out, givenBack;
        std::string seen;  // per hand-out: 'n' for an object never given back, else its give-back's place
    };
    Run atOnce, onDemand;
    for (Run* run : {&atOnce, &onDemand})
        run->pool = std::make_unique<lib::ObjectPool<Image>>(
            [run] {
                ++run->made;
                return std::make_shared<Image>();
            },
            3u);
    atOnce.pool->init();
    onDemand.pool->initOnDemand();
    EXPECT_EQ(atOnce.made, 3);
    EXPECT_EQ(onDemand.made, 0);

    // g: hand one out; b: give back the last one handed out and not given back.
    for (const char step : std::string("gbgggbbgggggbgg")) {
        for (Run* run : {&atOnce, &onDemand}) {
            if (step == 'b') {
                // back() needs a non-empty list, so the step string must not give back more
                // objects than are out at that point.
                run->givenBack.push_back(run->out.back());
                run->out.pop_back();
                run->pool->giveObject(run->givenBack.back());
                continue;
            }
            run->out.push_back(run->pool->getObject());
            const auto at = std::find(run->givenBack.begin(), run->givenBack.end(), run->out.back());
            // Pointers differ between the two runs, so an object is named by its place in
            // givenBack. These steps give n0nn21nnn3n: the first object comes straight back as 0,
            // and after two more give-backs number 2 is handed out before number 1.
            run->seen += at == run->givenBack.end() ? 'n' : static_cast<char>('0' + (at - run->givenBack.begin()));
        }
        EXPECT_EQ(onDemand.pool->length(), atOnce.pool->length()) << onDemand.seen;
    }
    EXPECT_EQ(onDemand.seen, atOnce.seen);
    const auto fresh = static_cast<int>(std::count(onDemand.seen.begin(), onDemand.seen.end(), 'n'));
    EXPECT_EQ(onDemand.made, fresh);
    // The steps hand out 7 fresh objects. The pool filled at once made 3 ahead and 4 later, the
    // other made all 7 when needed. The max covers step strings that use fewer than 3.
    EXPECT_EQ(atOnce.made, std::max(3, fresh));
    EXPECT_GT(fresh, 3) << "the steps should reach past the pre-fill";
}

TEST(ObjectPool, PreFilledOnDemandWithoutAConstructorFailsOnFirstUseAndKeepsItsLength) {
    lib::ObjectPool<Image> pool(nullptr, 2);
    pool.initOnDemand();
    EXPECT_EQ(pool.length(), 2u);
    EXPECT_THROW(pool.getObject(), rt::Thrown);
    // The length is read again after the throw: a hand-out that fails must not use up one of the
    // two objects still counted.
    EXPECT_EQ(pool.length(), 2u);
}

}  // namespace
