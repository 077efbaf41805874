#include "core/network/path_segment.h"

#include "core/network/zuvo_exception.h"

#include <QUrl>

namespace zuvo {

QString encodePathSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == u"." || segment == u"..")
        throw ZuvoException::custom(QString::fromLatin1("Invalid identifier"),
            QString::fromUtf8("شناسه نامعتبر است"), QString::fromLatin1("invalid_identifier"));
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace zuvo
