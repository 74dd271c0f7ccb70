/*
 * Keeps one descriptor for each class object asked about and answers annotation queries over its
 * instance and static members. Answers are cached by property and annotation name, misses
 * included.
 */
#include "lib/meta/MetaDescriptor.h"

namespace lib {

std::unordered_map<const rt::ClassInfo*, std::unique_ptr<MetaDescriptor>> MetaDescriptor::_descriptors;

MetaDescriptor& MetaDescriptor::of(const rt::ClassInfo& classDef) {
    auto& d = _descriptors[&classDef];
    // The map holds pointers, so a returned reference stays valid when later classes make the map
    // rehash.
    if (!d) d = std::make_unique<MetaDescriptor>(classDef);
    return *d;
}

const std::vector<rt::Annotation>* MetaDescriptor::getAnnotation(std::string_view property,
                                                                 std::string_view annotation) {
    auto& byName = _annotations[std::string(property)];
    auto it = byName.find(annotation);
    if (it == byName.end()) {
        std::optional<std::vector<rt::Annotation>> found;
        // The first kind with a match wins whole: if variable x lacks the annotation and accessor
        // x carries two, both of the accessor's are returned.
        for (rt::MemberKind kind : TYPES) {
            std::vector<rt::Annotation> inKind;
            for (const auto* m : _desc) {
                if (m->kind != kind || m->name != property) continue;
                for (const auto& a : m->annotations)
                    if (a.name == annotation) inKind.push_back(a);
            }
            if (!inKind.empty()) {
                found = std::move(inKind);
                break;
            }
        }
        it = byName.emplace(std::string(annotation), std::move(found)).first;
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace lib
