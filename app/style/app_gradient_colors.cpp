/*
 * Builds two-stop linear gradients in coordinates relative to the painted shape, so one gradient
 * fits any size. The named horizontal ones go through make(), the brand fill through diagonal().
 */
#include "style/app_gradient_colors.h"

namespace zuvo {

QLinearGradient AppGradientColors::make(QRgb from, QRgb to)
{
    // Object-bounding coordinates: centre-left to centre-right of the painted shape.
    QLinearGradient g(QPointF(0, 0.5), QPointF(1, 0.5));
    // Without this mode the points would be plain coordinates and the blend would span one unit;
    // with it, a shape 200 wide blends from 0 to 200.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setSpread(QGradient::PadSpread);
    g.setColorAt(0, QColor::fromRgba(from));
    g.setColorAt(1, QColor::fromRgba(to));
    return g;
}

QLinearGradient AppGradientColors::diagonal(const QColor &from, const QColor &to)
{
    QLinearGradient g(QPointF(0, 0), QPointF(1, 1));
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

QLinearGradient AppGradientColors::brandDiagonal()
{
    // The same two colours as primary(); change both together.
    return diagonal(QColor::fromRgba(0xFFFF3D9A), QColor::fromRgba(0xFF7B61FF));
}

QLinearGradient AppGradientColors::primary() { return make(0xFFFF3D9A, 0xFF7B61FF); }
QLinearGradient AppGradientColors::green() { return make(0xFF07B6CC, 0xFF0FB88A); }
QLinearGradient AppGradientColors::purple() { return make(0xFF8460F6, 0xFF437EF5); }
QLinearGradient AppGradientColors::blue() { return make(0xFF3587F2, 0xFF0AB2D7); }
QLinearGradient AppGradientColors::red() { return make(0xFFF86E1B, 0xFFF04940); }

} // namespace zuvo
