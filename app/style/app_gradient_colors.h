#pragma once
// Two-colour brand gradients running from the left edge to the right edge of whatever they
// fill. They are never mirrored for right-to-left layouts.
#include <QLinearGradient>

namespace zuvo {

struct AppGradientColors
{
    static QLinearGradient primary();
    static QLinearGradient green();
    static QLinearGradient purple();
    static QLinearGradient blue();
    static QLinearGradient red();

    static QLinearGradient make(QRgb from, QRgb to);
    // Top-left to bottom-right of the painted shape.
    static QLinearGradient diagonal(const QColor &from, const QColor &to);
    // The brand pair, diagonally: the fill of gradient buttons.
    static QLinearGradient brandDiagonal();
};

} // namespace zuvo
