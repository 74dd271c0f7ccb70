/*
 * Checks the mapping between JSON values and registered class instances in both directions. The
 * first half declares small model classes and registers their properties, access modes and
 * annotations; the tests then write them with toJSON or fill them with fromJSON and compare values
 * and object identity. Writing follows the attribute list in a class's ToJSON annotation, while
 * reading follows the declared type of each registered property, so a property may be readable
 * without being written. Reading prefers to fill objects that already exist, which is why many
 * tests keep a pointer from before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/utils/JSONUtils.h"
#include "support/ValueEquality.h"

namespace jsontest {

// Shaped like the player's boosters.
class TBooster : public rt::Instance {
    RT_CLASS(TBooster, "jsontest.model")
    explicit TBooster(std::optional<std::string> type = std::nullopt, unsigned quantity = 0)
        : type(std::move(type)) {
        setQuantity(quantity);
    }
    std::optional<std::string> type;
    bool selected = false;
    unsigned minLevel = 0;
    unsigned quantity() const { return static_cast<unsigned>(quantity_); }
    // Stored as int and read back as unsigned, so a quantity of -1 comes out as 4294967295.
    void setQuantity(unsigned q) { quantity_ = static_cast<int>(q); }

private:
    int quantity_ = 0;
};

// Registered with no properties and no attribute list, so it is written as an empty object.
class TPlayer : public rt::Instance {
    RT_CLASS(TPlayer, "jsontest.model")
};

// Its boosters exist from construction, so reading has something to fill in place. The player is
// held weakly: the set does not keep it alive.
class TBoosterSet : public rt::Instance {
    RT_CLASS(TBoosterSet, "jsontest.model")
    std::shared_ptr<TBooster> moves = std::make_shared<TBooster>("moves");
    std::shared_ptr<TBooster> bomb = std::make_shared<TBooster>("bomb");
    std::shared_ptr<TBooster> fork = std::make_shared<TBooster>("fork");
    std::shared_ptr<TBooster> knife = std::make_shared<TBooster>("knife");
    std::shared_ptr<TBooster> duo = std::make_shared<TBooster>("duo");
    std::shared_ptr<TBooster> defuse = std::make_shared<TBooster>("defuse");
    std::shared_ptr<TBooster> sieve = std::make_shared<TBooster>("sieve");
    std::weak_ptr<TPlayer> player;
};

// Shaped like a level definition and its cells.
class TGridCell : public rt::Instance {
    RT_CLASS(TGridCell, "jsontest.model")
    bool drop = false;
    unsigned generator = 0;
    unsigned ice = 0;
    // Starts at -1 rather than 0, so a test can tell a coordinate that was not in the JSON from
    // one read as zero.
    int pX = -1;
    int pY = -1;
};

// Mixes a class sequence, plain sequences, a generic object and numbers, so one record exercises
// several conversions. moves and time start at -1, which is what remains when the JSON lacks them.
class TLevelData : public rt::Instance {
    RT_CLASS(TLevelData, "jsontest.model")
    std::string mission = "muffin";
    std::vector<std::shared_ptr<TGridCell>> gridCells;
    std::vector<std::string> gemsAvailable;
    double gemsPlates = 0;
    std::vector<unsigned> scores;
    rt::Value picks = rt::Value::null();
    unsigned iceCubes = 0;
    int moves = -1;
    double time = -1;
    // A positive iceCubes wins; otherwise the cells are summed, with empty cells counting as 0.
    // For cells [null, ice 1] and iceCubes 0 the result is 1.
    unsigned ice() const {
        if (iceCubes > 0) return iceCubes;
        unsigned sum = 0;
        for (const auto& c : gridCells) sum += c ? c->ice : 0;
        return sum;
    }
};

// Every conversion on one class.
class TAll : public rt::Instance {
    RT_CLASS(TAll, "jsontest.model")
    bool flag = false;
    // The numbers start at 7 and the text at "keep", so a conversion that yields 0 or null can be
    // told apart from a property that was not touched.
    int whole = 7;
    unsigned count = 7;
    double real = 7;
    std::optional<std::string> text = "keep";
    rt::Value generic = rt::Value::null();
    rt::Value loose;       // untyped
    rt::Value list;        // untyped array
    rt::Value annotated;   // untyped array, element class named by a class annotation
    rt::Value memberForm;  // untyped array, element class named on the member
    rt::Value wrongForm;   // class form with its arguments in the wrong places
    std::vector<std::shared_ptr<TGridCell>> cells;
    std::shared_ptr<TGridCell> cell;
    std::string written;
    std::string kind() const { return "all"; }
    void setWrite(const std::string& s) { written = s; }
};

// Base of two children that differ in one point: whether they carry an attribute list of their
// own.
class TParent : public rt::Instance {
    RT_CLASS(TParent, "jsontest.model")
    int a = 1, b = 2;
};
class TChild : public TParent {
    RT_CLASS(TChild, "jsontest.model")
    int c = 3;
};
class TSilentChild : public TParent {
    RT_CLASS(TSilentChild, "jsontest.model")
};
// Its attribute list names a property that is not registered, which must raise an error when
// written.
class TWrong : public rt::Instance {
    RT_CLASS(TWrong, "jsontest.model")
};
// Takes over both directions through its own toJSON and fromJSON methods, and keeps what it was
// given in seen.
class THooked : public rt::Instance {
    RT_CLASS(THooked, "jsontest.model")
    rt::Value seen;
};
// Has no default constructor, so the mapper cannot create one for a property of this type.
class TNoDefault : public rt::Instance {
    RT_CLASS(TNoDefault, "jsontest.model")
    explicit TNoDefault(int) {}
};
class THolder : public rt::Instance {
    RT_CLASS(THolder, "jsontest.model")
    std::shared_ptr<TNoDefault> item;
};

RT_DEFINE_CLASS(TBooster, rt::Instance) {
    // The list fixes both the choice and the order of the keys: type, quantity, selected, whatever
    // the order of registration. minLevel is registered but not listed, so it is not written.
    c.annotate("ToJSON", {{"attributes", "type,quantity,selected"}});
    c.variable("type", &TBooster::type);
    c.variable("selected", &TBooster::selected);
    c.accessor("quantity", &TBooster::quantity, &TBooster::setQuantity);
    c.variable("minLevel", &TBooster::minLevel);
}
RT_DEFINE_CLASS(TPlayer, rt::Instance) {}
RT_DEFINE_CLASS(TBoosterSet, rt::Instance) {
    // duo, defuse, sieve and player are registered below but left out here, so they do not appear
    // in the output.
    c.annotate("ToJSON", {{"attributes", "moves,bomb,fork,knife"}});
    c.variable("moves", &TBoosterSet::moves);
    c.variable("bomb", &TBoosterSet::bomb);
    c.variable("fork", &TBoosterSet::fork);
    c.variable("knife", &TBoosterSet::knife);
    c.variable("duo", &TBoosterSet::duo);
    c.variable("defuse", &TBoosterSet::defuse);
    c.variable("sieve", &TBoosterSet::sieve);
    c.variable("player", &TBoosterSet::player);
}
RT_DEFINE_CLASS(TGridCell, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "drop,generator,ice,pX,pY"}});
    RT_VARIABLE(drop);
    RT_VARIABLE(generator);
    RT_VARIABLE(ice);
    RT_VARIABLE(pX);
    RT_VARIABLE(pY);
}
RT_DEFINE_CLASS(TLevelData, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "mission,gridCells,scores,moves,time"}});
    RT_VARIABLE(mission);
    RT_VARIABLE(gridCells);
    RT_VARIABLE(gemsAvailable);
    RT_VARIABLE(gemsPlates);
    RT_VARIABLE(scores);
    // The member is a generic value, so its declared type has to be given by name; it decides how
    // a JSON value is converted on reading.
    RT_VARIABLE(picks, "Object");
    RT_VARIABLE(iceCubes);
    RT_VARIABLE(moves);
    RT_VARIABLE(time);
    // Registered for reading only, so an "ice" entry in a level record cannot overwrite the
    // computed sum.
    c.readonly("ice", &TLevelData::ice);
}
RT_DEFINE_CLASS(TAll, rt::Instance) {
    c.annotate("FromJSONArray", {{"attribute", "annotated"}, {"type", "jsontest.model::TGridCell"}});
    // The same two arguments as above in the opposite order. Here they do not take effect, and the
    // elements of wrongForm are copied without conversion.
    c.annotate("FromJSONArray", {{"type", "int"}, {"attribute", "wrongForm"}});
    c.variable("flag", &TAll::flag);
    c.variable("whole", &TAll::whole);
    c.variable("count", &TAll::count);
    c.variable("real", &TAll::real);
    c.variable("text", &TAll::text);
    c.variable("generic", &TAll::generic, "Object");
    c.variable("loose", &TAll::loose);
    c.variable("list", &TAll::list, "Array");
    c.variable("annotated", &TAll::annotated, "Array");
    // The annotation hangs on the member itself, so it needs the element type but no attribute
    // name.
    c.variable("memberForm", &TAll::memberForm, "Array").annotate("FromJSONArray", {{"type", "uint"}});
    c.variable("wrongForm", &TAll::wrongForm, "Array");
    c.variable("cells", &TAll::cells);
    c.variable("cell", &TAll::cell);
    c.readonly("kind", &TAll::kind);
    c.writeonly("write", &TAll::setWrite);
    // A method under a name that also appears as a JSON key in a test; reading must not treat it
    // as a property.
    c.method("act", [](TAll&, const rt::Args&) { return rt::Value(); });
}
RT_DEFINE_CLASS(TParent, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "a,b"}});
    c.variable("a", &TParent::a);
    c.variable("b", &TParent::b);
}
RT_DEFINE_CLASS(TChild, TParent) {
    // The three dots stand for the parent's list, so the keys become a, b, c.
    c.annotate("ToJSON", {{"attributes", "...,c"}});
    c.variable("c", &TChild::c);
}
// Without an annotation of its own it does not take over the parent's list, and it is written as
// an empty object.
RT_DEFINE_CLASS(TSilentChild, TParent) {}
RT_DEFINE_CLASS(TWrong, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "missing"}});
}
RT_DEFINE_CLASS(THooked, rt::Instance) {
    c.method("toJSON", [](THooked&, const rt::Args&) { return rt::Value("custom"); });
    // Stores the argument exactly as received, so the test can check that the hook gets the
    // caller's own tree.
    c.method("fromJSON", [](THooked& h, const rt::Args& args) {
        h.seen = args.at(0);
        return rt::Value();
    });
}
RT_DEFINE_CLASS(TNoDefault, rt::Instance) {}
RT_DEFINE_CLASS(THolder, rt::Instance) {
    c.variable("item", &THolder::item);
}

}  // namespace jsontest

namespace {

using lib::JSONUtils;
using namespace jsontest;

// Throws a standard exception and not rt::Thrown, so a typing mistake in a JSON literal passes
// through errorName and fails the test instead of looking like an expected error.
rt::Value parse(std::string_view text) {
    auto v = rt::Value::parseJSON(text);
    if (!v) throw std::runtime_error("bad JSON in test");
    return *v;
}

// Gives the name of the rt::Error that f throws, "?" for another thrown value and an empty string
// when nothing is thrown. Exceptions of other types pass through.
std::string errorName(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Thrown& t) {
        if (auto e = t.value.as<rt::Error>()) return e->name;
        return "?";
    }
    return "";
}

// duo and player are set on purpose although they are not listed: neither may show up in the keys.
// fork is listed and untouched, so it appears with its default values.
TEST(JSONUtilsBoosters, SetWritesItsListedBoostersOnly) {
    auto set = std::make_shared<TBoosterSet>();
    set->moves->setQuantity(2);
    set->bomb->setQuantity(1);
    set->bomb->selected = true;
    set->knife->setQuantity(3);
    set->duo->setQuantity(5);
    set->player = std::make_shared<TPlayer>();

    rt::Value json = JSONUtils::toJSON(set);
    EXPECT_EQ(json.asObject().keys(), (std::vector<std::string>{"moves", "bomb", "fork", "knife"}));
    EXPECT_EQ(json.toJSON(), R"({"moves":{"type":"moves","quantity":2,"selected":false},)"
                             R"("bomb":{"type":"bomb","quantity":1,"selected":true},)"
                             R"("fork":{"type":"fork","quantity":0,"selected":false},)"
                             R"("knife":{"type":"knife","quantity":3,"selected":false}})");
}

TEST(JSONUtilsBoosters, ReadingFillsTheConstructedBoostersInPlace) {
    auto source = std::make_shared<TBoosterSet>();
    source->bomb->setQuantity(1);
    source->bomb->selected = true;
    source->knife->setQuantity(3);
    rt::Value json = JSONUtils::toJSON(source);

    auto set = std::make_shared<TBoosterSet>();
    // Kept from before the read, to prove that the existing booster is filled and not replaced.
    // duo is not in the JSON and must keep its 4.
    auto bomb = set->bomb;
    set->duo->setQuantity(4);
    EXPECT_EQ(JSONUtils::fromJSON(set, json), set);
    EXPECT_EQ(set->bomb, bomb);
    EXPECT_EQ(bomb->quantity(), 1u);
    EXPECT_TRUE(bomb->selected);
    EXPECT_EQ(set->knife->quantity(), 3u);
    EXPECT_EQ(set->duo->quantity(), 4u);
    EXPECT_EQ(JSONUtils::toJSON(set), json);
}

// Selection becomes true only for the boolean true and the exact text "true"; "TRUE", 1 and "1"
// give false. Quantity takes the leading digits of a text, so "3 units" is 3, and null gives 0.
TEST(JSONUtilsBoosters, QuantityAndSelectionForms) {
    struct Case {
        const char* json;
        unsigned quantity;
        bool selected;
    };
    const Case cases[] = {
        {R"({"quantity":1,"selected":true})", 1, true},
        {R"({"quantity":1.0,"selected":"true"})", 1, true},
        {R"({"quantity":"1","selected":"TRUE"})", 1, false},
        {R"({"quantity":"3 units","selected":1})", 3, false},
        {R"({"quantity":-1,"selected":"1"})", 4294967295u, false},
        {R"({"quantity":null,"selected":null})", 0, false},
    };
    for (const auto& c : cases) {
        // Starts at 9 and selected, so the zero and false results must come from the JSON. type is
        // missing from the JSON and has to stay "bomb".
        auto b = std::make_shared<TBooster>("bomb", 9);
        b->selected = true;
        JSONUtils::fromJSON(b, parse(c.json));
        EXPECT_EQ(b->quantity(), c.quantity) << c.json;
        EXPECT_EQ(b->selected, c.selected) << c.json;
        EXPECT_EQ(b->type, "bomb") << c.json;
    }
}

// Values follow the declared type and not their JSON form: "25" becomes 25 and 4000.7 becomes
// 4000. The unknown key is ignored, and so is ice 99, since that property is read-only; ice()
// gives 1 from the second cell.
TEST(JSONUtilsLevels, LevelRecordIsConvertedByDeclaredTypes) {
    auto level = std::make_shared<TLevelData>();
    level->scores = {1, 2, 3};  // copied earlier from the level list; must not be doubled
    JSONUtils::fromJSON(level, parse(R"({"mission":"muffin","moves":"25","scores":[1000,"2500",4000.7],
        "gridCells":[null,{"ice":1,"drop":"true"}],"ice":99,"unknown":1,"picks":{"red":[3]}})"));
    EXPECT_EQ(level->mission, "muffin");
    EXPECT_EQ(level->moves, 25);
    EXPECT_EQ(level->scores, (std::vector<unsigned>{1000, 2500, 4000}));
    ASSERT_EQ(level->gridCells.size(), 2u);
    EXPECT_EQ(level->gridCells[0], nullptr);
    ASSERT_TRUE(level->gridCells[1]);
    EXPECT_EQ(level->gridCells[1]->ice, 1u);
    EXPECT_TRUE(level->gridCells[1]->drop);
    EXPECT_EQ(level->gridCells[1]->pX, -1);
    EXPECT_EQ(level->time, -1);
    EXPECT_EQ(level->ice(), 1u);
    EXPECT_EQ(level->picks.toJSON(), R"({"red":[3]})");
}

// A null entry keeps its place as an empty pointer, so cell indices still match the level layout,
// and it is written back as null. The number 7 becomes the text "7" in a string sequence.
TEST(JSONUtilsLevels, ClassSequenceKeepsHolesAndIndices) {
    auto level = std::make_shared<TLevelData>();
    JSONUtils::fromJSON(level,
                        parse(R"({"gridCells":[{"ice":1},null,{"ice":3}],"gemsAvailable":["red",7]})"));
    ASSERT_EQ(level->gridCells.size(), 3u);
    EXPECT_EQ(level->gridCells[0]->ice, 1u);
    EXPECT_EQ(level->gridCells[1], nullptr);
    EXPECT_EQ(level->gridCells[2]->ice, 3u);
    EXPECT_EQ(level->gemsAvailable, (std::vector<std::string>{"red", "7"}));
    EXPECT_EQ(JSONUtils::toJSON(level).get("gridCells").toJSON(),
              R"([{"drop":false,"generator":0,"ice":1,"pX":-1,"pY":-1},null,)"
              R"({"drop":false,"generator":0,"ice":3,"pX":-1,"pY":-1}])");
}

// Keys are read from 0 upwards until a false value: 10, then "20" as 20, then the 0 at key 2 ends
// the list, so 40 is not reached. A null in place of the list empties the sequence.
TEST(JSONUtilsLevels, NumericKeyedObjectIsReadAsAListUpToItsFirstEmptyEntry) {
    auto level = std::make_shared<TLevelData>();
    JSONUtils::fromJSON(level,
                        parse(R"({"scores":{"0":10,"1":"20","2":0,"3":40},"gridCells":{"0":{"ice":2}}})"));
    EXPECT_EQ(level->scores, (std::vector<unsigned>{10, 20}));
    ASSERT_EQ(level->gridCells.size(), 1u);
    EXPECT_EQ(level->gridCells[0]->ice, 2u);
    JSONUtils::fromJSON(level, parse(R"({"scores":null})"));
    EXPECT_TRUE(level->scores.empty());
}

// Unlike null, which empties a sequence, these values raise an error, and that includes false.
TEST(JSONUtilsLevels, SequenceFromATextOrNumberIsATypeError) {
    for (const char* json : {R"({"scores":"1,2"})", R"({"scores":5})", R"({"scores":false})"}) {
        auto level = std::make_shared<TLevelData>();
        EXPECT_EQ(errorName([&] { JSONUtils::fromJSON(level, parse(json)); }), "TypeError") << json;
    }
}

TEST(JSONUtilsWrite, FalseValuesAndPlainValuesAreReturnedAsTheyAre) {
    const rt::Value same[] = {rt::Value::null(), rt::Value(), false, 0, "", true, 4.5, "text"};
    for (const auto& v : same) EXPECT_TRUE(JSONUtils::toJSON(v).strictEquals(v)) << v.toString();
    // NaN is not equal to itself, so it cannot be part of the strictEquals loop above.
    EXPECT_TRUE(std::isnan(JSONUtils::toJSON(std::numeric_limits<double>::quiet_NaN()).asNumber()));
    EXPECT_TRUE(JSONUtils::toJSON(std::shared_ptr<TBooster>()).isNull());
}

TEST(JSONUtilsWrite, SequencesAndGenericObjectsAreCopied) {
    auto level = std::make_shared<TLevelData>();
    EXPECT_EQ(JSONUtils::toJSON(level).get("gridCells").toJSON(), "[]");

    rt::Value actions = rt::Value::array({rt::Value::object({{"a", 1}}), rt::Value::object({{"b", 2}})});
    rt::Value copy = JSONUtils::toJSON(actions);
    EXPECT_EQ(copy, actions);
    // Equal content is not enough here: the elements must be different objects from those in the
    // source.
    EXPECT_NE(copy[0].identity(), actions[0].identity());

    // The length key is ordinary data and must not make the object pass for a list. Changing the
    // deepest parts of the copy then shows that nothing in it is shared with the source.
    rt::Value source = parse(R"({"n":{"deep":[1,{"x":1}]},"s":"t","length":1})");
    rt::Value out = JSONUtils::toJSON(source);
    EXPECT_EQ(out, source);
    out["n"]["deep"][1].set("x", 2);
    out["n"]["deep"].push(3);
    EXPECT_EQ(source.toJSON(), R"({"n":{"deep":[1,{"x":1}]},"s":"t","length":1})");
}

// Without an attribute list, a class is written as an empty object, not as everything it has
// registered. A listed name that is not registered raises a ReferenceError.
TEST(JSONUtilsWrite, AttributeListsAndTheirInheritance) {
    EXPECT_EQ(JSONUtils::toJSON(std::make_shared<TChild>()).toJSON(), R"({"a":1,"b":2,"c":3})");
    EXPECT_EQ(JSONUtils::toJSON(std::make_shared<TSilentChild>()).toJSON(), "{}");
    EXPECT_EQ(JSONUtils::toJSON(std::make_shared<TPlayer>()).toJSON(), "{}");
    EXPECT_EQ(JSONUtils::toJSON(std::make_shared<rt::Error>("x")).toJSON(), "{}");
    EXPECT_EQ(errorName([] { JSONUtils::toJSON(std::make_shared<TWrong>()); }), "ReferenceError");
}

// The value returned by the hook becomes the result as it stands, and the reading hook gets the
// very same tree object, not a copy.
TEST(JSONUtilsHooks, OwnToJSONAndFromJSONTakeOver) {
    auto h = std::make_shared<THooked>();
    EXPECT_EQ(JSONUtils::toJSON(h).asString(), "custom");
    rt::Value tree = rt::Value::object({{"k", 1}});
    JSONUtils::fromJSON(h, tree);
    EXPECT_TRUE(h->seen.strictEquals(tree));
}

// A null tree leaves the target as it was and returns it. A null target returns null, and no
// object is created in its place.
TEST(JSONUtilsRead, NothingToReadOrNothingToFill) {
    auto all = std::make_shared<TAll>();
    EXPECT_EQ(JSONUtils::fromJSON(all, rt::Value::null()), all);
    EXPECT_EQ(all->whole, 7);
    EXPECT_EQ(JSONUtils::fromJSON(std::shared_ptr<TAll>(), parse(R"({"whole":1})")), nullptr);
    EXPECT_TRUE(JSONUtils::fromJSON(rt::Value::null(), parse(R"({"whole":1})")).isNull());
}

// The read-only property, the method and the key with different capitals are skipped without an
// error, while the write-only property receives its value.
TEST(JSONUtilsRead, AccessModesDecideWhatIsSet) {
    auto all = std::make_shared<TAll>();
    JSONUtils::fromJSON(all, parse(R"({"kind":"x","act":1,"Whole":1,"write":"w"})"));
    EXPECT_EQ(all->kind(), "all");
    EXPECT_EQ(all->whole, 7);
    EXPECT_EQ(all->written, "w");
}

TEST(JSONUtilsRead, PlainConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* json;  // the value given to "whole", "count", "real" and "text"
        int whole;
        unsigned count;
        double real;
        std::optional<std::string> text;
    };
    // The integers come out as if parsed from the text of the value. 1e21 has the text "1e+21", so
    // parsing stops at the e and gives 1. 4294967297 is 2^32 + 1 and wraps to 1, and -3 read as
    // unsigned is 2^32 - 3 = 4294967293. The real number accepts a fraction and an exponent but no
    // hexadecimal, so "0x1F" gives 31 for the integers and 0 for it.
    const Case cases[] = {
        {"12.9", 12, 12, 12.9, "12.9"},
        {"-3.5", -3, 4294967293u, -3.5, "-3.5"},
        {R"("  42px")", 42, 42, 42, "  42px"},
        {R"("0x1F")", 31, 31, 0, "0x1F"},
        {R"("4.5e2abc")", 4, 4, 450, "4.5e2abc"},
        {R"("-.5")", 0, 0, -0.5, "-.5"},
        {"4294967297", 1, 1, 4294967297.0, "4294967297"},
        {"1e21", 1, 1, 1e21, "1e+21"},
        {"null", 0, 0, nan, std::nullopt},
        {"true", 0, 0, nan, "true"},
        {R"("")", 0, 0, nan, ""},
        {R"("word")", 0, 0, nan, "word"},
        {R"([5,6])", 5, 5, 5, "5,6"},
        {R"({"a":1})", 0, 0, nan, "[object Object]"},
    };
    for (const auto& c : cases) {
        auto all = std::make_shared<TAll>();
        std::string v = c.json;
        // The same literal goes into four properties of different types, so each row compares the
        // conversions side by side.
        JSONUtils::fromJSON(all, parse(R"({"whole":)" + v + R"(,"count":)" + v + R"(,"real":)" + v +
                                       R"(,"text":)" + v + "}"));
        EXPECT_EQ(all->whole, c.whole) << v;
        EXPECT_EQ(all->count, c.count) << v;
        // NaN differs from itself, so it needs its own check.
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(all->real)) << v;
        else
            EXPECT_DOUBLE_EQ(all->real, c.real) << v;
        EXPECT_EQ(all->text, c.text) << v;
    }
}

// A list is stored as an object with its indices as keys. The true values 5 and true have no
// entries to copy and become an empty object, while null and 0 are stored unchanged.
TEST(JSONUtilsRead, GenericObjectsAreDeepCopies) {
    struct Case {
        const char* json;
        const char* stored;
    };
    const Case cases[] = {
        {R"({"a":{"b":1}})", R"({"a":{"b":1}})"},
        {R"(["x",{"y":1}])", R"({"0":"x","1":{"y":1}})"},
        {"5", "{}"},
        {"true", "{}"},
        {"null", "null"},
        {"0", "0"},
    };
    for (const auto& c : cases) {
        auto all = std::make_shared<TAll>();
        rt::Value tree = parse(std::string(R"({"generic":)") + c.json + "}");
        JSONUtils::fromJSON(all, tree);
        EXPECT_EQ(all->generic.toJSON(), c.stored) << c.json;
        if (all->generic.isObject() && tree.get("generic").isObject()) {
            // The nested object must be a separate one, so a later change to the property does not
            // reach the parsed tree.
            EXPECT_NE(all->generic.get("a").identity(), tree.get("generic").get("a").identity());
        }
    }
}

// A null neither creates a cell nor clears one that exists. An object creates the cell when the
// property is empty and fills it otherwise: after the second read ice is still 2 from the first,
// and pX is 4.
TEST(JSONUtilsRead, ClassPropertiesAreFilledInPlaceOrMadeForTrueValues) {
    auto all = std::make_shared<TAll>();
    JSONUtils::fromJSON(all, parse(R"({"cell":null})"));
    EXPECT_EQ(all->cell, nullptr);
    JSONUtils::fromJSON(all, parse(R"({"cell":{"ice":2}})"));
    ASSERT_TRUE(all->cell);
    auto cell = all->cell;
    JSONUtils::fromJSON(all, parse(R"({"cell":{"pX":4}})"));
    EXPECT_EQ(all->cell, cell);
    EXPECT_EQ(cell->ice, 2u);
    EXPECT_EQ(cell->pX, 4);
    JSONUtils::fromJSON(all, parse(R"({"cell":null})"));
    EXPECT_EQ(all->cell, cell);

    auto holder = std::make_shared<THolder>();
    // The item would have to be created first, which its class does not allow without an argument.
    EXPECT_EQ(errorName([&] { JSONUtils::fromJSON(holder, parse(R"({"item":{}})")); }), "TypeError");
}

// Both annotation forms convert elements: annotated gets a TGridCell and keeps its null, and
// memberForm turns "7" into 7 and -1 into 4294967295. list has no annotation, so its elements are
// copied with their own types.
TEST(JSONUtilsRead, ElementClassesFromAnnotations) {
    auto all = std::make_shared<TAll>();
    JSONUtils::fromJSON(all, parse(R"({"annotated":[{"ice":5},null],"memberForm":["7",-1],
        "wrongForm":["7",{"a":1}],"list":[1,null,0,{"k":"v"}]})"));
    ASSERT_EQ(all->annotated.size(), 2u);
    auto cell = all->annotated[0].as<TGridCell>();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->ice, 5u);
    EXPECT_TRUE(all->annotated[1].isNull());
    EXPECT_EQ(all->memberForm.toJSON(), "[7,4294967295]");
    EXPECT_EQ(all->wrongForm.toJSON(), R"(["7",{"a":1}])");  // copied unconverted
    EXPECT_EQ(all->list.toJSON(), R"([1,null,0,{"k":"v"}])");

    // An array the property already holds is emptied and refilled in place.
    rt::Value held = all->list;
    JSONUtils::fromJSON(all, parse(R"({"list":[2]})"));
    EXPECT_EQ(all->list.identity(), held.identity());
    EXPECT_EQ(held.toJSON(), "[2]");
}

// An empty untyped property ignores a false value such as 0 and stays undefined, but takes a deep
// copy of an object. Once it holds a class instance, that instance is filled in place.
TEST(JSONUtilsRead, UntypedPropertiesFillWhatTheyHoldOrTakeACopy) {
    auto all = std::make_shared<TAll>();
    JSONUtils::fromJSON(all, parse(R"({"loose":0})"));
    EXPECT_TRUE(all->loose.isUndefined());
    rt::Value tree = parse(R"({"loose":{"a":[1]}})");
    JSONUtils::fromJSON(all, tree);
    EXPECT_EQ(all->loose.toJSON(), R"({"a":[1]})");
    EXPECT_NE(all->loose.identity(), tree.get("loose").identity());

    auto cell = std::make_shared<TGridCell>();
    all->loose = rt::Value(cell);
    JSONUtils::fromJSON(all, parse(R"({"loose":{"ice":3}})"));
    EXPECT_EQ(all->loose.as<TGridCell>(), cell);
    EXPECT_EQ(cell->ice, 3u);
}

// The provider is asked even when the property already holds an object, and its result replaces
// that object; the existing cell is passed as current. For a sequence entry current is empty. The
// null entry needs no object, so there are two calls and not three.
TEST(JSONUtilsRead, ProviderMakesClassValuesAndSequenceEntries) {
    struct Call {
        std::string type;
        std::string value;
        bool currentNull;
    };
    std::vector<Call> calls;
    // Returned from both calls, so the cell and the first list entry must end up as the same
    // object.
    auto made = std::make_shared<TGridCell>();
    JSONUtils::Provider provider = [&](const rt::ClassInfo& type, const rt::Value& value,
                                       const rt::Value& current) {
        calls.push_back({type.qualifiedName, value.toJSON(), current.isNullish()});
        return rt::Value(made);
    };
    auto all = std::make_shared<TAll>();
    all->cell = std::make_shared<TGridCell>();
    JSONUtils::fromJSON(all, parse(R"({"cell":{"ice":1},"cells":[{"ice":2},null]})"), provider);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].type, "jsontest.model::TGridCell");
    EXPECT_EQ(calls[0].value, R"({"ice":1})");
    EXPECT_FALSE(calls[0].currentNull);
    EXPECT_EQ(calls[1].value, R"({"ice":2})");
    EXPECT_TRUE(calls[1].currentNull);
    EXPECT_EQ(all->cell, made);
    ASSERT_EQ(all->cells.size(), 2u);
    EXPECT_EQ(all->cells[0], made);
    EXPECT_EQ(all->cells[1], nullptr);
    EXPECT_EQ(made->ice, 0u);  // the provider's object is not filled by the mapper
}

// The old contents are removed before the new ones are added, so the three nines are gone and null
// leaves an empty array. With a list type as the element type, each entry becomes a list of its
// own: ["1",2.5] gives [1,2] and null gives an empty list.
TEST(JSONUtilsRead, FromJSONArrayRefillsAnArray) {
    rt::Value target = rt::Value::array({9, 9, 9});
    JSONUtils::fromJSONArray(target, *rt::lookupClass("Boolean"), parse(R"([true,"true",1,null])"));
    EXPECT_EQ(target.toJSON(), "[true,true,false,false]");
    JSONUtils::fromJSONArray(target, *rt::lookupClass("String"), rt::Value::null());
    EXPECT_EQ(target.size(), 0u);
    JSONUtils::fromJSONArray(target, *rt::lookupClass("Vector.<int>"), parse(R"([["1",2.5],null])"));
    EXPECT_EQ(target.toJSON(), "[[1,2],[]]");
}

}  // namespace
