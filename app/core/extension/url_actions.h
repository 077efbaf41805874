#pragma once
// Opening links in the default browser and copying them.
#include <QCoroTask>
#include <QPointer>
#include <QString>

class QWidget;

namespace zuvo {

struct UrlActions
{
    static inline const QString channel = QStringLiteral("zuvo/url_launcher");

    // Hands the URL to the platform's launcher. When it is not opened (the launcher refuses it or
    // is missing), the console gets the address and, while `context` is on screen, the user a
    // notice naming it. A text that is not a valid URL fails the task, after the notice.
    static QCoro::Task<void> openBrowser(QString url, QPointer<QWidget> context = {});
    // Tells the user in a snack bar over `context` that the address was not opened. A web
    // address (http, https, mailto) is named so that it can be opened by hand, and the notice
    // stays up longer than others; anything else is only said not to be a web address.
    static void tellNotOpened(const QString &url, QWidget *context);
    // http and https with a host, and mailto with an address: what the system may be handed.
    static bool isWebAddress(const QString &url);
    // The address as that notice names it: decoded for reading, without a password, and when
    // long its middle left out, keeping the scheme and host and the end.
    static QString addressForNotice(const QString &url);
    // Puts text on the clipboard and tells the user with a snack bar.
    static QCoro::Task<void> copy(QString text, QWidget *context);
};

} // namespace zuvo
