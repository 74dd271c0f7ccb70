#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lib/utils/ObjectPool.h"

namespace {

struct Image {
    explicit Image(std::string texture = "") : texture(std::move(texture)) {}
    virtual ~Image() = default;
    std::string texture;
};
struct Star : Image {
    Star() : Image("star") {}
};

// A pool whose objects need what the subclass stores before the pre-fill runs.
class ImagePool : public lib::ObjectPool<Image> {
public:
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
    auto pool = lib::ObjectPool<Image>::make<ImagePool>("gem_red", 3u);
    EXPECT_EQ(pool->made, 3);
    EXPECT_EQ(pool->length(), 3u);
    EXPECT_EQ(pool->getObject()->texture, "gem_red");
}

TEST(ObjectPool, MakesObjectsOfTheGivenClass) {
    lib::ObjectPool<Image> pool(lib::ObjectPool<Image>::ofClass<Star>(), 2);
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
    EXPECT_THROW(lib::ObjectPool<Image>::make(nullptr, 1u), rt::Thrown);
}

}  // namespace
