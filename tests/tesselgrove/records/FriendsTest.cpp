/*
 * Checks how a friend is filled from a social network map, from JSON and from AMF3, and that an
 * error message keeps and logs what it was given. The network's map uses keys such as uid and
 * is_app_user, while the serialised forms use id and isAppUser, so a friend is read by two
 * different routes. Numbers and text are converted to the type of the field on the way in.
 */
#include <gtest/gtest.h>

#include "lib/log/Log.h"
#include "lib/utils/JSONUtils.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"
#include "tesselgrove/model/ErrorMessage.h"
#include "tesselgrove/model/Friend.h"

namespace tesselgrove {
namespace {

TEST(Friend, FromASocialNetworkMap) {
    Friend f(rt::Value::object({{"uid", "1001"},
                                {"name", "Ada"},
                                {"is_app_user", true},
                                {"picture", "https://pictures.example/1001.png"},
                                {"lastLifeRequest", 1.7e12}}));
    EXPECT_EQ(f.id, "1001");
    EXPECT_EQ(f.name, "Ada");
    EXPECT_TRUE(f.isAppUser);
    EXPECT_EQ(f.picture, "https://pictures.example/1001.png");
    EXPECT_EQ(f.lastLifeRequest, 1.7e12);
    // This map says nothing about days, level or selection, so they keep their zero and false
    // defaults.
    EXPECT_EQ(f.days, 0u);
    EXPECT_EQ(f.level, 0u);
    EXPECT_FALSE(f.selected);
}

TEST(Friend, AppUserOnlyWhenTheMapSaysSo) {
    Friend sparse(rt::Value::object({{"uid", 42}}));
    EXPECT_FALSE(sparse.isAppUser);
    // A numeric uid is kept as text. An absent name becomes an empty text, whereas an absent
    // picture stays without a value.
    EXPECT_EQ(sparse.id, "42");
    EXPECT_EQ(sparse.name, "");
    EXPECT_FALSE(sparse.picture.has_value());
    EXPECT_EQ(sparse.lastLifeRequest, 0);

    Friend plain;
    // The default is the opposite of the map rule above: the map constructor has to clear the flag
    // when is_app_user is absent.
    EXPECT_TRUE(plain.isAppUser);
    EXPECT_FALSE(plain.id.has_value());
}

TEST(Friend, SerialisedFormAndBack) {
    auto f = std::make_shared<Friend>(rt::Value::object({{"uid", "7"}, {"name", "Bo"}, {"is_app_user", true}}));
    f->days = 3;
    f->level = 55;
    f->lastLifeRequest = 1000;
    // Set to true to show that the selection is left out of the JSON and is false again after
    // reading back.
    f->selected = true;
    rt::Value json = lib::JSONUtils::toJSON(rt::Value(f));
    EXPECT_EQ(json.toJSON(),
              R"({"id":"7","name":"Bo","isAppUser":true,"lastLifeRequest":1000,"picture":null,"days":3,"level":55})");
    // The JSON carries id instead of uid, so it is read into a default-built friend, not through
    // the map constructor.
    auto back = lib::JSONUtils::fromJSON(std::make_shared<Friend>(), json);
    EXPECT_EQ(lib::JSONUtils::toJSON(rt::Value(back)).toJSON(), json.toJSON());
    EXPECT_FALSE(back->selected);
}

TEST(Friend, TravelsInAMF3UnderItsAlias) {
    auto f = std::make_shared<Friend>(rt::Value::object({{"uid", "9"}, {"name", "Cy"}}));
    f->level = 12;
    std::string error;
    // The same object is put in twice because AMF3 writes a repeated object as a reference to the
    // first one.
    auto bytes = rt::Amf3Writer::encode(rt::Value::array({rt::Value(f), rt::Value(f)}), &error);
    ASSERT_TRUE(bytes) << error;
    auto decoded = rt::Amf3Reader::decode(*bytes, &error);
    ASSERT_TRUE(decoded) << error;
    auto back = (*decoded)[0].as<Friend>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, "9");
    EXPECT_EQ(back->name, "Cy");
    EXPECT_FALSE(back->isAppUser);
    EXPECT_EQ(back->level, 12u);
    // The second mention is the same object.
    EXPECT_EQ((*decoded)[1].as<Friend>(), back);

    // A server reply's typed object becomes a friend as well.
    rt::Value reply = rt::Value::object({{"__class", "Friend"}, {"id", 5}, {"days", "2"}, {"level", 30}});
    // The __class entry names the type to build. The number 5 becomes the text id, and the text
    // "2" becomes the number of days.
    auto fromServer = rt::Amf3Reader::decode(*rt::Amf3Writer::encode(reply))->as<Friend>();
    ASSERT_NE(fromServer, nullptr);
    EXPECT_EQ(fromServer->id, "5");
    EXPECT_EQ(fromServer->days, 2u);
    EXPECT_EQ(fromServer->level, 30u);
}

TEST(ErrorMessage, KeepsTypeAndDataAndLogsThem) {
    // The constructor writes the trace, so the level must be lowered before the message is built.
    // The setting is global and also holds for later tests in the same process.
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_DEBUG;
    ErrorMessage e(std::string(ErrorMessage::PAYMENT_FAILED), "declined-by-bank");
    EXPECT_EQ(e.type, "payment_failed");
    EXPECT_EQ(e.data.asString(), "declined-by-bank");
    EXPECT_NE(lib::Log::traces().find("payment_failed declined-by-bank"), std::string::npos);

    ErrorMessage bare(std::string(ErrorMessage::ITEM_UNKNOWN));
    EXPECT_TRUE(bare.data.isNull());
}

}  // namespace
}  // namespace tesselgrove
