/*
 * Checks the run-time class descriptions that stand in for reflection. Sample classes declare
 * themselves with RT_CLASS and list their members in RT_DEFINE_CLASS blocks; the tests then find
 * those descriptions by type or by qualified name and read, write, call and create through them.
 * Values cross that border as rt::Value, so much of the checking concerns how they convert to the
 * C++ type of a field. The registry is shared by the whole program, which is why the samples live
 * in a package of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/ClassInfo.h"
#include "support/ValueEquality.h"

namespace regtest {

// The element and reference type for Shape, used to check fields that hold other registered
// objects.
class Part : public rt::Instance {
    RT_CLASS(Part, "regtest.model")
    std::string label = "part";
};

// Has one field for each kind of type the binding must map, plus accessors of each access level.
// The registration below decides what is visible, not this declaration.
class Shape : public rt::Instance {
    RT_CLASS(Shape, "regtest.model")
    static int COUNT;
    // Being constant, it must come out as read-only although it is registered just like COUNT.
    static constexpr int LIMIT = 9;

    int x = 0;
    unsigned size = 0;
    double weight = 1.5;
    bool visible = true;
    std::string name;
    // An empty optional stands for null, which a plain std::string could not express.
    std::optional<std::string> tag;
    rt::Value extra;
    std::vector<int> points;
    std::vector<std::shared_ptr<Part>> parts;
    std::shared_ptr<Part> main;

    unsigned area() const { return area_; }
    void setArea(unsigned a) { area_ = a; }
    std::string kind() const { return "shape"; }
    void setSecret(const std::string& s) { secret = s; }
    std::string secret;

private:
    unsigned area_ = 0;
};
int Shape::COUNT = 0;

// Its kind() hides the one in Shape and does not override it, since neither is virtual. The class
// therefore has to register its own getter for the name.
class Square : public Shape {
    RT_CLASS(Square, "regtest.model")
    double side = 2;
    std::string kind() const { return "square"; }
};

// Has no constructor without arguments, so it can be described but not created through its
// description.
class NoDefault : public rt::Instance {
    RT_CLASS(NoDefault, "regtest.model")
    explicit NoDefault(int v) : v(v) {}
    int v;
};

RT_DEFINE_CLASS(Part, rt::Instance) {
    c.variable("label", &Part::label);
}

RT_DEFINE_CLASS(Shape, rt::Instance) {
    // Annotation arguments are plain text: "x,size" stays one string here and is not split into
    // names.
    c.annotate("ToJSON", {{"attributes", "x,size"}});
    c.annotate("Other");
    c.variable("x", &Shape::x);
    c.variable("size", &Shape::size);
    c.variable("weight", &Shape::weight);
    c.variable("visible", &Shape::visible);
    c.variable("name", &Shape::name);
    c.variable("tag", &Shape::tag);
    // The type name is given by hand because an rt::Value field does not say what it holds.
    c.variable("extra", &Shape::extra, "Object");
    // This annotation belongs to the member just added, unlike those above, which belong to the
    // class.
    c.variable("points", &Shape::points).annotate("FromJSONArray", {{"type", "int"}});
    c.variable("parts", &Shape::parts);
    c.variable("main", &Shape::main);
    c.accessor("area", &Shape::area, &Shape::setArea);
    c.readonly("kind", &Shape::kind);
    c.writeonly("secret", &Shape::setSecret);
    // The arguments arrive as a list of any length, so the function itself must cope with an empty
    // one.
    c.method("describe", [](Shape& s, const rt::Args& args) {
        return rt::Value(s.name + (args.empty() ? "" : args[0].toString()));
    });
    // The tests address the statics by position, COUNT at 0 and LIMIT at 1, so this order matters.
    c.staticVariable("COUNT", &Shape::COUNT);
    c.staticVariable("LIMIT", &Shape::LIMIT);
}

RT_DEFINE_CLASS(Square, Shape) {
    c.variable("side", &Square::side);
    // Repeats a name of the base class on purpose, to test that the entry is replaced and not
    // added twice.
    c.readonly("kind", &Square::kind);
}

RT_DEFINE_CLASS(NoDefault, rt::Instance) {
    c.variable("v", &NoDefault::v);
}

}  // namespace regtest

namespace {

using regtest::Shape;
using regtest::Square;

// Throws on an unknown name, so a mistyped member fails its test with a message instead of
// dereferencing null. The reference points into the class description.
const rt::MemberInfo& member(const rt::ClassInfo& c, std::string_view name) {
    const rt::MemberInfo* m = c.findMember(name);
    if (!m) throw std::runtime_error("no member " + std::string(name));
    return *m;
}

TEST(ClassInfo, NamesPackageBaseAndLookup) {
    const rt::ClassInfo& shape = Shape::staticClassInfo();
    EXPECT_EQ(shape.qualifiedName, "regtest.model::Shape");
    EXPECT_EQ(shape.name, "Shape");
    EXPECT_EQ(shape.package, "regtest.model");
    EXPECT_EQ(shape.base, &rt::rootClass());
    // Descriptions are compared by address: looking up the name must give the very object the type
    // returns.
    EXPECT_EQ(rt::lookupClass("regtest.model::Shape"), &shape);
    EXPECT_EQ(rt::lookupClass("regtest.model::Square")->base, &shape);
    EXPECT_EQ(rt::lookupClass("regtest.model::Nothing"), nullptr);
    EXPECT_EQ(rt::rootClass().base, nullptr);
    // The list starts at the nearest base, leaves out the class itself and ends at the root, which
    // is called "Object".
    EXPECT_EQ(Square::staticClassInfo().baseNames(),
              (std::vector<std::string>{"regtest.model::Shape", "Object"}));
    EXPECT_TRUE(Square::staticClassInfo().isSubclassOf(shape));
    EXPECT_FALSE(shape.isSubclassOf(Square::staticClassInfo()));

    auto sq = std::make_shared<Square>();
    EXPECT_EQ(sq->classInfo(), &Square::staticClassInfo());
    EXPECT_EQ(rt::classOf(rt::Value(sq)), &Square::staticClassInfo());
    EXPECT_EQ(rt::classOf(rt::Value::object())->qualifiedName, "Object");
    EXPECT_EQ(rt::classOf(rt::Value(3))->kind, rt::TypeKind::Number);
    // An object value can lack a class description, so callers of classOf must be ready for null.
    EXPECT_EQ(rt::classOf(rt::Value(std::make_shared<rt::Error>("x"))), nullptr);

    try {
        rt::requireClass("regtest.model::Nothing");
        // Reached only if nothing was thrown; without it a silent return would pass.
        FAIL() << "no error";
    } catch (const rt::Thrown& t) {
        auto err = t.value.as<rt::Error>();
        ASSERT_TRUE(err);
        EXPECT_EQ(err->name, "ReferenceError");
    }
}

TEST(ClassInfo, BuiltinAndVectorTypesAreNamed) {
    const std::pair<const char*, rt::TypeKind> builtins[] = {
        {"int", rt::TypeKind::Int},       {"uint", rt::TypeKind::Uint},
        {"Number", rt::TypeKind::Number}, {"Boolean", rt::TypeKind::Boolean},
        {"String", rt::TypeKind::String}, {"Array", rt::TypeKind::Array},
        {"Object", rt::TypeKind::Object},
    };
    for (const auto& [name, kind] : builtins) {
        const rt::ClassInfo* c = rt::lookupClass(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->kind, kind) << name;
    }
    const rt::ClassInfo* v = rt::lookupClass("Vector.<regtest.model::Part>");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->kind, rt::TypeKind::Vector);
    EXPECT_EQ(v->element, &regtest::Part::staticClassInfo());
    // Asking again must give the same object, so vector types can be compared by address like the
    // others.
    EXPECT_EQ(rt::lookupClass("Vector.<regtest.model::Part>"), v);
    EXPECT_EQ(rt::lookupClass("Vector.<uint>")->element->kind, rt::TypeKind::Uint);
    // Names nest, so the inner vector has to be resolved before the outer one.
    EXPECT_EQ(rt::lookupClass("Vector.<Vector.<int>>")->element->element->kind, rt::TypeKind::Int);
    // An untyped vector is a valid type with a null element, which differs from an unknown element
    // type, where the lookup itself gives null.
    EXPECT_EQ(rt::lookupClass("Vector.<*>")->element, nullptr);
    for (const char* bad : {"Vector.<nope>", "Vector.<>", "Vector.<int", "Vector."})
        EXPECT_EQ(rt::lookupClass(bad), nullptr) << bad;
}

TEST(ClassInfo, MembersCarryKindTypeAccessAndAnnotations) {
    const rt::ClassInfo& shape = Shape::staticClassInfo();
    struct Case {
        const char* name;
        rt::MemberKind kind;
        const char* type;
        rt::Access access;
    };
    const Case cases[] = {
        {"x", rt::MemberKind::Variable, "int", rt::Access::ReadWrite},
        {"size", rt::MemberKind::Variable, "uint", rt::Access::ReadWrite},
        {"weight", rt::MemberKind::Variable, "Number", rt::Access::ReadWrite},
        {"visible", rt::MemberKind::Variable, "Boolean", rt::Access::ReadWrite},
        {"name", rt::MemberKind::Variable, "String", rt::Access::ReadWrite},
        {"tag", rt::MemberKind::Variable, "String", rt::Access::ReadWrite},
        {"extra", rt::MemberKind::Variable, "Object", rt::Access::ReadWrite},
        {"points", rt::MemberKind::Variable, "Vector.<int>", rt::Access::ReadWrite},
        {"parts", rt::MemberKind::Variable, "Vector.<regtest.model::Part>", rt::Access::ReadWrite},
        {"main", rt::MemberKind::Variable, "regtest.model::Part", rt::Access::ReadWrite},
        {"area", rt::MemberKind::Accessor, "uint", rt::Access::ReadWrite},
        {"kind", rt::MemberKind::Accessor, "String", rt::Access::ReadOnly},
        {"secret", rt::MemberKind::Accessor, "String", rt::Access::WriteOnly},
        {"describe", rt::MemberKind::Method, "", rt::Access::ReadOnly},
    };
    for (const auto& c : cases) {
        const rt::MemberInfo& m = member(shape, c.name);
        EXPECT_EQ(m.kind, c.kind) << c.name;
        EXPECT_EQ(m.type, c.type) << c.name;
        EXPECT_EQ(m.access, c.access) << c.name;
    }
    // The link to the element class is a function, not a finished description. Comparing the
    // function's address does not call it.
    EXPECT_EQ(member(shape, "parts").classRef, &regtest::Part::staticClassInfo);
    ASSERT_EQ(shape.annotations.size(), 2u);
    EXPECT_EQ(shape.annotations[0].name, "ToJSON");
    EXPECT_EQ(shape.annotations[0].arg("attributes")->value, "x,size");
    const rt::Annotation* a = member(shape, "points").annotation("FromJSONArray");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->arg("type")->value, "int");
    ASSERT_EQ(shape.statics.size(), 2u);
    EXPECT_EQ(shape.statics[1].access, rt::Access::ReadOnly);
}

// Square adds "side" and redeclares "kind". The second must take over the slot inherited from
// Shape, so the list grows by one, not two, and the order of the base members stays as it was.
TEST(ClassInfo, InheritedMembersComeFirstAndRedeclaredOnesReplace) {
    auto names = [](const rt::ClassInfo& c) {
        std::vector<std::string> out;
        for (const auto* m : c.instanceMembers()) out.push_back(m->name);
        return out;
    };
    std::vector<std::string> shapeNames = names(Shape::staticClassInfo());
    std::vector<std::string> squareNames = names(Square::staticClassInfo());
    ASSERT_EQ(squareNames.size(), shapeNames.size() + 1);
    EXPECT_EQ(squareNames.back(), "side");
    // The equal prefix shows that "kind" kept its place and did not move to the end.
    EXPECT_TRUE(std::equal(shapeNames.begin(), shapeNames.end(), squareNames.begin()));
    auto sq = std::make_shared<Square>();
    // The name has to reach Square's getter; Shape's would answer "shape".
    EXPECT_EQ(member(Square::staticClassInfo(), "kind").get(sq.get()).asString(), "square");
}

// Each value is deliberately of another type or range than its field, so the setters must convert.
// The C++ object is checked first, then the same members are read back as values.
TEST(ClassInfo, GettersAndSettersWorkOnValues) {
    const rt::ClassInfo& shape = Shape::staticClassInfo();
    auto s = std::make_shared<Shape>();
    rt::Instance* i = s.get();
    // Truncates toward zero, giving -3 and not -4.
    member(shape, "x").set(i, rt::Value(-3.7));
    // Wraps modulo 2^32, so -1 becomes 4294967295.
    member(shape, "size").set(i, rt::Value(-1));
    member(shape, "weight").set(i, rt::Value("2.5"));
    member(shape, "visible").set(i, rt::Value(0));
    member(shape, "name").set(i, rt::Value(12));
    member(shape, "tag").set(i, rt::Value::null());
    // Elements convert one by one: 2.9 is cut to 2 and the text "3" becomes the number 3.
    member(shape, "points").set(i, rt::Value::array({1, 2.9, "3"}));
    // This is 2^32 + 1, which wraps to 1 before setArea sees it.
    member(shape, "area").set(i, rt::Value(4294967297.0));
    member(shape, "secret").set(i, rt::Value("pw"));
    auto part = std::make_shared<regtest::Part>();
    // A null element is allowed in a vector of objects and becomes an empty pointer.
    member(shape, "parts").set(i, rt::Value::array({rt::Value::null(), rt::Value(part)}));
    member(shape, "main").set(i, rt::Value(part));

    EXPECT_EQ(s->x, -3);
    EXPECT_EQ(s->size, std::numeric_limits<unsigned>::max());
    EXPECT_EQ(s->weight, 2.5);
    EXPECT_FALSE(s->visible);
    EXPECT_EQ(s->name, "12");
    EXPECT_FALSE(s->tag.has_value());
    EXPECT_EQ(s->points, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s->area(), 1u);
    EXPECT_EQ(s->secret, "pw");
    ASSERT_EQ(s->parts.size(), 2u);
    EXPECT_EQ(s->parts[0], nullptr);
    EXPECT_EQ(s->parts[1], part);

    EXPECT_TRUE(member(shape, "tag").get(i).isNull());
    EXPECT_TRUE(member(shape, "parts").get(i)[0].isNull());
    // The object keeps its identity on the way in and out; no copy is made.
    EXPECT_EQ(member(shape, "main").get(i).as<regtest::Part>(), part);
    s->main = nullptr;
    EXPECT_TRUE(member(shape, "main").get(i).isNull());
    EXPECT_EQ(member(shape, "points").get(i), rt::Value::array({1, 2, 3}));
    EXPECT_EQ(member(shape, "describe").invoke(i, {rt::Value("!")}).asString(), "12!");

    Shape::COUNT = 4;
    // Statics belong to no object, so their getters and setters take null in its place.
    EXPECT_EQ(shape.statics[0].get(nullptr).asNumber(), 4);
    shape.statics[0].set(nullptr, rt::Value(5));
    EXPECT_EQ(Shape::COUNT, 5);
    EXPECT_EQ(shape.statics[1].get(nullptr).asNumber(), 9);
}

TEST(ClassInfo, WrongValuesAndWrongObjectsAreTypeErrors) {
    const rt::ClassInfo& shape = Shape::staticClassInfo();
    auto s = std::make_shared<Shape>();
    auto other = std::make_shared<regtest::Part>();
    // True only for a thrown rt::Error named TypeError. Returning normally gives false, and an
    // exception of a foreign type passes through and fails the test.
    auto isTypeError = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::Thrown& t) {
            auto e = t.value.as<rt::Error>();
            return e && e->name == "TypeError";
        }
        return false;
    };
    // A registered object of an unrelated class is refused just like a plain string.
    EXPECT_TRUE(isTypeError([&] { member(shape, "main").set(s.get(), rt::Value(s)); }));
    EXPECT_TRUE(isTypeError([&] { member(shape, "main").set(s.get(), rt::Value("x")); }));
    // Text is not split into elements, even though single numbers inside an array may be text.
    EXPECT_TRUE(isTypeError([&] { member(shape, "points").set(s.get(), rt::Value("1,2")); }));
    // The getter must check the object it is given; reading a Shape field out of a Part would
    // touch foreign memory.
    EXPECT_TRUE(isTypeError([&] { member(shape, "x").get(other.get()); }));
    EXPECT_TRUE(isTypeError([&] { regtest::NoDefault::staticClassInfo().create(); }));
}

TEST(ClassInfo, FactoryMakesTheClass) {
    auto made = Square::staticClassInfo().create();
    // The factory returns a base pointer, so the cast proves that a real Square was built.
    ASSERT_TRUE(std::dynamic_pointer_cast<Square>(made));
    EXPECT_EQ(made->classInfo(), &Square::staticClassInfo());
}

TEST(ClassInfo, NumberConversions) {
    struct Case {
        rt::Value v;
        double number;
    };
    const Case cases[] = {
        {rt::Value::null(), 0},   {true, 1}, {" 12 ", 12}, {"", 0}, {"0x1F", 31}, {"1e3", 1000},
        {"-Infinity", -INFINITY},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::toNumber(c.v), c.number) << c.v.toString();
    // The whole text must form a number. "inf" and "nan" are refused although C's strtod accepts
    // them, and "0x" and "1e" lack the digits they announce.
    for (const char* nan : {"12px", "inf", "nan", "0x", "1e"})
        EXPECT_TRUE(std::isnan(rt::toNumber(nan))) << nan;
    // A default Value gives NaN, while null in the table above gives 0.
    EXPECT_TRUE(std::isnan(rt::toNumber(rt::Value())));
    // One past the largest int32, 2^31, wraps to the smallest.
    EXPECT_EQ(rt::toInt32(2147483648.0), -2147483648);
    EXPECT_EQ(rt::toInt32(-1.9), -1);
    EXPECT_EQ(rt::toInt32(NAN), 0);
    EXPECT_EQ(rt::toUint32(-1), 4294967295u);
}

// Sharing the qualified name is enough for a clash; nothing else in the new description is filled
// in.
TEST(ClassInfo, DuplicateNamesAreRefused) {
    auto info = std::make_unique<rt::ClassInfo>();
    info->qualifiedName = "regtest.model::Shape";
    EXPECT_THROW(rt::registerClass(std::move(info)), rt::Thrown);
}

}  // namespace
