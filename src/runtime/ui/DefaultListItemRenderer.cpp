/*
 * Fills a recycled cell for its current item and reports taps to the list. The setters only record
 * a change and invalidate, so several of them before the next validation cost one commitData(),
 * run by draw() before it measures the children.
 */
#include "runtime/ui/DefaultListItemRenderer.h"

#include <algorithm>

#include "runtime/display/TouchEvent.h"
#include "runtime/text/TextField.h"
#include "runtime/ui/List.h"

namespace rt {

DefaultListItemRenderer::DefaultListItemRenderer() {
    on<TouchEvent>(Event::TOUCH, [this](TouchEvent& e) { onTouch(e); });
}

void DefaultListItemRenderer::setData(Value data) {
    // Showing an equal value again costs nothing; an item altered in place may still compare
    // equal, which is what invalidateData() covers.
    if (data_.strictEquals(data)) return;
    data_ = std::move(data);
    dataChanged_ = true;
    invalidate();
}

void DefaultListItemRenderer::setIndex(int index) {
    if (index_ == index) return;
    index_ = index;
    dataChanged_ = true;
    invalidate();
}

void DefaultListItemRenderer::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    dataChanged_ = true;
    invalidate();
}

void DefaultListItemRenderer::invalidateData() {
    dataChanged_ = true;
    invalidate();
}

void DefaultListItemRenderer::initialize() {
    label_ = std::make_shared<TextField>(1, 1);
    label_->setAutoSize(AutoSize::BothDirections);
    label_->setTouchable(false);
    addChild(label_);
}

void DefaultListItemRenderer::commitData() {
    if (label_) label_->setText(data_.isNullish() ? std::string() : data_.toString());
}

void DefaultListItemRenderer::draw() {
    if (dataChanged_) {
        // Cleared before the commit, so a commitData() that marks the data changed again keeps the
        // flag raised.
        dataChanged_ = false;
        commitData();
    }
    double w = 0, h = 0;
    for (const auto& child : children()) {
        if (!child->visible()) continue;
        // Edges count from the cell's origin: a child at x 10 that is 50 wide makes the cell 60
        // wide.
        const Rectangle b = child->getBounds(this);
        w = std::max(w, b.right());
        h = std::max(h, b.bottom());
    }
    setActualSize(w, h);
}

void DefaultListItemRenderer::onTouch(TouchEvent& e) {
    if (!isEnabled() || !owner_) return;
    // A tap that did not scroll the list selects.
    if (const Touch* t = tapEnded(e); t && owner_->touchIsTap(t->id)) owner_->selectFromRenderer(*this);
}

}  // namespace rt
