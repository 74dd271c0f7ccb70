/*
 * Gathers a class's members once, then derives its property maps, parent and class annotations
 * from them on demand. Each result is stored in an optional or a map, so later calls return the
 * same object.
 */
#include "lib/meta/MetaDescriptorBase.h"

namespace lib {

MetaDescriptorBase::MetaDescriptorBase(const rt::ClassInfo& classDef, bool withStatics)
    : _class(&classDef), _desc(classDef.instanceMembers()) {
    if (withStatics)
        for (const auto& m : classDef.statics) _desc.push_back(&m);
}

const PropertyMap& MetaDescriptorBase::gettables() {
    // If buildMap throws on an unknown type, the optional stays unset and the next call tries
    // again.
    if (!_gettables) _gettables = buildMap(true);
    return *_gettables;
}

const PropertyMap& MetaDescriptorBase::settables() {
    if (!_settables) _settables = buildMap(false);
    return *_settables;
}

PropertyMap MetaDescriptorBase::buildMap(bool readable) const {
    PropertyMap map;
    auto take = [&](const rt::MemberInfo& m) {
        map.add({m.name, m.type.empty() ? nullptr : &rt::requireClass(m.type), &m});
    };
    for (const auto* m : _desc)
        if (m->kind == rt::MemberKind::Variable && (readable ? m->readable() : m->writable())) take(*m);
    // A second pass puts accessors after all variables, whatever their order in _desc.
    for (const auto* m : _desc) {
        if (m->kind != rt::MemberKind::Accessor) continue;
        // The prototype accessor is left out of the readable map only.
        if (readable ? (m->readable() && m->name != PROTOTYPE) : m->writable()) take(*m);
    }
    return map;
}

const rt::ClassInfo* MetaDescriptorBase::parent() {
    // The outer optional records whether the parent was asked for, so a root class's null is
    // cached too.
    if (!_parent) _parent = _class->base;
    return *_parent;
}

const std::vector<rt::Annotation>& MetaDescriptorBase::classAnnotations(std::string_view annotation) {
    auto it = _annotationsClass.find(annotation);
    if (it != _annotationsClass.end()) return it->second;
    std::vector<rt::Annotation> found;
    for (const auto& a : _class->annotations)
        if (a.name == annotation) found.push_back(a);
    return _annotationsClass.emplace(std::string(annotation), std::move(found)).first->second;
}

}  // namespace lib
