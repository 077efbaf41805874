#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

namespace zuvo::fake {

class FakeService;

// What the image mirrors serve; tests change it while the service runs.
struct ImageFakeState
{
    enum class Mirror { serves, down, slow, garbage };
    // By mirror label ("m1" ...); a label not listed serves.
    QHash<QString, Mirror> mirrors;
    // The picture every serving mirror answers with (a PNG).
    QByteArray png;
    // GETs per mirror label.
    QHash<QString, int> hits;
};

// A w x h PNG with a diagonal gradient, built without any image library.
QByteArray makePng(int width, int height, quint32 seed = 0);
// How each row is stored: as it is, or as differences to the pixel on its left (much smaller for
// smooth pictures).
enum class PngRowFilter { none, sub };
// A PNG of rows of 8-bit RGB pixels (width * 3 bytes each, top row first).
QByteArray encodePng(
    int width, int height, const QByteArray &rgb, PngRowFilter filter = PngRowFilter::none);

// GET /images/* on any host: PNG files by mirror behaviour (down: 503, slow: never answers,
// garbage: 200 with bytes that are not a picture). Every mirror serves until a test says
// otherwise; /images/covers/<id>.png is that catalogue title's own cover and
// /images/banners/<id>.png its wide picture, /images/backdrops/<id>.png its horizontal cover;
// /images/avatars/<slug>.png draws an avatar of its own for each name.
std::shared_ptr<ImageFakeState> registerImageRoutes(FakeService &service);

} // namespace zuvo::fake
