/*
 * Refuses the empty, "." and ".." identifiers before encoding, because percent-encoding leaves
 * them unchanged, then encodes the rest from UTF-8.
 */
#include "core/network/path_segment.h"

#include "core/network/zuvo_exception.h"
#include "l10n/app_localizations.h"

#include <QUrl>

namespace zuvo {

QString encodePathSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == u"." || segment == u"..")
        throw ZuvoException::fromTexts(
            &AppLocalizations::errorInvalidIdentifier, QString::fromLatin1("invalid_identifier"));
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace zuvo
