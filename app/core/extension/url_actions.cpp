#include "core/extension/url_actions.h"

#include "core/desktop/platform_services.h"
#include "core/desktop/url_launcher.h"
#include "core/extension/extensions.h"
#include "core/widgets/zuvo_snack_bar.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <stdexcept>

namespace zuvo {

QCoro::Task<void> UrlActions::openBrowser(QString url)
{
    const QUrl uri(url, QUrl::StrictMode);
    if (!uri.isValid() || uri.scheme().isEmpty())
        throw std::invalid_argument("not a valid URL: " + url.toStdString());
    bool opened = false;
    try {
        std::shared_ptr<IUrlLauncher> launcher = platformService<IUrlLauncher>();
        opened = co_await launcher->launch(uri.toString(QUrl::FullyEncoded));
    } catch (const std::exception &error) {
        qDebug().noquote() << error.what();
    }
    if (!opened)
        qDebug().noquote() << QString::fromLatin1("error open ") + url;
}

QCoro::Task<void> UrlActions::copy(QString text, QWidget *context)
{
    QGuiApplication::clipboard()->setText(text);
    if (context)
        ZuvoSnackBar(context, StyledCVontext(context).texts().copyLink());
    co_return;
}

} // namespace zuvo
