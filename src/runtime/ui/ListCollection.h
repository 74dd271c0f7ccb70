// The data of a list: an ordered collection of values that announces every change, so that the
// list showing it can follow (add, remove, replace, an item changed in place, reset).
#pragma once

#include <vector>

#include "runtime/Signal.h"
#include "runtime/Value.h"

namespace rt {

class ListCollection {
public:
    ListCollection() = default;
    explicit ListCollection(std::vector<Value> items) : items_(std::move(items)) {}
    ListCollection(const ListCollection&) = delete;
    ListCollection& operator=(const ListCollection&) = delete;

    int length() const { return static_cast<int>(items_.size()); }
    // Undefined for an index out of range.
    Value getItemAt(int index) const;
    // The first item strictly equal to the value, or -1.
    int getItemIndex(const Value& item) const;
    const std::vector<Value>& items() const { return items_; }

    // An index out of range throws std::out_of_range (adding at length appends).
    void addItem(Value item) { addItemAt(std::move(item), length()); }
    void addItemAt(Value item, int index);
    Value removeItemAt(int index);
    // Removes the first strictly equal item; false when there is none.
    bool removeItem(const Value& item);
    // Replaces the item at the index and returns the old one.
    Value setItemAt(Value item, int index);
    // Tells the list that the item at the index changed in place.
    void updateItemAt(int index);
    void removeAll() { setItems({}); }
    void setItems(std::vector<Value> items);

    Signal<int> itemAdded;     // index
    Signal<int> itemRemoved;   // index it had
    Signal<int> itemReplaced;  // index
    Signal<int> itemUpdated;   // index
    Signal<> reset;

private:
    std::vector<Value> items_;
    void check(int index, int end) const;
};

}  // namespace rt
