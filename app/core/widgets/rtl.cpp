/*
 * Keeps a layout's margins in reading order by attaching a small helper object to the owner
 * widget. The helper sets the margins once when created and again on each direction change of the
 * owner.
 */
#include "core/widgets/rtl.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>

namespace zuvo {

namespace {

class DirectionalMargins : public QObject
{
public:
    DirectionalMargins(QLayout *layout, QWidget *owner, QMargins startTopEndBottom)
        : QObject(owner)
        , m_layout(layout)
        , m_owner(owner)
        , m_margins(startTopEndBottom)
    {
        owner->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_owner && event->type() == QEvent::LayoutDirectionChange)
            apply();
        // The owner still has to handle the change itself, so the event is never consumed.
        return false;
    }

private:
    void apply()
    {
        if (!m_layout)
            return;
        const bool rtl = m_owner->isRightToLeft();
        // Start 16 and end 4 give left 16, right 4 in left-to-right, and left 4, right 16 in
        // right-to-left.
        m_layout->setContentsMargins(rtl ? m_margins.right() : m_margins.left(), m_margins.top(),
            rtl ? m_margins.left() : m_margins.right(), m_margins.bottom());
    }

    QPointer<QLayout> m_layout;
    QWidget *m_owner;
    QMargins m_margins;
};

} // namespace

void setStartEndMargins(QLayout *layout, QWidget *owner, int start, int top, int end, int bottom)
{
    new DirectionalMargins(layout, owner, QMargins(start, top, end, bottom));
}

} // namespace zuvo
