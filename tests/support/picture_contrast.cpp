/*
 * Measures from grabbed pixels how strongly a widget stands out in its window. mostChangedPixel
 * finds the place where the widget alters the picture most, and contrastRatio can then rate the
 * two colours found there.
 */
#include "support/picture_contrast.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QWidget>
#include <cmath>

namespace zuvo::test {

namespace {

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights sum to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

int pixelDistance(QRgb a, QRgb b)
{
    // Runs from 0 for equal colours to 765 for black against white; alpha plays no part.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
        + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

ShownOverBehind mostChangedPixel(QWidget *widget)
{
    QWidget *window = widget->window();
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QImage shown = window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    // A widget with an effect of its own is not taken apart: both colours stay invalid.
    if (widget->graphicsEffect())
        return {};
    // Transparent rather than hidden: a hidden widget gives its room back to its layout.
    auto *clear = new QGraphicsOpacityEffect(widget);
    clear->setOpacity(0);
    widget->setGraphicsEffect(clear);
    const QImage behind = window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    // Removing the effect also deletes it, so the widget ends without one, as it began.
    widget->setGraphicsEffect(nullptr);
    ShownOverBehind most;
    // Starting below 0 lets the first pixel win even when both pictures are equal, so a non-empty
    // box still gives valid colours.
    int largest = -1;
    for (int y = 0; y < std::min(shown.height(), behind.height()); ++y)
        for (int x = 0; x < std::min(shown.width(), behind.width()); ++x) {
            const int distance = pixelDistance(shown.pixel(x, y), behind.pixel(x, y));
            if (distance > largest) {
                largest = distance;
                most = { QColor(shown.pixel(x, y)), QColor(behind.pixel(x, y)) };
            }
        }
    return most;
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // White on black gives 1.05 / 0.05 = 21; the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace zuvo::test
