#include "support/fake_service/landscape_art.h"

#include "support/fake_service/image_routes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zuvo::fake {

namespace {

struct LandscapeRgb
{
    double r = 0, g = 0, b = 0;
};

LandscapeRgb mixLandscape(const LandscapeRgb &under, const LandscapeRgb &over, double amount)
{
    return { under.r + (over.r - under.r) * amount, under.g + (over.g - under.g) * amount,
        under.b + (over.b - under.b) * amount };
}

// The share of a pixel an edge covers, from the signed distance of the pixel's centre to it
// (positive inside).
double edgeCoverage(double distance)
{
    return std::clamp(distance + 0.5, 0.0, 1.0);
}

} // namespace

QByteArray drawLandscapePng(int w, int h, quint32 seed)
{
    // The features are proportioned to a 145 x 185 picture and scale with the height, so a wide
    // picture shows more hills rather than stretched ones.
    const double unit = h / 185.0;
    const int hue = int(seed % 360);
    auto tone = [hue](int shift, double light) {
        const double v = 0.5 + 0.5 * std::cos((hue + shift) * M_PI / 180.0);
        return std::clamp(v * 255.0 * light, 0.0, 255.0);
    };
    const LandscapeRgb sun { 255, 236, 170 };
    const LandscapeRgb farHills { tone(180, 0.45), tone(300, 0.45), tone(60, 0.45) };
    const LandscapeRgb nearHills { tone(180, 0.25), tone(300, 0.25), tone(60, 0.25) };
    const double sunX = w * (30 + seed / 7 % 85) / 145.0;
    const double sunY = unit * (40 + seed / 11 % 40);
    const double sunR = unit * (14 + seed / 13 % 14);
    const double farBase = h * 0.62 + unit * 12 * std::sin((seed % 50) * 0.1);

    // Each ridge's height per column and the factor that turns a vertical distance into the
    // distance to the slanted line.
    std::vector<double> farRidge(w), farSlant(w), nearRidge(w), nearSlant(w);
    for (int x = 0; x < w; ++x) {
        const double u = (x + 0.5) / unit;
        farRidge[x] = farBase + unit * 10 * std::sin(u * 0.06 + seed % 17);
        farSlant[x] = std::sqrt(1 + std::pow(0.6 * std::cos(u * 0.06 + seed % 17), 2));
        nearRidge[x] = h * 0.78 + unit * 8 * std::sin(u * 0.09 + seed % 23);
        nearSlant[x] = std::sqrt(1 + std::pow(0.72 * std::cos(u * 0.09 + seed % 23), 2));
    }

    QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
    char *p = rgb.data();
    for (int y = 0; y < h; ++y) {
        const double py = y + 0.5;
        const double light = 0.55 + 0.45 * py / h;
        const LandscapeRgb sky { tone(0, light), tone(120, light), tone(240, light) };
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5;
            LandscapeRgb c = sky;
            const double toSun = sunR - std::hypot(px - sunX, py - sunY);
            if (toSun > -1)
                c = mixLandscape(c, sun, edgeCoverage(toSun));
            c = mixLandscape(c, farHills, edgeCoverage((py - farRidge[x]) / farSlant[x]));
            c = mixLandscape(c, nearHills, edgeCoverage((py - nearRidge[x]) / nearSlant[x]));
            *p++ = char(int(std::lround(c.r)));
            *p++ = char(int(std::lround(c.g)));
            *p++ = char(int(std::lround(c.b)));
        }
    }
    return encodePng(w, h, rgb, PngRowFilter::sub);
}

} // namespace zuvo::fake
