/*
 * Builds mirror host names from build settings and swaps mirrors inside addresses by plain text
 * replacement, without parsing the address.
 */
#include "core/model/cover_host.h"

#include "build_config.h"

#include <QUrl>

namespace zuvo {

namespace {

// A bare domain parses as a path with an empty host, so it is used as it stands; a full URL is cut
// down to its host.
QString baseHost()
{
    const QString base = QStringLiteral(ZUVO_BASE_DOMAIN);
    const QUrl url(base);
    return url.host().isEmpty() ? base : url.host();
}

} // namespace

QString mirrorHost(int mirror)
{
    static const char *const labels[]
        = { ZUVO_MIRROR_1, ZUVO_MIRROR_2, ZUVO_MIRROR_3, ZUVO_MIRROR_4, ZUVO_MIRROR_5 };
    // Q_ASSERT vanishes in release builds, so callers must keep the range themselves.
    Q_ASSERT(mirror >= 1 && mirror <= 5);
    return QString::fromUtf8(labels[mirror - 1]) + QLatin1Char('.') + baseHost();
}

QString imageMirrorLabel()
{
    return QString::fromUtf8(ZUVO_IMAGE_MIRROR_LABEL);
}

QString rewriteCoverHost(const QString &url)
{
    static const QString from = mirrorHost(3);
    static const QString to = imageMirrorLabel() + QLatin1Char('.') + baseHost();
    QString out = url;
    out.replace(from, to);
    return out;
}

QString rewriteWideCoverLabel(const QString &url)
{
    QString out = url;
    out.replace(QString::fromUtf8(ZUVO_MIRROR_3), QString::fromUtf8(ZUVO_MIRROR_1));
    return out;
}

} // namespace zuvo
