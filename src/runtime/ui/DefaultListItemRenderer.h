// A cell of a list: the list makes cells of its renderer class, hands each the item it shows
// (data and index) and recycles it for another item while scrolling.
//
// initialize() builds the cell once (this one adds a label); commitData() draws it for the
// current item (this one shows the item as text). Subclasses replace either. A tap on the cell
// that did not scroll the list selects its item.
#pragma once

#include <memory>

#include "runtime/Value.h"
#include "runtime/ui/Control.h"

namespace rt {

class List;
class TextField;
class TouchEvent;

class DefaultListItemRenderer : public Control {
public:
    DefaultListItemRenderer();
    const char* kind() const override { return "DefaultListItemRenderer"; }

    // The list the cell belongs to (none while it is not in one).
    List* owner() const { return owner_; }
    const Value& data() const { return data_; }
    int index() const { return index_; }
    bool isSelected() const { return selected_; }

    // Set by the list.
    void setOwner(List* owner) { owner_ = owner; }
    void setData(Value data);
    void setIndex(int index);
    void setSelected(bool selected);
    // Draws the item again at the next validation (it changed in place).
    void invalidateData();

    TextField* labelField() const { return label_.get(); }

protected:
    void initialize() override;
    virtual void commitData();
    // Measures the cell: its minimum size, or what its children cover from (0, 0).
    void draw() override;

private:
    List* owner_ = nullptr;
    Value data_;
    int index_ = -1;
    bool selected_ = false, dataChanged_ = true;
    std::shared_ptr<TextField> label_;
    void onTouch(TouchEvent& e);
};

}  // namespace rt
