// Counts by gem type text, kept in the order of the texts as a std::map keeps them, with that
// map's look-ups. A gem's own count is also reached by its kind number (equal numbers are equal
// texts), through a table of the entries reached so; every operation that can take an entry away
// empties that table first, so that it never points at a freed entry.
#pragma once

#include <cassert>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tesselgrove/model/Gem.h"

namespace tesselgrove {

class TypeCounts {
public:
    using Map = std::map<std::string, std::uint32_t, std::less<>>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;
    using value_type = Map::value_type;

    TypeCounts() = default;
    TypeCounts(std::initializer_list<value_type> items) : _map(items) {}
    // A copy has entries of its own: the table is not copied.
    TypeCounts(const TypeCounts& o) : _map(o._map) {}
    TypeCounts(TypeCounts&& o) noexcept : _map(std::move(o._map)) { o._byKind.clear(); }
    TypeCounts& operator=(const TypeCounts& o) {
        if (this != &o) {
            _byKind.clear();
            _map = o._map;
        }
        return *this;
    }
    TypeCounts& operator=(TypeCounts&& o) noexcept {
        _byKind.clear();
        o._byKind.clear();
        _map = std::move(o._map);
        return *this;
    }

    // The count of the type, made at 0 when missing.
    std::uint32_t& operator[](std::string_view type) {
        auto it = _map.lower_bound(type);
        if (it == _map.end() || _map.key_comp()(type, it->first)) it = _map.emplace_hint(it, std::string(type), 0);
        return it->second;
    }
    // Throws std::out_of_range for a missing type.
    std::uint32_t& at(std::string_view type) { return found(find(type), type)->second; }
    const std::uint32_t& at(std::string_view type) const { return found(find(type), type)->second; }
    iterator find(std::string_view type) { return _map.find(type); }
    const_iterator find(std::string_view type) const { return _map.find(type); }
    bool contains(std::string_view type) const { return _map.find(type) != _map.end(); }
    std::size_t count(std::string_view type) const { return contains(type) ? 1 : 0; }

    iterator begin() { return _map.begin(); }
    iterator end() { return _map.end(); }
    const_iterator begin() const { return _map.begin(); }
    const_iterator end() const { return _map.end(); }
    const_iterator cbegin() const { return _map.cbegin(); }
    const_iterator cend() const { return _map.cend(); }
    std::size_t size() const { return _map.size(); }
    bool empty() const { return _map.empty(); }

    iterator erase(const_iterator at) {
        _byKind.clear();
        return _map.erase(at);
    }
    std::size_t erase(std::string_view type) {
        auto it = _map.find(type);
        if (it == _map.end()) return 0;
        erase(it);
        return 1;
    }
    void clear() {
        _byKind.clear();
        _map.clear();
    }

    bool operator==(const TypeCounts& o) const { return _map == o._map; }
    // The entries as a std::map, for reading.
    const Map& map() const { return _map; }

    // The count of the gem's type, made at 0 when missing: operator[] of its type.
    std::uint32_t& of(const Gem& gem) {
        const std::uint32_t kind = gem.kind();
        if (kind < _byKind.size() && _byKind[kind]) [[likely]] {
            assert(_byKind[kind] == &_map.find(gem.type)->second);
            return *_byKind[kind];
        }
        return note(kind, (*this)[gem.type]);
    }
    // The count of the gem's type, 0 when missing (which is not made).
    std::uint32_t countOf(const Gem& gem) const { return countOfKind(gem.kind(), gem.type); }
    // The same for a type whose number (Gem::kindOf) is `kind`.
    std::uint32_t countOfKind(std::uint32_t kind, std::string_view type) const {
        if (kind < _byKind.size() && _byKind[kind]) [[likely]] {
            assert(_byKind[kind] == &_map.find(type)->second);
            return *_byKind[kind];
        }
        auto it = _map.find(type);
        return it == _map.end() ? 0 : note(kind, const_cast<std::uint32_t&>(it->second));
    }

private:
    template <class It>
    It found(It it, std::string_view type) const {
        if (it == _map.end()) missing(type);
        return it;
    }
    [[noreturn]] static void missing(std::string_view type);
    std::uint32_t& note(std::uint32_t kind, std::uint32_t& count) const;

    Map _map;
    // By kind number: the count of that kind's entry, or null.
    mutable std::vector<std::uint32_t*> _byKind;
};

}  // namespace tesselgrove
