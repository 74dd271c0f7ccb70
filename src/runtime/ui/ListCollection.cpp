/*
 * Keeps the items in a vector and reports each edit through a signal, which carries the index
 * unless the whole set was replaced. Edits by index check first, then change the vector, then
 * dispatch, so a bad index throws before anything changes and listeners already see the new
 * contents.
 */
#include "runtime/ui/ListCollection.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace rt {

// `end` is inclusive: adding passes the length, the others length - 1, which is -1 for an empty
// collection, so every index throws there.
void ListCollection::check(int index, int end) const {
    if (index < 0 || index > end)
        throw std::out_of_range("list index " + std::to_string(index) + " out of range 0.." + std::to_string(end));
}

Value ListCollection::getItemAt(int index) const {
    if (index < 0 || index >= length()) return Value();
    return items_[static_cast<std::size_t>(index)];
}

int ListCollection::getItemIndex(const Value& item) const {
    for (int i = 0; i < length(); ++i)
        if (items_[static_cast<std::size_t>(i)].strictEquals(item)) return i;
    return -1;
}

void ListCollection::addItemAt(Value item, int index) {
    check(index, length());
    items_.insert(items_.begin() + index, std::move(item));
    itemAdded.dispatch(index);
}

Value ListCollection::removeItemAt(int index) {
    check(index, length() - 1);
    Value old = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    // The item is gone by now: a listener that looks up this index finds the next item, or
    // undefined after the last.
    itemRemoved.dispatch(index);
    return old;
}

bool ListCollection::removeItem(const Value& item) {
    const int index = getItemIndex(item);
    if (index < 0) return false;
    removeItemAt(index);
    return true;
}

Value ListCollection::setItemAt(Value item, int index) {
    check(index, length() - 1);
    Value old = std::exchange(items_[static_cast<std::size_t>(index)], std::move(item));
    itemReplaced.dispatch(index);
    return old;
}

void ListCollection::updateItemAt(int index) {
    check(index, length() - 1);
    itemUpdated.dispatch(index);
}

void ListCollection::setItems(std::vector<Value> items) {
    items_ = std::move(items);
    reset.dispatch();
}

}  // namespace rt
