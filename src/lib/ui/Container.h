// A sprite with a logical size (w, h) that subclasses override to lay themselves out, and a
// keyed set-up record.
#pragma once

#include <string>

#include "runtime/Value.h"
#include "runtime/display/Rectangle.h"
#include "runtime/display/Sprite.h"

namespace lib {

class Container : public rt::Sprite {
public:
    Container() = default;

    // w / h of a Container, else the displayed size (its bounds in the parent's space).
    static double getWidth(const rt::DisplayObject& o);
    static double getHeight(const rt::DisplayObject& o);
    // w / h of a Container, else the displayed size (which rescales).
    static void setWidth(rt::DisplayObject& o, double width);
    static void setHeight(rt::DisplayObject& o, double height);

    // Keeps the record; then each key that names a settable property sets it (others are ignored).
    virtual void setup(const rt::Value& data);
    void cleanup() { data_ = rt::Value(); }
    const rt::Value& data() const { return data_; }

    void resize(double width, double height);
    // The logical size; while it is -1, the displayed size.
    virtual double w() const;
    virtual double h() const;
    // -1 returns to the measured size. Overrides lay out and call these first.
    virtual void setW(double value) { w_ = value; }
    virtual void setH(double value) { h_ = value; }

    // Pivot at (w, h) halved in whole pixels.
    void centerPivot();
    // The rectangle spanned by the stage positions of the top-left and the bottom-right corner.
    rt::Rectangle localToGlobalBounds(const rt::Rectangle& rect) const;

    void dispose() override;

protected:
    // Sets the property named `key` from the value; false when there is no such property.
    virtual bool setProperty(const std::string& key, const rt::Value& value);

private:
    double w_ = -1, h_ = -1;
    rt::Value data_;
};

}  // namespace lib
