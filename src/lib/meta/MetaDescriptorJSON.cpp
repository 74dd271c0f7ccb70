/*
 * Keeps one descriptor for each class asked about, covering instance members only, and caches the
 * single annotation found for a property and annotation name. The shared base supplies the
 * property maps and the cached class annotations.
 */
#include "lib/meta/MetaDescriptorJSON.h"

namespace lib {

std::unordered_map<const rt::ClassInfo*, std::unique_ptr<MetaDescriptorJSON>>
    MetaDescriptorJSON::_descriptors;

MetaDescriptorJSON& MetaDescriptorJSON::of(const rt::ClassInfo& classDef) {
    auto& d = _descriptors[&classDef];
    if (!d) d = std::make_unique<MetaDescriptorJSON>(classDef);
    return *d;
}

const rt::Annotation* MetaDescriptorJSON::getClassAnnotationWithFilter(std::string_view annotation,
                                                                       std::string_view key,
                                                                       std::string_view value) {
    // Key and value must match in the same argument. The returned pointer refers to the cached
    // list, so it outlives this call.
    for (const auto& a : getClassAnnotations(annotation))
        for (const auto& arg : a.args)
            if (arg.key == key && arg.value == value) return &a;
    return nullptr;
}

const rt::Annotation* MetaDescriptorJSON::getAnnotation(std::string_view property,
                                                        std::string_view annotation) {
    auto& byName = _annotations[std::string(property)];
    if (auto it = byName.find(annotation); it != byName.end()) return it->second;
    const rt::Annotation* found = nullptr;
    for (rt::MemberKind kind : TYPES) {
        for (const auto* m : _desc)
            if (m->kind == kind && m->name == property) {
                found = m->annotation(annotation);
                // Only the first member of that name within a kind is asked. If it lacks the
                // annotation, the search goes on to the next kind.
                break;
            }
        if (found) break;
    }
    // A null result is stored as well, so a miss is not searched again.
    byName.emplace(std::string(annotation), found);
    return found;
}

}  // namespace lib
