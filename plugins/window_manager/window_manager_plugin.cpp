#include "plugins/window_manager/window_manager_plugin.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace zuvo {

namespace {

QCoro::Task<QVariant> handle(QPointer<QWidget> view, QString method, QVariant arguments)
{
    QWidget *window = view ? view->window() : nullptr;
    if (!window)
        throw ChannelError(QStringLiteral("no_window"), QStringLiteral("The host window is gone"));
    const QVariantMap args = arguments.toMap();
    if (method == QLatin1String("ensureInitialized"))
        co_return QVariant(true);
    if (method == QLatin1String("setMinimumSize")) {
        window->setMinimumSize(qRound(args.value(QStringLiteral("width")).toDouble()),
                               qRound(args.value(QStringLiteral("height")).toDouble()));
        co_return QVariant(true);
    }
    if (method == QLatin1String("setFullScreen")) {
        const bool on = args.value(QStringLiteral("isFullScreen")).toBool();
        window->setWindowState(on ? (window->windowState() | Qt::WindowFullScreen)
                                  : (window->windowState() & ~Qt::WindowFullScreen));
        co_return QVariant(true);
    }
    if (method == QLatin1String("isFullScreen"))
        co_return QVariant(window->isFullScreen());
    if (method == QLatin1String("maximize")) {
        window->showMaximized();
        co_return QVariant(true);
    }
    if (method == QLatin1String("unmaximize")) {
        window->showNormal();
        co_return QVariant(true);
    }
    if (method == QLatin1String("isMaximized"))
        co_return QVariant(window->isMaximized());
    throw ChannelError(QStringLiteral("not_implemented"), method);
}

} // namespace

void windowManagerPluginRegister(PluginRegistrar *registrar)
{
    QPointer<QWidget> view = registrar->view();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(kWindowManagerChannel), [view](QString method, QVariant arguments) {
            return handle(view, std::move(method), std::move(arguments));
        });
}

} // namespace zuvo
