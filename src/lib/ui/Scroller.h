// A clipped window of a fixed logical size onto a larger content container, scrolled by dragging
// the content, by dragging along a scroll bar and by the wheel. Scroll bars fade in while it
// scrolls and out a second after; children outside the window can be hidden.
#pragma once

#include <memory>
#include <optional>

#include "lib/ui/Container.h"
#include "lib/ui/TouchListener.h"
#include "runtime/display/Rectangle.h"
#include "runtime/tween/Tween.h"

namespace lib {

class Scroller : public Container {
public:
    Scroller();
    ~Scroller() override;

    const std::shared_ptr<Container>& content() const { return content_; }
    // On the content container.
    rt::DisplayObject* addChild(const Child& child) { return content_->addChild(child); }
    rt::DisplayObject* removeChild(const Child& child, bool dispose = false) {
        return content_->removeChild(child, dispose);
    }
    void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false) {
        content_->removeChildren(beginIndex, endIndex, dispose);
    }

    void setW(double value) override;
    void setH(double value) override;
    // Lays out the bars and the viewport for the current size and content.
    void update();
    // Tweens the content to (x, y), held within bounds at every step.
    std::shared_ptr<rt::Tween> scrollTo(int x, int y, double time = 0);
    // Whole units, fractions dropped toward zero; wakes the bars.
    void scrollBy(double dx, double dy);

    const rt::Rectangle& viewport() const { return viewport_; }
    const std::shared_ptr<rt::DisplayObject>& verticalBar() const { return vBar_; }
    const std::shared_ptr<rt::DisplayObject>& horizontalBar() const { return hBar_; }

    bool scrollingX = true;
    bool scrollingY = true;
    bool visibleFilter = false;

    rt::DisplayObject* hitTest(const rt::Point& local, bool forTouch = false) override;

protected:
    virtual std::shared_ptr<rt::DisplayObject> createScrollbar();
    double inBoundsX(double v) const;
    double inBoundsY(double v) const;
    void updateViewport();
    void updateVisibleChildren();
    virtual void onMove();
    virtual void onWheel(double delta);

    std::shared_ptr<rt::Tween> scrollbarsShowAnimation;
    std::shared_ptr<rt::Tween> scrollbarsHideAnimation;

private:
    double contentW() const { return content_->w(); }
    double contentH() const { return content_->h(); }
    // Extent of a bar across its axis, and along it.
    static double thickness(const rt::DisplayObject& bar);
    static double length(const rt::DisplayObject& bar);

    std::shared_ptr<Container> content_ = std::make_shared<Container>();
    std::shared_ptr<rt::DisplayObject> vBar_, hBar_;
    rt::Rectangle viewport_;
    rt::Rectangle spare_;
    TouchListener listener_{static_cast<rt::DisplayObject&>(*this)};
};

}  // namespace lib
