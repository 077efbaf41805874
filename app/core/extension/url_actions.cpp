#include "core/extension/url_actions.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "engine/channels.h"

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
        const QVariant result = co_await Messenger::instance().invokeMethod(
            channel, QString::fromLatin1("launch"), QVariant(uri.toString(QUrl::FullyEncoded)));
        opened = result.toBool();
    } catch (const ChannelError &error) {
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
