#pragma once
// Opening links in the default browser and copying them.
#include <QCoroTask>
#include <QString>

class QWidget;

namespace zuvo {

struct UrlActions
{
    static inline const QString channel = QStringLiteral("zuvo/url_launcher");

    // Hands the URL to the platform's launcher. A launcher that cannot open it is reported on
    // the console only; a text that is not a valid URL fails the task.
    static QCoro::Task<void> openBrowser(QString url);
    // Puts text on the clipboard and tells the user with a snack bar.
    static QCoro::Task<void> copy(QString text, QWidget *context);
};

} // namespace zuvo
