// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/display/Point.h"

namespace rt {

class Matrix : public Instance {
    RT_CLASS(Matrix, "rt.geom")
public:
    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    void identity() { *this = Matrix(); }
    // Applies m after this transform.
    void concat(const Matrix& m);
    // Applies the step after the current transform.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    // False (and unchanged) when the matrix cannot be inverted.
    bool invert();
    Point transformPoint(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};

}  // namespace rt
