#include "core/network/path_segment.h"

#include <QUrl>

namespace zuvo {

QString encodePathSegment(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace zuvo
