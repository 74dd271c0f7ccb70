/*
 * Checks how MetaDescriptorJSON and MetaDescriptor turn runtime class metadata into property maps,
 * annotation lookups and a parent link. Three small classes are registered with members of
 * different access modes, and the tests compare names, types and pointers with those
 * registrations. A descriptor is fetched by class info through of(), which gives the same object
 * for the same class, and its maps are asked for afterwards. In these tests the two differ on
 * statics, which only MetaDescriptor holds, and on how repeated member annotations come back.
 */
#include <gtest/gtest.h>

#include "lib/meta/MetaDescriptor.h"
#include "lib/meta/MetaDescriptorJSON.h"

namespace metatest {

class Base : public rt::Instance {
    RT_CLASS(Base, "metatest")
    static int COUNTER;
    int plain = 0;
    rt::Value anything;
    int rw() const { return 0; }
    void setRw(int) {}
    int ro() const { return 0; }
    void setWo(int) {}
};
int Base::COUNTER = 0;

class Derived : public Base {
    RT_CLASS(Derived, "metatest")
    double own = 0;
};

class Broken : public rt::Instance {
    RT_CLASS(Broken, "metatest")
    rt::Value mystery;
};

RT_DEFINE_CLASS(Base, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "plain"}});
    // Both Tag entries use the key b with different values, so a filter has to match key and value
    // within one entry: b=x skips the first and finds the second.
    c.annotate("Tag", {{"a", "x"}, {"b", "y"}});
    c.annotate("Tag", {{"b", "x"}});
    c.variable("plain", &Base::plain).annotate("Note", {{"n", "1"}}).annotate("Note", {{"n", "2"}});
    // Registered without a type name, so its type in the property map is null although the
    // property is there.
    c.variable("anything", &Base::anything);
    c.accessor("rw", &Base::rw, &Base::setRw);
    c.readonly("ro", &Base::ro);
    c.writeonly("wo", &Base::setWo);
    c.method("act", [](Base&, const rt::Args&) { return rt::Value(); }).annotate("Note");
    c.staticVariable("COUNTER", &Base::COUNTER);
}

RT_DEFINE_CLASS(Derived, Base) {
    c.variable("own", &Derived::own);
}

RT_DEFINE_CLASS(Broken, rt::Instance) {
    // Registration accepts the unknown type name; the error comes only when a property map is
    // asked for.
    c.variable("mystery", &Broken::mystery, "metatest::Missing");
}

}  // namespace metatest

namespace {

using lib::MetaDescriptor;
using lib::MetaDescriptorJSON;
using metatest::Base;
using metatest::Derived;

// Keeps the map's own order, so comparing the result also pins the order of the properties.
std::vector<std::string> names(const lib::PropertyMap& map) {
    std::vector<std::string> out;
    for (const auto& e : map) out.push_back(e.name);
    return out;
}

TEST(MetaDescriptorJSON, OneDescriptorPerClass) {
    EXPECT_EQ(&MetaDescriptorJSON::of(Base::staticClassInfo()),
              &MetaDescriptorJSON::of(Base::staticClassInfo()));
    EXPECT_NE(&MetaDescriptorJSON::of(Base::staticClassInfo()),
              &MetaDescriptorJSON::of(Derived::staticClassInfo()));
    EXPECT_EQ(&MetaDescriptorJSON::of(Base::staticClassInfo()).classDef(), &Base::staticClassInfo());
}

TEST(MetaDescriptorJSON, PropertyMapsFollowAccessModes) {
    auto& d = MetaDescriptorJSON::of(Base::staticClassInfo());
    EXPECT_EQ(names(d.gettables()), (std::vector<std::string>{"plain", "anything", "rw", "ro"}));
    EXPECT_EQ(names(d.settables()), (std::vector<std::string>{"plain", "anything", "rw", "wo"}));
    EXPECT_EQ(d.gettables().find("plain")->type, rt::lookupClass("int"));
    EXPECT_TRUE(d.settables().has("anything"));
    EXPECT_EQ(d.settables().find("anything")->type, nullptr);
    // A method stays out of the map even though act carries an annotation that can be looked up.
    EXPECT_FALSE(d.gettables().has("act"));
    EXPECT_FALSE(d.gettables().has("COUNTER"));
    EXPECT_EQ(&d.gettables(), &d.gettables());

    auto& derived = MetaDescriptorJSON::of(Derived::staticClassInfo());
    // Variables of the whole chain come before accessors, base class first: own follows Base's two
    // variables but precedes rw and wo. ro has no setter and drops out.
    EXPECT_EQ(names(derived.settables()), (std::vector<std::string>{"plain", "anything", "own", "rw", "wo"}));
}

TEST(MetaDescriptorJSON, ClassAnnotationsAreOwnAndFilteredByKeyAndValue) {
    auto& d = MetaDescriptorJSON::of(Base::staticClassInfo());
    // Fatal on a mismatch, because the filter checks below index entries 0 and 1.
    ASSERT_EQ(d.getClassAnnotations("Tag").size(), 2u);
    EXPECT_TRUE(d.hasClassAnnotations("ToJSON"));
    EXPECT_TRUE(d.getClassAnnotations("tag").empty());
    EXPECT_FALSE(d.hasClassAnnotations("Missing"));

    EXPECT_EQ(d.getClassAnnotationWithFilter("Tag", "b", "x"), &d.getClassAnnotations("Tag")[1]);
    EXPECT_EQ(d.getClassAnnotationWithFilter("Tag", "a", "x"), &d.getClassAnnotations("Tag")[0]);
    EXPECT_EQ(d.getClassAnnotationWithFilter("Tag", "a", "y"), nullptr);  // right value, other key
    EXPECT_EQ(d.getClassAnnotationWithFilter("Tag", "c", "x"), nullptr);

    auto& derived = MetaDescriptorJSON::of(Derived::staticClassInfo());
    // Class annotations are not inherited, unlike member annotations: in the next test Derived
    // finds the Note that Base put on plain.
    EXPECT_FALSE(derived.hasClassAnnotations("ToJSON"));
    EXPECT_FALSE(derived.hasClassAnnotations("Tag"));
}

TEST(MetaDescriptorJSON, MemberAnnotations) {
    auto& d = MetaDescriptorJSON::of(Derived::staticClassInfo());
    // plain carries two Notes, n=1 and n=2; this lookup gives the first one registered.
    const rt::Annotation* note = d.getAnnotation("plain", "Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->args[0].value, "1");
    EXPECT_TRUE(d.hasAnnotation("act", "Note"));
    EXPECT_FALSE(d.hasAnnotation("own", "Note"));
    EXPECT_FALSE(d.hasAnnotation("nothing", "Note"));
    EXPECT_EQ(d.getAnnotation("plain", "Note"), note);
}

TEST(MetaDescriptorJSON, ParentChain) {
    EXPECT_EQ(MetaDescriptorJSON::of(Derived::staticClassInfo()).parent(), &Base::staticClassInfo());
    // A class declared on rt::Instance has the root class as its parent, and only the root ends
    // the chain with null.
    EXPECT_EQ(MetaDescriptorJSON::of(Base::staticClassInfo()).parent(), &rt::rootClass());
    EXPECT_EQ(MetaDescriptorJSON::of(rt::rootClass()).parent(), nullptr);
}

TEST(MetaDescriptorJSON, UnknownDeclaredTypeIsAReferenceError) {
    auto& d = MetaDescriptorJSON::of(metatest::Broken::staticClassInfo());
    for (int i = 0; i < 2; ++i) {  // the failure is not cached as an empty map
        try {
            d.settables();
            FAIL() << "no error";
        } catch (const rt::Thrown& t) {
            auto e = t.value.as<rt::Error>();
            ASSERT_TRUE(e);
            EXPECT_EQ(e->name, "ReferenceError");
            EXPECT_NE(e->message.find("metatest::Missing"), std::string::npos);
        }
    }
    // The failed map leaves the descriptor usable: annotation lookups do not depend on the member
    // types.
    EXPECT_FALSE(d.hasClassAnnotations("ToJSON"));
}

TEST(MetaDescriptor, HoldsStaticsAndLeavesPrototypeOut) {
    auto& d = MetaDescriptor::of(Base::staticClassInfo());
    EXPECT_TRUE(d.gettables().has("COUNTER"));
    EXPECT_TRUE(d.settables().has("COUNTER"));
    EXPECT_TRUE(d.gettables().has("plain"));

    // A class object with the runtime's read-only "prototype" accessor among its statics.
    auto info = std::make_unique<rt::ClassInfo>();
    info->qualifiedName = "metatest::WithPrototype";
    info->name = "WithPrototype";
    info->package = "metatest";
    info->base = &rt::rootClass();
    rt::MemberInfo proto;
    proto.name = "prototype";
    proto.kind = rt::MemberKind::Accessor;
    proto.access = rt::Access::ReadOnly;
    proto.get = [](const rt::Instance*) { return rt::Value::null(); };
    info->statics.push_back(proto);
    // The move leaves info null, so each field has to be filled in before this call.
    auto& withPrototype = MetaDescriptor::of(rt::registerClass(std::move(info)));
    // The read-only accessor would count as gettable by its access mode, so zero here shows that
    // prototype was left out. The root class adds no properties either.
    EXPECT_EQ(withPrototype.gettables().size(), 0u);
    EXPECT_EQ(withPrototype.settables().size(), 0u);
}

TEST(MetaDescriptor, AnnotationsAsListsOrNull) {
    auto& d = MetaDescriptor::of(Base::staticClassInfo());
    ASSERT_TRUE(d.getClassAnnotation("Tag"));
    EXPECT_EQ(d.getClassAnnotation("Tag")->size(), 2u);
    // A missing annotation gives null here, where getClassAnnotations of MetaDescriptorJSON gives
    // an empty list.
    EXPECT_EQ(d.getClassAnnotation("Missing"), nullptr);
    EXPECT_FALSE(d.hasClassAnnotation("Missing"));
    const auto* notes = d.getAnnotation("plain", "Note");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->size(), 2u);
    EXPECT_EQ(d.getAnnotation("rw", "Note"), nullptr);
    EXPECT_EQ(MetaDescriptor::of(Derived::staticClassInfo()).getClassAnnotation("ToJSON"), nullptr);
    EXPECT_EQ(MetaDescriptor::of(Derived::staticClassInfo()).parent(), &Base::staticClassInfo());
}

}  // namespace
