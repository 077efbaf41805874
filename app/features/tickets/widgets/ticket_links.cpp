/*
 * Decides which addresses found in ticket messages may be opened or fetched, and opens the allowed
 * ones. Opening and fetching have separate tests.
 */
#include "features/tickets/widgets/ticket_links.h"

#include "core/extension/url_actions.h"
#include "core/utils/detach.h"

#include <QDebug>
#include <QUrl>

namespace zuvo {

bool isOpenableLink(const QString &url)
{
    return UrlActions::isWebAddress(url);
}

void openTicketLink(const QString &url, QWidget *context)
{
    if (!isOpenableLink(url)) {
        qDebug().noquote() << "Ignored a link that is not http, https or mailto:" << url;
        UrlActions::tellNotOpened(url, context);
        return;
    }
    detach(UrlActions::openBrowser(url.trimmed(), context), "openTicketLink");
}

bool isFetchableImageUrl(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace zuvo
