#include "core/widgets/picture_decode.h"

#include "core/widgets/mapped_image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cerrno>
#include <cmath>

namespace zuvo {

using FrameRequest = ZuvoCachedNetworkImage::FrameRequest;

namespace {

QRectF fittedRect(const QSizeF &image, const QRectF &box, ZuvoBoxFit fit)
{
    if (image.isEmpty() || box.isEmpty() || fit == ZuvoBoxFit::fill)
        return box;
    const qreal sx = box.width() / image.width();
    const qreal sy = box.height() / image.height();
    const qreal scale = fit == ZuvoBoxFit::cover ? std::max(sx, sy) : std::min(sx, sy);
    const QSizeF size = image * scale;
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
        size.width(), size.height());
}

} // namespace

QImage composeFrame(const QImage &image, const FrameRequest &wanted)
{
    if (wanted.pixels.isEmpty() || image.isNull())
        return {};
    QImage frame = mappedImage(wanted.pixels, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(wanted.ratio);
    const QSizeF logical = QSizeF(image.size()) / std::max<qreal>(1, image.devicePixelRatio());
    const QRectF box(QPointF(0, 0), QSizeF(wanted.pixels) / wanted.ratio);
    const QRectF target = fittedRect(logical, box, wanted.fit);
    // An opaque picture that covers the whole frame writes every pixel of it: clearing the frame
    // first would only be overwritten.
    const bool covers = !image.hasAlphaChannel() && target.contains(box);
    if (!covers)
        frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform, wanted.smooth);
    if (covers)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setClipRect(target.intersected(box));
    p.drawImage(target, image);
    if (wanted.shape.cutsCorners()) {
        // What lies outside the shape is cleared, with the edge antialiased: the rasteriser then
        // only covers the corners, where a brush-filled shape samples the picture at every pixel
        // (three times the time for a slide).
        QPainterPath outside = wanted.shape.path(box);
        outside.addRect(box);
        outside.setFillRule(Qt::OddEvenFill);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(outside, Qt::black);
    }
    return frame;
}

namespace {

// The two formats pictures come in, told by their first bytes. A reader given no format asks
// every image plug-in in turn whether it reads the file, loading each under a lock that every
// decoding thread shares: the first page of pictures waited on it.
QByteArray knownFormatOf(QIODevice &file)
{
    const QByteArray head = file.peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    return {};
}

} // namespace

DecodedPicture decodePicture(
    const CachedPicture &picture, int decodeWidth, const FrameRequest &wanted)
{
    DecodedPicture result;
    QBuffer bytes;
    QFile file;
    QIODevice *source = &bytes;
    if (!picture.bytes.isEmpty()) {
        bytes.setData(picture.bytes);
        bytes.open(QIODevice::ReadOnly);
    } else {
        file.setFileName(picture.path);
        // Opened once: whether the file is there is asked only when it does not open.
        if (!file.open(QIODevice::ReadOnly)) {
            if (!file.exists()) {
                result.missingFile = true;
                result.error
                    = QStringLiteral("PathNotFoundException: Cannot open file, path = '%1' "
                                     "(OS Error: No such file or directory, errno = %2)")
                          .arg(picture.path)
                          .arg(ENOENT);
            } else {
                result.error = file.errorString();
            }
            return result;
        }
        source = &file;
    }
    QImageReader reader(source);
    if (const QByteArray format = knownFormatOf(*source); !format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // A picture asked for at its box's full width, to cover the box, is decoded no lower than
    // the box: narrowed to the width alone, a picture wider than the box would be scaled up
    // again, softer, to fill the height.
    if (decodeWidth > 0 && natural.isValid() && wanted.fit == ZuvoBoxFit::cover
        && decodeWidth >= wanted.pixels.width() && wanted.pixels.height() > 0) {
        decodeWidth = std::max<int>(decodeWidth,
            int(std::ceil(natural.width() * double(wanted.pixels.height()) / natural.height())));
    }
    // A picture at most a tenth wider than asked is kept as it is: resampling it saves little
    // memory, costs more than the decode and softens a picture the frame scales again.
    if (decodeWidth > 0 && natural.isValid() && natural.width() * 10 > decodeWidth * 11) {
        const int height = std::max(
            1, int(std::lround(natural.height() * double(decodeWidth) / natural.width())));
        reader.setScaledSize(QSize(decodeWidth, height));
    }
    // Read into a buffer of the size and format the reader will produce (it keeps one that
    // matches); a reader that scales makes its own.
    QImage image;
    if (!reader.scaledSize().isValid() && natural.isValid())
        image = mappedImage(natural, reader.imageFormat());
    if (!reader.read(&image) || image.isNull()) {
        result.error = reader.errorString();
        return result;
    }
    // Opaque pictures stay without alpha: converting costs as much as decoding and paints no
    // faster. In place where the pixel size stays.
    image.convertTo(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    result.image = std::move(image);
    result.frame = composeFrame(result.image, wanted);
    return result;
}


} // namespace zuvo
