#pragma once
// Turns a picture's bytes or file into what the image control paints, off the UI thread.
#include "core/widgets/image_file_cache.h"
#include "core/widgets/zuvo_cached_network_image.h"

#include <QImage>
#include <QString>

namespace zuvo {

struct DecodedPicture
{
    QImage image;
    // The picture fitted to the control's box and cut to its shape, when the box was known.
    QImage frame;
    bool missingFile = false;
    QString error;
};

// The picture fitted to the box and cut to the shape, with an antialiased edge. Plain image
// painting, so it may run on a worker thread.
QImage composeFrame(const QImage &image, const ZuvoCachedNetworkImage::FrameRequest &wanted);

// Runs on a worker thread: decodes the picture's bytes, else reads its file, at the decode width
// (never wider than the picture itself), in the format painting wants, with its frame.
DecodedPicture decodePicture(const CachedPicture &picture, int decodeWidth,
    const ZuvoCachedNetworkImage::FrameRequest &wanted);

} // namespace zuvo
