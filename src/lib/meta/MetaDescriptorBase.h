// What the two class descriptors share: the described class, its members as the registry
// describes them, the property maps and the parent, each computed on first request.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/meta/PropertyMap.h"
#include "runtime/ClassInfo.h"

namespace lib {

class MetaDescriptorBase {
public:
    static constexpr std::string_view READ_WRITE = "readwrite";
    static constexpr std::string_view READ_ONLY = "readonly";
    static constexpr std::string_view WRITE_ONLY = "writeonly";
    static constexpr std::string_view PROTOTYPE = "prototype";
    // The member kinds in the order in which a member's annotations are searched.
    static constexpr std::array<rt::MemberKind, 3> TYPES = {rt::MemberKind::Variable,
                                                            rt::MemberKind::Accessor, rt::MemberKind::Method};

    MetaDescriptorBase(const MetaDescriptorBase&) = delete;
    MetaDescriptorBase& operator=(const MetaDescriptorBase&) = delete;

    const rt::ClassInfo& classDef() const { return *_class; }
    // Readable properties: variables, then read-write and read-only accessors. Throws a
    // ReferenceError when a declared type is unknown.
    const PropertyMap& gettables();
    // Writable properties: variables, then read-write and write-only accessors.
    const PropertyMap& settables();
    // The nearest base class; null for the root class.
    const rt::ClassInfo* parent();

protected:
    MetaDescriptorBase(const rt::ClassInfo& classDef, bool withStatics);
    ~MetaDescriptorBase() = default;

    // The class's own annotations of that name, in declaration order (empty ones stored too).
    const std::vector<rt::Annotation>& classAnnotations(std::string_view annotation);

    const rt::ClassInfo* _class;
    std::vector<const rt::MemberInfo*> _desc;  // the members described, in description order
    std::optional<PropertyMap> _gettables;
    std::optional<PropertyMap> _settables;
    std::map<std::string, std::vector<rt::Annotation>, std::less<>> _annotationsClass;
    std::optional<const rt::ClassInfo*> _parent;

private:
    PropertyMap buildMap(bool readable) const;
};

}  // namespace lib
