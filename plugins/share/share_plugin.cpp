#include "plugins/share/share_plugin.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <QGuiApplication>

#ifdef _WIN32
#include "plugins/share/share_win.h"
#else
#include <QClipboard>
#endif

namespace zuvo {

namespace {

QCoro::Task<QVariant> handle(QPointer<QWidget> view, QString method, QVariant arguments)
{
    QWidget *window = view ? view->window() : nullptr;
    if (method != QLatin1String("shareText"))
        throw ChannelError(QString::fromLatin1("not_implemented"), method);
    const QString text = arguments.typeId() == QMetaType::QVariantMap
        ? arguments.toMap().value(QString::fromLatin1("text")).toString()
        : arguments.toString();
#ifdef _WIN32
    if (!window)
        throw ChannelError(
            QString::fromLatin1("no_window"), QString::fromLatin1("The host window is gone"));
    const std::optional<std::string> failure
        = win::showShareUi(static_cast<std::uintptr_t>(window->winId()),
            QGuiApplication::applicationDisplayName().toStdWString(), text.toStdWString());
    if (failure)
        throw ChannelError(QString::fromLatin1("share_failed"), QString::fromStdString(*failure));
#else
    Q_UNUSED(window);
    QGuiApplication::clipboard()->setText(text);
#endif
    co_return QVariant();
}

} // namespace

void sharePluginRegister(PluginRegistrar *registrar)
{
    QPointer<QWidget> view = registrar->view();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(kShareChannel), [view](QString method, QVariant arguments) {
            return handle(view, std::move(method), std::move(arguments));
        });
}

} // namespace zuvo
