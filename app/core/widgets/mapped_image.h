#pragma once
// A picture buffer whose pages are mapped in by one call. A buffer filled row by row faults each
// of its pages on its own, and a fault costs microseconds (tens on a virtual machine): for a
// decoded picture and its frame that is more than decoding the pixels.
#include <QImage>

namespace zuvo {

QImage mappedImage(QSize size, QImage::Format format);

} // namespace zuvo
