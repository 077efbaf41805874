/*
 * Turns the build's address macros into the constants used at run time. Trailing slashes are cut
 * from the base address before "/api/v1/" is appended, and mirror addresses are derived from it on
 * each call, so the mirror methods must not run before these static strings are initialised.
 */
#include "constants/app_constant.h"

#include "build_config.h"

#include <QUrl>

namespace zuvo {

namespace {
QString trimmedBase()
{
    QString base = QStringLiteral(ZUVO_BASE_DOMAIN);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
} // namespace

const QString AppConstant::baseDomainUrl = trimmedBase();
const QString AppConstant::baseUrl = trimmedBase() + QStringLiteral("/api/v1/");
const QStringList AppConstant::servers = { QStringLiteral(ZUVO_MIRROR_1),
                                           QStringLiteral(ZUVO_MIRROR_5) };
const QStringList AppConstant::freeServers = { QStringLiteral(ZUVO_MIRROR_2),
                                               QStringLiteral(ZUVO_MIRROR_4) };
const QString AppConstant::thirdServer = QStringLiteral(ZUVO_MIRROR_3);

QString AppConstant::mirrorHost(const QString &label)
{
    return label + QLatin1Char('.') + QUrl(baseDomainUrl).host();
}

QString AppConstant::mirrorOrigin(const QString &label)
{
    const QUrl base(baseDomainUrl);
    QUrl origin;
    origin.setScheme(base.scheme());
    origin.setHost(mirrorHost(label));
    // A base without a port reads as -1, which leaves the port out here too; a base on port 8443
    // puts the mirrors on 8443.
    origin.setPort(base.port());
    return origin.toString();
}

} // namespace zuvo
