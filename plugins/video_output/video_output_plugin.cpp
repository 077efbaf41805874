/*
 * Switches the window that holds the plugin's view between fullscreen and normal. The window is
 * looked up anew at each call, since the view may have moved or gone since registration.
 */
#include "plugins/video_output/video_output_plugin.h"

#include <QPointer>
#include <QWidget>

namespace zuvo {

namespace {

QCoro::Task<QVariant> handleVideoOutputCall(QPointer<QWidget> view, QString method)
{
    QWidget *window = view ? view->window() : nullptr;
    if (!window)
        throw ChannelError(QStringLiteral("no_window"), QStringLiteral("The host window is gone"));
    if (method == QLatin1String("Utils.EnterNativeFullscreen")) {
        window->showFullScreen();
        co_return QVariant();
    }
    if (method == QLatin1String("Utils.ExitNativeFullscreen")) {
        // showNormal clears the maximised and minimised states along with fullscreen.
        window->showNormal();
        co_return QVariant();
    }
    throw ChannelError(QStringLiteral("not_implemented"), method);
}

} // namespace

void videoOutputPluginRegister(PluginRegistrar *registrar)
{
    // A QPointer turns null when the view is destroyed, which is how a later call finds out.
    QPointer<QWidget> view = registrar->view();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(kVideoOutputChannel), [view](QString method, QVariant) {
            return handleVideoOutputCall(view, std::move(method));
        });
}

} // namespace zuvo
