/*
 * Answers calls on the share channel by passing a text to the platform's way of sharing it.
 * Registration captures a guarded pointer to the view and one backend in the handler, and each
 * call runs as a coroutine that checks the method, extracts the text and hands it on. Failures
 * leave as ChannelError, and success yields an empty QVariant.
 */
#include "plugins/share/share_plugin.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <QGuiApplication>
#include <memory>

#ifdef _WIN32
#include "plugins/share/share_win.h"
#else
#include <QClipboard>
#endif

namespace zuvo {

namespace {

#ifdef _WIN32
// The panel's registrations live as long as the channel's handler: the host releases the
// plug-ins' channels before it uninitialises COM.
using ShareBackend = std::shared_ptr<win::ShareUi>;
#else
struct ShareBackend
{
};
#endif

// The parameters are taken by value so that the coroutine frame owns them. The co_return at the
// end makes this a coroutine, so an exception thrown here is stored in the task and not raised at
// the call.
QCoro::Task<QVariant> handle(
    ShareBackend backend, QPointer<QWidget> view, QString method, QVariant arguments)
{
    QWidget *window = view ? view->window() : nullptr;
    if (method != QLatin1String("shareText"))
        throw ChannelError(QString::fromLatin1("not_implemented"), method);
    // A map with "text" set to "hi" and the bare string "hi" both give "hi"; a map without that
    // key gives an empty text.
    const QString text = arguments.typeId() == QMetaType::QVariantMap
        ? arguments.toMap().value(QString::fromLatin1("text")).toString()
        : arguments.toString();
#ifdef _WIN32
    if (!window)
        throw ChannelError(
            QString::fromLatin1("no_window"), QString::fromLatin1("The host window is gone"));
    const std::optional<std::string> failure
        = backend->show(static_cast<std::uintptr_t>(window->winId()),
            QGuiApplication::applicationDisplayName().toStdWString(), text.toStdWString());
    if (failure)
        throw ChannelError(QString::fromLatin1("share_failed"), QString::fromStdString(*failure));
#else
    Q_UNUSED(window);
    Q_UNUSED(backend);
    QGuiApplication::clipboard()->setText(text);
#endif
    co_return QVariant();
}

} // namespace

void sharePluginRegister(PluginRegistrar *registrar)
{
    QPointer<QWidget> view = registrar->view();
#ifdef _WIN32
    ShareBackend backend = std::make_shared<win::ShareUi>();
#else
    ShareBackend backend;
#endif
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(kShareChannel), [backend, view](QString method, QVariant arguments) {
            return handle(backend, view, std::move(method), std::move(arguments));
        });
}

} // namespace zuvo
