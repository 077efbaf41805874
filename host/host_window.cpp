#include "host/host_window.h"

#include "host/title_bar_theme.h"

#include <QApplication>
#include <QCloseEvent>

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
    // Qt positions in device-independent pixels: the monitor's scale is applied by the platform.
    setGeometry(QRect(origin, size));
    applyTitleBarTheme(this);
    return onOpened();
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

void HostWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_content)
        m_content->setFocus();
}

} // namespace zuvo
