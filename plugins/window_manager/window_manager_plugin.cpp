/*
 * Runs the channel's calls against the top-level window that holds the plugin's view, looked up at
 * each call. The fullscreen and maximise calls set or read the window state directly. The minimum
 * size takes a longer way: the frame margins are measured, placeWindow computes what fits, and the
 * result is applied, with the growth it caused kept in two properties on the window for the next
 * call to undo.
 */
#include "plugins/window_manager/window_manager_plugin.h"

#include "plugins/window_manager/window_fit.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariantMap>
#include <QWidget>

namespace zuvo {

namespace {

// Set on the window while a raised minimum has grown it: the client size it had before and the
// one the minimum gave it.
constexpr char kSizeBeforeGrowth[] = "zuvoSizeBeforeMinimumGrew";
constexpr char kSizeGrownTo[] = "zuvoSizeMinimumGrewTo";

QMargins frameMarginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
        frame.right() - client.right(), frame.bottom() - client.bottom());
}

// resize takes the client size while move takes the outer frame's corner, so the margins come off
// the size alone.
void placeFrame(QWidget *window, const QRect &frame, const QMargins &margins)
{
    window->resize(frame.size().shrunkBy(margins));
    window->move(frame.topLeft());
}

// The minimum as asked where the screen's available area holds it, else lowered to what it
// holds; a window the minimum grows stays inside the area. When a lower minimum follows one that
// grew the window, the window takes back the size it had, unless the user resized it meanwhile.
void setFittedMinimumSize(QWidget *window, QSize wanted)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Both sizes are read before setMinimumSize below, which can resize the window itself.
    const QSize before = window->size();
    const QSize previousMinimum = window->minimumSize();
    if (!screen) {
        window->setMinimumSize(wanted);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMarginsOf(window);
    const bool placeable = !(
        window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    const QRect frame = window->frameGeometry();
    WindowPlacement placement = placeWindow(frame, margins, wanted, available);
    // Lowered means neither side rose and at least one fell: from 800x600, 800x500 counts and
    // 700x700 does not.
    const bool lowered = placement.minimum != previousMinimum
        && placement.minimum.boundedTo(previousMinimum) == placement.minimum;
    const QSize grownFrom = window->property(kSizeBeforeGrowth).toSize();
    // Example: a 400x300 client grown to 800x600 by its minimum goes back to 400x300 when the
    // minimum falls to 300x200. Had the user resized it to 900x600, the sizes would differ and it
    // would keep that.
    if (lowered && grownFrom.isValid() && before == window->property(kSizeGrownTo).toSize())
        placement = placeWindow(
            QRect(frame.topLeft(), grownFrom.grownBy(margins)), margins, wanted, available);
    window->setMinimumSize(placement.minimum);
    // A maximised, fullscreen or minimised window gets the new minimum but is not moved. The frame
    // is read again because setting the minimum may have grown it.
    if (placeable && placement.frame != window->frameGeometry())
        placeFrame(window, placement.frame, margins);
    // The old record is dropped here, so a size is taken back once at most.
    window->setProperty(kSizeBeforeGrowth, QVariant());
    window->setProperty(kSizeGrownTo, QVariant());
    if (!lowered && window->size() != before) {
        window->setProperty(kSizeBeforeGrowth, before);
        window->setProperty(kSizeGrownTo, window->size());
    }
}

QCoro::Task<QVariant> handle(QPointer<QWidget> view, QString method, QVariant arguments)
{
    QWidget *window = view ? view->window() : nullptr;
    if (!window)
        throw ChannelError(QStringLiteral("no_window"), QStringLiteral("The host window is gone"));
    const QVariantMap args = arguments.toMap();
    if (method == QLatin1String("ensureInitialized"))
        co_return QVariant(true);
    if (method == QLatin1String("setMinimumSize")) {
        // A missing side reads as 0, which sets no minimum for it.
        setFittedMinimumSize(window,
            QSize(qRound(args.value(QStringLiteral("width")).toDouble()),
                qRound(args.value(QStringLiteral("height")).toDouble())));
        co_return QVariant(true);
    }
    if (method == QLatin1String("setFullScreen")) {
        const bool on = args.value(QStringLiteral("isFullScreen")).toBool();
        // Changes the fullscreen bit alone, so a maximised window is still maximised after
        // fullscreen ends.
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
