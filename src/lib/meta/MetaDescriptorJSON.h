// The descriptor of a class's instances that the JSON mapping asks: its property maps, its
// own annotations, its members' annotations and its parent, each answer computed once.
#pragma once

#include <memory>
#include <unordered_map>

#include "lib/meta/MetaDescriptorBase.h"

namespace lib {

class MetaDescriptorJSON : public MetaDescriptorBase {
public:
    // The one descriptor of the class, made on first request and kept for the process.
    static MetaDescriptorJSON& of(const rt::ClassInfo& classDef);

    explicit MetaDescriptorJSON(const rt::ClassInfo& classDef) : MetaDescriptorBase(classDef, false) {}

    // The class's own annotations of that name; empty when there is none.
    const std::vector<rt::Annotation>& getClassAnnotations(std::string_view annotation) {
        return classAnnotations(annotation);
    }
    bool hasClassAnnotations(std::string_view annotation) { return !getClassAnnotations(annotation).empty(); }
    // The first annotation of that name with an argument of exactly that key and value, or null.
    const rt::Annotation* getClassAnnotationWithFilter(std::string_view annotation, std::string_view key,
                                                       std::string_view value);
    // The annotation of that name on the instance member of that name, or null.
    const rt::Annotation* getAnnotation(std::string_view property, std::string_view annotation);
    bool hasAnnotation(std::string_view property, std::string_view annotation) {
        return getAnnotation(property, annotation) != nullptr;
    }

private:
    static std::unordered_map<const rt::ClassInfo*, std::unique_ptr<MetaDescriptorJSON>> _descriptors;

    std::map<std::string, std::map<std::string, const rt::Annotation*, std::less<>>, std::less<>>
        _annotations;
};

}  // namespace lib
