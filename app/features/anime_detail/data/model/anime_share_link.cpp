/*
 * Builds the shareable web address of an anime from the base domain, the id and a language code.
 */
#include "features/anime_detail/data/model/anime_share_link.h"

#include "constants/app_constant.h"
#include "core/network/path_segment.h"

#include <QUrl>

namespace zuvo {

QString animeShareLink(const QString &animeId, const QString &languageCode)
{
    QString base = AppConstant::baseDomainUrl;
    // Strips every trailing slash, so "/a/" does not follow a second one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/a/") + encodePathSegment(animeId) + QStringLiteral("?lang=")
        + QString::fromLatin1(QUrl::toPercentEncoding(languageCode));
}

} // namespace zuvo
