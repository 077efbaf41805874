/*
 * Renders a widget into a transparent image and reads the alpha values at one corner and in the
 * middle, so that a test can tell a smooth rounded edge from a hard cut.
 */
#include "support/picture_edges.h"

#include <QImage>

namespace zuvo::test {

CornerLook cornerOf(QWidget *picture, int radius, Qt::Corner corner)
{
    QImage image(picture->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and without this fill the alpha read below would mean
    // nothing.
    image.fill(Qt::transparent);
    picture->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    // Square offsets from the corner pixel inwards.
    const auto pixelAt = [&](int dx, int dy) {
        // In a picture 40 pixels wide, dx 0 on a right corner reads x 39 and dx 3 reads x 36.
        return image.pixel(right ? image.width() - 1 - dx : dx, bottom ? image.height() - 1 - dy : dy);
    };
    CornerLook look;
    look.cornerAlpha = qAlpha(pixelAt(0, 0));
    look.centreAlpha = qAlpha(image.pixel(image.width() / 2, image.height() / 2));
    for (int dy = 0; dy < radius; ++dy)
        for (int dx = 0; dx < radius; ++dx) {
            const int alpha = qAlpha(pixelAt(dx, dy));
            look.partial += alpha > 0 && alpha < 255 ? 1 : 0;
        }
    return look;
}

} // namespace zuvo::test
