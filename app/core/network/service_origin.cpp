/*
 * Redirects requests for the base domain to a configured origin while the Host header goes on
 * naming the original host. applyServiceOrigin rewrites the address, compares it with the original
 * and, on a change, derives the Host value from the original. The override is one process-wide
 * value, and the origin is worked out anew for each rewrite.
 */
#include "core/network/service_origin.h"

#include "build_config.h"

namespace zuvo {

namespace {

std::optional<QUrl> &originOverride()
{
    static std::optional<QUrl> value;
    return value;
}

QString baseHost()
{
    // The domain setting needs a scheme: QUrl finds no host in a bare name, and an empty base host
    // matches nothing.
    static const QString host = QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host().toLower();
    return host;
}

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return 443;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return 80;
    return -1;
}

bool isSecure(const QString &scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("wss");
}

} // namespace

std::optional<QUrl> serviceOrigin()
{
    if (originOverride())
        return originOverride();
    const QString fromEnv = qEnvironmentVariable("ZUVO_SERVICE_ORIGIN").trimmed();
    if (fromEnv.isEmpty())
        return std::nullopt;
    const QUrl url(fromEnv);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

void setServiceOriginOverride(std::optional<QUrl> origin)
{
    originOverride() = std::move(origin);
}

bool isServiceHost(const QString &host)
{
    const QString lowered = host.toLower();
    const QString base = baseHost();
    if (base.isEmpty())
        return false;
    // The dot keeps "notzuvo.example" from passing as a host under "zuvo.example".
    return lowered == base || lowered.endsWith(QLatin1Char('.') + base);
}

QUrl rewriteForServiceOrigin(const QUrl &url)
{
    const std::optional<QUrl> origin = serviceOrigin();
    if (!origin || !isServiceHost(url.host()))
        return url;
    QUrl rewritten = url;
    const bool originSecure = isSecure(origin->scheme());
    const QString scheme = url.scheme().toLower();
    // A socket address stays one: under an https origin "ws" becomes "wss".
    if (scheme == QLatin1String("ws") || scheme == QLatin1String("wss"))
        rewritten.setScheme(originSecure ? QStringLiteral("wss") : QStringLiteral("ws"));
    else
        rewritten.setScheme(origin->scheme());
    rewritten.setHost(origin->host());
    // An origin without a port gives -1, which clears the original's port.
    rewritten.setPort(origin->port());
    return rewritten;
}

QByteArray hostHeaderFor(const QUrl &original)
{
    QByteArray host = original.host(QUrl::FullyEncoded).toUtf8();
    const int port = original.port();
    // For https, port 8443 is written out and 443 is left off; an unknown scheme keeps any
    // explicit port.
    if (port != -1 && port != defaultPort(original.scheme().toLower()))
        host += ':' + QByteArray::number(port);
    return host;
}

void applyServiceOrigin(WireRequest &request)
{
    const QUrl original = request.url;
    const QUrl rewritten = rewriteForServiceOrigin(original);
    if (rewritten == original)
        return;
    request.url = rewritten;
    const QByteArray host = hostHeaderFor(original);
    for (auto &[name, value] : request.headers) {
        if (name.compare("Host", Qt::CaseInsensitive) == 0) {
            value = host;
            return;
        }
    }
    request.headers.append({ "Host", host });
}

} // namespace zuvo
