/*
 * Watches every event of the application from one filter and turns back requests aimed at a
 * visible screen, or at a widget inside it, into a call of the callback. Other events pass on
 * untouched.
 */
#include "core/widgets/platform_back_hook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zuvo {

PlatformBackHook::PlatformBackHook(QWidget *screen, std::function<void()> onBack)
    : QObject(screen)
    , m_screen(screen)
    , m_onBack(std::move(onBack))
{
    QCoreApplication::instance()->installEventFilter(this);
}

PlatformBackHook::~PlatformBackHook()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool PlatformBackHook::isBackRequest(const QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        return static_cast<const QMouseEvent *>(event)->button() == Qt::BackButton;
    if (event->type() == QEvent::KeyPress)
        return static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Back;
    return false;
}

bool PlatformBackHook::eventFilter(QObject *watched, QEvent *event)
{
    // The widget check must precede the cast below, since windows and plain objects pass through
    // an application filter too.
    if (!m_screen || !m_screen->isVisible() || !watched->isWidgetType() || !isBackRequest(event))
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target != m_screen && !m_screen->isAncestorOf(target))
        return false;
    if (m_onBack)
        m_onBack();
    // Consuming the event keeps it from propagating to parent widgets, where the filter would meet
    // it again.
    return true;
}

} // namespace zuvo
