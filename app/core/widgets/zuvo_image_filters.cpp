/*
 * Blurs images with a Gaussian run as two one-dimensional passes and hands out shared filters by
 * sigma. apply() converts to premultiplied ARGB, shrinks the image first when the blur is wide,
 * then restores size and pixel ratio.
 */
#include "core/widgets/zuvo_image_filters.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace zuvo {

namespace {

// One pass along rows (horizontal) or columns, premultiplied ARGB, zero outside the image.
void blurPass(const QImage &src, QImage &dst, const std::vector<float> &kernel, bool horizontal)
{
    // The kernel has an odd length, 2 * radius + 1, with its centre at index radius.
    const int radius = int(kernel.size() / 2);
    const int w = src.width();
    const int h = src.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            float acc[4] = { 0, 0, 0, 0 };
            // Samples beyond the edge are left out and the remaining weights are not scaled up, so
            // opaque borders fade towards transparent.
            const int from = std::max(0, i - radius);
            const int to = std::min(length - 1, i + radius);
            for (int j = from; j <= to; ++j) {
                const QRgb px = horizontal
                    ? reinterpret_cast<const QRgb *>(src.constScanLine(line))[j]
                    : reinterpret_cast<const QRgb *>(src.constScanLine(j))[line];
                const float k = kernel[j - i + radius];
                acc[0] += k * qAlpha(px);
                acc[1] += k * qRed(px);
                acc[2] += k * qGreen(px);
                acc[3] += k * qBlue(px);
            }
            auto clamp = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
            const int a = clamp(acc[0]);
            // Premultiplied colour must not exceed alpha; rounding each channel separately could
            // break that by one, hence the cap.
            const QRgb out = qRgba(std::min(clamp(acc[1]), a), std::min(clamp(acc[2]), a),
                std::min(clamp(acc[3]), a), a);
            if (horizontal)
                reinterpret_cast<QRgb *>(dst.scanLine(line))[i] = out;
            else
                reinterpret_cast<QRgb *>(dst.scanLine(i))[line] = out;
        }
    }
}

// Needs sigma above zero, since it divides by its square. Two passes save work: sigma 2 gives
// radius 6 and 13 weights, so 26 reads a pixel instead of 169.
QImage gaussian(const QImage &image, qreal sigma)
{
    const int radius = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = std::exp(-(i * i) / float(2 * sigma * sigma));
        sum += kernel[i + radius];
    }
    // Weights that add up to 1 keep the brightness of flat areas unchanged.
    for (float &k : kernel)
        k /= sum;
    QImage tmp(image.size(), QImage::Format_ARGB32_Premultiplied);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    blurPass(image, tmp, kernel, true);
    blurPass(tmp, out, kernel, false);
    return out;
}

} // namespace

QImage ZuvoBlurFilter::apply(const QImage &image) const
{
    if (image.isNull() || m_sigma <= 0)
        return image;
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal dpr = image.devicePixelRatio();
    // Sigma is given in logical pixels: 6 at a ratio of 2 becomes 12, which gives factor 4 and a
    // sigma of 3 on the reduced copy.
    const qreal sigmaPx = m_sigma * dpr;
    // Wide blurs run on a reduced copy: the result is indistinguishable and far cheaper.
    const int factor = std::clamp(int(sigmaPx / 3), 1, 8);
    QImage out;
    if (factor > 1) {
        // Rounding up keeps the last partial block and never yields zero: 101 px at factor 4
        // becomes 26.
        const QSize small(
            (src.width() + factor - 1) / factor, (src.height() + factor - 1) / factor);
        QImage reduced = src.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        out = gaussian(reduced, sigmaPx / factor)
                  .scaled(src.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        out = gaussian(src, sigmaPx);
    }
    // The blurred images are newly made with a ratio of 1, so the source's ratio is put back.
    out.setDevicePixelRatio(dpr);
    return out;
}

std::shared_ptr<const ZuvoBlurFilter> ZuvoImageFilters::blur(qreal sigma)
{
    static QHash<qint64, std::shared_ptr<const ZuvoBlurFilter>> table;
    // Sigmas are matched to a hundredth: 2.001 and 2.004 both give 200 and share the filter made
    // for whichever came first.
    const qint64 key = std::llround(sigma * 100);
    auto it = table.find(key);
    if (it == table.end())
        it = table.insert(key, std::make_shared<const ZuvoBlurFilter>(sigma));
    return it.value();
}

} // namespace zuvo
