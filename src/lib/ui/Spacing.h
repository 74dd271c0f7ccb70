// Paddings, margins, gaps and alignments, with placement utilities. The device service answers
// the screen's safe area with one of these: its paddings are the insets from the four edges.
#pragma once

#include <string>

namespace rt {
class DisplayObject;
}

namespace lib {

struct Spacing {
    int paddingT = 0;
    int paddingB = 0;
    int paddingL = 0;
    int paddingR = 0;
    int marginT = 0;
    int marginB = 0;
    int marginL = 0;
    int marginR = 0;
    int gapH = 0;
    int gapV = 0;
    std::string horizontalAlign = "left";
    std::string verticalAlign = "top";

    int gap() const { return gapH; }
    void setGap(int v) { gapH = gapV = v; }
    int padding() const { return paddingL; }
    void setPadding(int v) { paddingT = paddingB = paddingL = paddingR = v; }
    int paddingH() const { return paddingL + paddingR; }
    int paddingV() const { return paddingT + paddingB; }
    int margin() const { return marginL; }
    void setMargin(int v) { marginT = marginB = marginL = marginR = v; }
    int marginH() const { return marginL + marginR; }
    int marginV() const { return marginT + marginB; }
    int spacingL() const { return marginL + paddingL; }
    int spacingR() const { return marginR + paddingR; }
    int spacingT() const { return marginT + paddingT; }
    int spacingB() const { return marginB + paddingB; }
    int spacingH() const { return spacingL() + spacingR(); }
    int spacingV() const { return spacingT() + spacingB(); }

    // Placements; each gives 0 without a reference. Sizes are Container::getWidth / getHeight.
    // Vertical ones subtract the reference's pivot unscaled, horizontal ones scaled.
    static double below(const rt::DisplayObject* reference, int gap = 0);
    static double above(const rt::DisplayObject* reference, const rt::DisplayObject* placed, int gap = 0);
    // The reference's left edge less the gap; the caller subtracts its own width.
    static double left(const rt::DisplayObject* reference, int gap = 0);
    static double right(const rt::DisplayObject* reference, int gap = 0);
    // The x offset that centres the target within the reference, in whole pixels.
    static int center(const rt::DisplayObject* reference, const rt::DisplayObject* target);
    // The size of each of n equal items over a length, with a gap between neighbours.
    static double getEqualSize(unsigned widthOrHeight, int gap, unsigned numberOfItems);
    // Uniform scale that fits the object inside the box; a maxHeight of 0 means maxWidth.
    static void scaleInBounds(rt::DisplayObject& d, unsigned maxWidth, unsigned maxHeight = 0);

    double b(const rt::DisplayObject* reference, int extragap = 0) const { return below(reference, gapV + extragap); }
    double l(const rt::DisplayObject* reference, int extragap = 0) const { return left(reference, gapH + extragap); }
    double r(const rt::DisplayObject* reference, int extragap = 0) const { return right(reference, gapH + extragap); }

    Spacing clone() const { return *this; }
    void copyTo(Spacing& s) const { s = *this; }
};

}  // namespace lib
