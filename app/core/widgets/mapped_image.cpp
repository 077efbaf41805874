#include "core/widgets/mapped_image.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zuvo {

QImage mappedImage(QSize size, QImage::Format format)
{
    QImage image(size, format);
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // A smaller buffer has few pages to fault.
    constexpr qsizetype kWorthIt = 256 * 1024;
    if (!image.isNull() && image.sizeInBytes() >= kWorthIt) {
        static const auto page = quintptr(sysconf(_SC_PAGESIZE));
        uchar *bits = image.bits();
        const quintptr start = quintptr(bits) & ~(page - 1);
        // Only an older kernel refuses, and the pages then fault as they are written.
        (void)madvise(reinterpret_cast<void *>(start),
            quintptr(bits) + quintptr(image.sizeInBytes()) - start, MADV_POPULATE_WRITE);
    }
#endif
    return image;
}

} // namespace zuvo
