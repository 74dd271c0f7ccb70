// A property map: each readable or writable property of a class, in description order, with
// the class its declared type names (null for an untyped property).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"

namespace lib {

class PropertyMap {
public:
    struct Entry {
        std::string name;
        const rt::ClassInfo* type = nullptr;  // null: untyped
        const rt::MemberInfo* member = nullptr;
    };

    void add(Entry e) {
        index_.emplace(e.name, entries_.size());
        entries_.push_back(std::move(e));
    }
    const Entry* find(std::string_view name) const {
        auto it = index_.find(std::string(name));
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace lib
