#include "core/behavior/app_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScroller>
#include <QTextEdit>

namespace zuvo {

AppScrollBehavior *AppScrollBehavior::install()
{
    static AppScrollBehavior *behavior = nullptr;
    if (!behavior) {
        behavior = new AppScrollBehavior(qApp);
        qApp->installEventFilter(behavior);
    }
    return behavior;
}

bool AppScrollBehavior::applyTo(QAbstractScrollArea *area)
{
    if (!area || qobject_cast<QPlainTextEdit *>(area) || qobject_cast<QTextEdit *>(area)
        || area->property("zuvoNoDragScroll").toBool())
        return false;
    if (QScroller::hasScroller(area->viewport()))
        return true;
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    return true;
}

bool AppScrollBehavior::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish)
        if (auto *area = qobject_cast<QAbstractScrollArea *>(watched))
            applyTo(area);
    return QObject::eventFilter(watched, event);
}

} // namespace zuvo
