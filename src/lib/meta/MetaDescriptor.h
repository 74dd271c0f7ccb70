// The descriptor of a class object: like MetaDescriptorJSON, but its property maps hold the
// class's public static variables and accessors beside the instance ones. Used by the
// indented object dump.
#pragma once

#include <memory>
#include <unordered_map>

#include "lib/meta/MetaDescriptorBase.h"

namespace lib {

class MetaDescriptor : public MetaDescriptorBase {
public:
    static MetaDescriptor& of(const rt::ClassInfo& classDef);

    explicit MetaDescriptor(const rt::ClassInfo& classDef) : MetaDescriptorBase(classDef, true) {}

    // The class's own annotations of that name, or null when there is none (never empty).
    const std::vector<rt::Annotation>* getClassAnnotation(std::string_view annotation) {
        const auto& found = classAnnotations(annotation);
        return found.empty() ? nullptr : &found;
    }
    bool hasClassAnnotation(std::string_view annotation) { return getClassAnnotation(annotation) != nullptr; }
    // Every annotation of that name on the first member of that name that carries one,
    // searching variables, then accessors, then methods; null when none does.
    const std::vector<rt::Annotation>* getAnnotation(std::string_view property, std::string_view annotation);
    bool hasAnnotation(std::string_view property, std::string_view annotation) {
        return getAnnotation(property, annotation) != nullptr;
    }

private:
    static std::unordered_map<const rt::ClassInfo*, std::unique_ptr<MetaDescriptor>> _descriptors;

    std::map<std::string, std::map<std::string, std::optional<std::vector<rt::Annotation>>, std::less<>>,
             std::less<>>
        _annotations;
};

}  // namespace lib
