#include "host/host_window.h"

#include "host/title_bar_theme.h"
#include "plugins/window_manager/window_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QWindow>

namespace zuvo {

namespace {
int g_activeWindows = 0;
}

HostWindow::HostWindow()
{
    ++g_activeWindows;
    setAttribute(Qt::WA_DeleteOnClose, false);
}

HostWindow::~HostWindow()
{
    --g_activeWindows;
}

int HostWindow::activeWindowCount()
{
    return g_activeWindows;
}

bool HostWindow::open(const QString &title, QPoint origin, QSize size)
{
    teardown();
    setWindowTitle(title);
    // Origin and size are the outer frame's, in device-independent pixels (the platform applies
    // the monitor's scale): a move before the native window exists places the frame, and the
    // client area is what the frame leaves inside. Placing the client area at the origin would
    // push the title bar off the top of the screen.
    // The first window lies inside the available area of the screen at its origin (a laptop's
    // screen, or one at 200 %, may be smaller than the asked size).
    QRect frame(origin, size);
    if (const QScreen *screen = QGuiApplication::screenAt(origin)
            ? QGuiApplication::screenAt(origin)
            : QGuiApplication::primaryScreen())
        frame = placeWindow(frame, QMargins(), QSize(), screen->availableGeometry()).frame;
    resize(frame.size());
    move(frame.topLeft());
    // The content and its start-up come first: the native window's creation waits on the window
    // system, which may be busy at launch (a session bus being started holds the display).
    if (!onOpened())
        return false;
    create();
    if (const QWindow *native = windowHandle())
        resize(frame.size().shrunkBy(native->frameMargins()));
    // A hidden window gets its resize event only when shown: the content takes the client area
    // now, before its first layout.
    if (m_content)
        m_content->setGeometry(rect());
    applyTitleBarTheme(this);
    return true;
}

void HostWindow::attachContent(QWidget *child)
{
    m_content = child;
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
    child->setFocus();
}

void HostWindow::reveal()
{
    showNormal();
}

void HostWindow::teardown()
{
    onTeardown();
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    teardown();
    event->accept();
    if (m_exitOnClose)
        QApplication::exit(0);
}

void HostWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

bool HostWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (isColourChangeNotification(eventType, message))
        applyTitleBarTheme(this);
    return QWidget::nativeEvent(eventType, message, result);
}

// The content gets the keyboard on activation only when nothing inside it holds focus: taking it
// over would pull focus out of a text field and away from the root view that handles Escape.
void HostWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_content)
        return;
    const QWidget *focus = focusWidget();
    if (!focus || !m_content->isAncestorOf(focus))
        m_content->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace zuvo
