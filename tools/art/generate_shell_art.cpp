// Draws the splash slideshow (assets/images/splash_slider/s1..s6.jpg) and the update picture
// (assets/images/app_update.png). Build and run with generate_shell_art.sh.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <functional>

namespace {

// Gives each slide its opaque 400 by 400 base, filled with a vertical gradient from top to bottom;
// the coordinates in main are written for that size. A six-digit literal such as 0xFF3D9A goes
// through QColor's QRgb constructor, which ignores alpha and makes the colour opaque, so
// translucent colours are spelled out with four components.
QImage canvas(QColor top, QColor bottom)
{
    // The pixels start uninitialised, so the gradient fill has to cover the whole rectangle.
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(image.rect(), sky);
    return image;
}

// The null format lets Qt choose the encoder from the path's suffix, and 88 is the quality on Qt's
// scale of 0 to 100.
void save(const QImage &image, const QString &path)
{
    image.save(path, nullptr, 88);
}

// Scatters translucent white dots over the top maxY rows. The seed fixes the random sequence, so a
// rerun draws the same sky; adding or moving a random call changes the stars that follow it.
void stars(QPainter &p, int count, quint32 seed, int maxY)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        // bounded excludes its limit: radii run from 0.6 to just under 2.2, and alpha from 120 to
        // 254.
        const qreal r = 0.6 + random.bounded(1.6);
        QColor c(255, 255, 255, 120 + random.bounded(135));
        p.setBrush(c);
        p.drawEllipse(QPointF(random.bounded(400), random.bounded(maxY)), r, r);
    }
}

} // namespace

// Draws each picture in a block of its own, so its image and painter are gone before the next one
// starts. The first argument, if given, replaces "assets" as the output root.
int main(int argc, char **argv)
{
    // Has to come before the application object, which loads its platform plugin while it is
    // constructed. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    const QString slides = root + QStringLiteral("/images/splash_slider");
    // Creates missing parents too, so the images folder that app_update.png goes into at the end
    // exists as well.
    QDir().mkpath(slides);

    // s1: sunset over hills.
    {
        QImage image = canvas(QColor(0xFF3D9A), QColor(0x2B1055));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The gradient's radius is 80 but the disc's is 72, so the rim stops at nine tenths of the
        // way to the outer colour.
        QRadialGradient sun(200, 230, 80);
        sun.setColorAt(0, QColor(0xFFE6A0));
        sun.setColorAt(1, QColor(0xFFB35C));
        p.setBrush(sun);
        p.drawEllipse(QPointF(200, 230), 72, 72);
        // The hills are ellipses centred on or below the bottom edge, so just their upper parts
        // show, peaking at y 280 and 290. Painted after the sun, they cover its lower rim.
        p.setBrush(QColor(0x3A1A5E));
        p.drawEllipse(QPointF(90, 400), 230, 120);
        p.setBrush(QColor(0x22103D));
        p.drawEllipse(QPointF(320, 420), 250, 130);
        save(image, slides + QStringLiteral("/s1.jpg"));
    }
    // s2: night sky with a crescent moon.
    {
        QImage image = canvas(QColor(0x0B0B2A), QColor(0x4A2C8A));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The limit of 320 keeps the stars clear of the ground strip, which starts at y 330.
        stars(p, 90, 7, 320);
        QPainterPath moon;
        moon.addEllipse(QPointF(280, 120), 50, 50);
        // The bite is slightly smaller than the moon and shifted right and up, so subtracting it
        // leaves a crescent on the lower left with the sky showing through the rest.
        QPainterPath bite;
        bite.addEllipse(QPointF(302, 104), 46, 46);
        p.setBrush(QColor(0xF5F0FF));
        p.drawPath(moon.subtracted(bite));
        p.setBrush(QColor(0x1A0F3A));
        p.drawRect(0, 330, 400, 70);
        save(image, slides + QStringLiteral("/s2.jpg"));
    }
    // s3: waves under a pink sky.
    {
        QImage image = canvas(QColor(0xFFB3D1), QColor(0x7B61FF));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QPointF(120, 120), 28, 28);
        const QColor waves[] = { QColor(0x6A58E0), QColor(0x5244C8), QColor(0x3B2DA8) };
        for (int band = 0; band < 3; ++band) {
            QPainterPath wave;
            // The bands start at y 290, 328 and 366, and each later one is painted over the lower
            // part of the one before.
            const qreal base = 290 + band * 38;
            wave.moveTo(0, base);
            // The last curve ends at x 450, past the right edge, so no gap shows there. A
            // quadratic curve rises half as far as its control point: 9 pixels for the outer
            // bands, 5 for the middle one.
            for (int x = 0; x <= 400; x += 50)
                wave.quadTo(x + 25, base - 18 + (band % 2) * 8, x + 50, base);
            wave.lineTo(400, 400);
            wave.lineTo(0, 400);
            p.setBrush(waves[band]);
            p.drawPath(wave);
        }
        save(image, slides + QStringLiteral("/s3.jpg"));
    }
    // s4: mountains with a snowy peak.
    {
        QImage image = canvas(QColor(0x7B61FF), QColor(0xFF6B6B));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E2150));
        p.drawPolygon(QPolygonF({ { 0, 400 }, { 150, 150 }, { 300, 400 } }));
        p.setBrush(QColor(0x45307A));
        p.drawPolygon(QPolygonF({ { 120, 400 }, { 280, 120 }, { 400, 320 }, { 400, 400 } }));
        // The cap follows the slopes of the mountain under it: at y 162 the left slope is at x 256
        // and the right one at about 305. Moving the peak means moving these points too.
        p.setBrush(QColor(0xF4F1FF));
        p.drawPolygon(QPolygonF({ { 256, 162 }, { 280, 120 }, { 304, 162 }, { 292, 154 },
            { 280, 166 }, { 268, 154 } }));
        save(image, slides + QStringLiteral("/s4.jpg"));
    }
    // s5: city lights at dusk.
    {
        QImage image = canvas(QColor(0xFF3D9A), QColor(0x0A0A2F));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRect towers[] = { { 20, 220, 60, 180 }, { 95, 170, 55, 230 }, { 165, 250, 65, 150 },
            { 245, 190, 55, 210 }, { 315, 240, 65, 160 } };
        QRandomGenerator random(11);
        for (const QRect &tower : towers) {
            p.setBrush(QColor(0x140A30));
            p.drawRect(tower);
            p.setBrush(QColor(0xFFD27A));
            // Windows are 7 by 9 on a grid of 16 by 22, each lit with a chance of one in three.
            // The first tower spans x 20 to 79, so its columns start at 28, 44 and 60.
            for (int y = tower.top() + 14; y < 390; y += 22)
                for (int x = tower.left() + 8; x < tower.right() - 8; x += 16)
                    if (random.bounded(3) == 0)
                        p.drawRect(x, y, 7, 9);
        }
        save(image, slides + QStringLiteral("/s5.jpg"));
    }
    // s6: a blossoming branch.
    {
        QImage image = canvas(QColor(0xFFE3EF), QColor(0xFF7BB5));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x5B2A3E), 12, Qt::SolidLine, Qt::RoundCap));
        // Starts left of the picture so that the round cap stays out of sight.
        p.drawLine(QPointF(-10, 320), QPointF(260, 200));
        p.setPen(QPen(QColor(0x5B2A3E), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(150, 250), QPointF(210, 290));
        p.drawLine(QPointF(200, 222), QPointF(250, 150));
        p.setPen(Qt::NoPen);
        QRandomGenerator random(3);
        const QPointF flowers[]
            = { { 80, 280 }, { 150, 245 }, { 220, 215 }, { 210, 290 }, { 250, 150 }, { 265, 200 } };
        for (const QPointF &centre : flowers) {
            // Five petals sit 72 degrees apart on a circle of radius 11. With a radius of 9 they
            // overlap their neighbours, and the pink centre covers the small gap left in the
            // middle.
            for (int petal = 0; petal < 5; ++petal) {
                const qreal angle = petal * 72 * M_PI / 180;
                p.setBrush(QColor(0xFFFFFF));
                p.drawEllipse(centre + QPointF(std::cos(angle) * 11, std::sin(angle) * 11), 9, 9);
            }
            p.setBrush(QColor(0xFF3D9A));
            p.drawEllipse(centre, 6, 6);
        }
        for (int i = 0; i < 14; ++i) {
            p.setBrush(QColor(255, 255, 255, 170));
            p.drawEllipse(QPointF(random.bounded(400), random.bounded(400)), 4, 3);
        }
        save(image, slides + QStringLiteral("/s6.jpg"));
    }
    // The update picture: a download arrow on a gradient disc.
    {
        // Unlike the slides this picture has an alpha channel, which PNG keeps, so the corners
        // outside the disc stay transparent once the fill has cleared them.
        QImage image(320, 320, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QLinearGradient disc(0, 0, 320, 320);
        disc.setColorAt(0, QColor(0xFF3D9A));
        disc.setColorAt(1, QColor(0x7B61FF));
        p.setBrush(disc);
        p.drawEllipse(QRectF(0, 0, 320, 320));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(QRectF(40, 40, 240, 240));
        p.setBrush(Qt::white);
        // The shaft reaches y 180, inside the head that begins at 165, which hides its rounded
        // lower corners. Shaft, head and bar are all centred on x 160.
        p.drawRoundedRect(QRectF(142, 70, 36, 110), 14, 14);
        p.drawPolygon(QPolygonF({ { 100, 165 }, { 220, 165 }, { 160, 235 } }));
        p.drawRoundedRect(QRectF(92, 252, 136, 18), 9, 9);
        image.save(root + QStringLiteral("/images/app_update.png"));
    }
    return 0;
}
