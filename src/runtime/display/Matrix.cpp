/*
 * Composes and inverts affine transforms in place. Each step acts on the result of the mapping
 * already held, so the order of calls matters.
 */
#include "runtime/display/Matrix.h"

#include <cmath>

namespace rt {

RT_DEFINE_CLASS(Matrix, Instance) {
    c.annotate("ToJSON", {{"attributes", "a,b,c,d,tx,ty"}});
    RT_VARIABLE(a);
    RT_VARIABLE(b);
    RT_VARIABLE(c);
    RT_VARIABLE(d);
    RT_VARIABLE(tx);
    RT_VARIABLE(ty);
}

void Matrix::concat(const Matrix& m) {
    *this = Matrix(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                   tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
}

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

void Matrix::scale(double sx, double sy) {
    // The shift is scaled as well: translate(3, 0) then scale(2, 1) gives tx = 6, the other order
    // gives 3.
    a *= sx, c *= sx, tx *= sx;
    b *= sy, d *= sy, ty *= sy;
}

void Matrix::rotate(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

bool Matrix::invert() {
    const double det = a * d - b * c;
    // A NaN determinant fails isfinite, so it returns here before a field is written.
    if (det == 0 || !std::isfinite(det)) return false;
    *this = Matrix(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
    return true;
}

}  // namespace rt
