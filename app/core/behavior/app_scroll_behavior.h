#pragma once
// Every list and pager can be dragged with the mouse as well as scrolled with the wheel, and its
// scroll bars take the app's thin themed look. In a right-to-left area the drag and the sideways
// wheel move the content the same way on screen as in a left-to-right one.
#include <QObject>
#include <QPointF>

class QAbstractScrollArea;

namespace zuvo {

class AppScrollBehavior : public QObject
{
    Q_OBJECT
public:
    // Installs the behaviour for the whole application (idempotent).
    static AppScrollBehavior *install();
    // Makes one scroll area draggable with the mouse. Text boxes keep mouse selection, and an
    // area marked "zuvoNoDragScroll" (a sheet that is dragged itself) is left alone.
    static bool applyTo(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool mirrorDragScroll(QAbstractScrollArea *area, QEvent *event);
    bool mirrorSidewaysWheel(QWidget *bar, QEvent *event);
    bool replaceHeldBackPress(QWidget *target, QEvent *event);

    // Where the last press and release reached a window, in logical pixels.
    QPointF m_pressedAt;
    QPointF m_releasedAt;
    // While a replaced press or release is on its way (to the control, then its parents): it is
    // not replaced again.
    bool m_replacing = false;

    // While the mirrored event of a right-to-left area is on its way.
    bool m_mirroring = false;
};

} // namespace zuvo
