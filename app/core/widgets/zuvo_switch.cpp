/*
 * Draws a themed switch and flips it by mouse or keyboard. Both inputs end in toggle(), which
 * changes the logical state at once, slides the thumb there with an animation and then reports the
 * new state to the callback. Painting reads the two apart: the track colour follows the logical
 * state, while the thumb follows the animated position.
 */
#include "core/widgets/zuvo_switch.h"

#include "core/extension/extensions.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "style/control_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace zuvo {

namespace {
const ZuvoSwitchStyle &switchStyle()
{
    return ZuvoSwitchStyle::standard();
}
} // namespace

ZuvoSwitch::ZuvoSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_on(value)
    , m_position(value ? 1 : 0)
    , m_onChanged(std::move(onChanged))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

// The reaction margin is not scaled: a track 40 wide at scale 0.5 with a reaction radius of 10
// gives 20 + 20 = 40.
QSize ZuvoSwitch::sizeHint() const
{
    // Drawn at a fraction of its normal size, with room for the reaction around the thumb.
    const qreal w
        = switchStyle().trackWidth * switchStyle().scale + 2 * switchStyle().reactionRadius;
    const qreal h
        = switchStyle().trackHeight * switchStyle().scale + 2 * switchStyle().reactionRadius;
    return QSize(qRound(w), qRound(h));
}

void ZuvoSwitch::toggle()
{
    m_on = !m_on;
    // Stopping also gets the old animation deleted, as it was started with DeleteWhenStopped. The
    // new one starts from the current position, so a second toggle midway turns the thumb round
    // without a jump.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_position);
    animation->setEndValue(m_on ? 1.0 : 0.0);
    animation->setDuration(int(switchStyle().animation.count()));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toDouble();
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    update();
    // Called last, so the callback already finds isOn() changed.
    if (m_onChanged)
        m_onChanged(m_on);
}

void ZuvoSwitch::paintEvent(QPaintEvent *)
{
    const AppColors &c = StyledCVontext(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = switchStyle().scale;
    const QRectF box(rect());
    const QSizeF track(switchStyle().trackWidth * scale, switchStyle().trackHeight * scale);
    const QRectF trackRect(box.center().x() - track.width() / 2,
        box.center().y() - track.height() / 2, track.width(), track.height());
    const qreal radius = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(m_on ? c.secondary() : c.trackOff());
    p.drawRoundedRect(trackRect, radius, radius);
    const qreal thumb = switchStyle().thumbRadius * scale;
    // The thumb's centre stays one radius inside either end: a 20 by 10 track has radius 5 and
    // travel 10, so the centre runs from 5 to 15.
    const qreal travel = trackRect.width() - 2 * radius;
    const qreal cx = trackRect.left() + radius + travel * m_position;
    // The on position is at the end of the reading direction.
    QRectF thumbRect
        = mirrored(this, QRectF(cx - thumb, box.center().y() - thumb, 2 * thumb, 2 * thumb));
    p.setBrush(c.surface());
    p.drawEllipse(thumbRect);
    const qreal icon = switchStyle().iconRadius * scale;
    p.drawEllipse(thumbRect.center(), icon, icon);
    const qreal reach = switchStyle().reactionRadius;
    QPainterPath focus;
    focus.addEllipse(thumbRect.adjusted(-reach / 2, -reach / 2, reach / 2, reach / 2));
    paintFocusRing(p, this, focus, switchStyle().focusRingWidth);
}

void ZuvoSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the switch before release changes nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    else
        QWidget::mouseReleaseEvent(event);
}

void ZuvoSwitch::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is left out, or a held key would flip the switch over and over.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat()) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zuvo
