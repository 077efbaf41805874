/*
 * Hands a web or mail address to the system's opener, ShellExecuteW on Windows and
 * QDesktopServices elsewhere, once isLaunchableUrl has passed it.
 */
#include "plugins/url_launcher/url_launcher_plugin.h"

#ifdef _WIN32
#include "plugins/url_launcher/url_launcher_win.h"
#else
#include <QDesktopServices>
#endif

namespace zuvo {

namespace {

bool openWithSystem(const QUrl &url)
{
#ifdef _WIN32
    return win::shellOpen(url.toString(QUrl::FullyEncoded).toStdWString());
#else
    return QDesktopServices::openUrl(url);
#endif
}

QCoro::Task<QVariant> handle(QString method, QVariant arguments)
{
    if (method != QLatin1String("launch"))
        throw ChannelError(QString::fromLatin1("not_implemented"), method);
    // StrictMode makes a malformed address invalid instead of repairing it; a refused address
    // answers false, not an error.
    const QUrl url(arguments.toString(), QUrl::StrictMode);
    if (!isLaunchableUrl(url))
        co_return QVariant(false);
    co_return QVariant(openWithSystem(url));
}

} // namespace

bool isLaunchableUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address has no host, it sits in the path: mailto:someone passes, while
    // mailto:?subject=x has an empty path and is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void urlLauncherPluginRegister(PluginRegistrar *registrar)
{
    registrar->messenger().setMethodHandler(QString::fromLatin1(kUrlLauncherChannel), &handle);
}

} // namespace zuvo
