/*
 * Paints a round button from the current palette and turns a left click or an activating key into
 * the config's callback. Both inputs meet in activate(), and nothing visual is cached, so
 * replacing the config needs only a repaint.
 */
#include "core/widgets/zuvo_icon_button.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_svg.h"
#include "style/control_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zuvo {

QString backArrowAsset(bool rightToLeft)
{
    return rightToLeft ? QStringLiteral("assets/icons/arrow-right.svg")
                       : QStringLiteral("assets/icons/arrow-left.svg");
}

namespace {
const ZuvoIconButtonStyle &iconButtonStyle()
{
    return ZuvoIconButtonStyle::standard();
}
} // namespace

ZuvoIconButton::ZuvoIconButton(ZuvoIconButtonConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    // The size is fixed by the style, so no config can change the layout around the button.
    setFixedSize(iconButtonStyle().size, iconButtonStyle().size);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ZuvoIconButton::setConfig(ZuvoIconButtonConfig config)
{
    m_config = std::move(config);
    update();
}

QColor ZuvoIconButton::svgColor() const
{
    return m_config.colorFilter.value_or(StyledCVontext(this).colors().textPrimary());
}

QSize ZuvoIconButton::sizeHint() const
{
    return QSize(iconButtonStyle().size, iconButtonStyle().size);
}

void ZuvoIconButton::paintEvent(QPaintEvent *)
{
    const AppColors &c = StyledCVontext(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QColor fill = c.surface();
    fill.setAlphaF(iconButtonStyle().fillAlpha);
    // Half the border lies outside the outline, so the circle shrinks by that much: 1 px for a 2
    // px border, nothing without one.
    const qreal inset = m_config.bordered ? iconButtonStyle().borderWidth / 2 : 0;
    const QRectF circle = box.adjusted(inset, inset, -inset, -inset);
    p.setBrush(fill);
    p.setPen(m_config.bordered ? QPen(c.border(), iconButtonStyle().borderWidth) : Qt::NoPen);
    p.drawEllipse(circle);
    const qreal icon = iconButtonStyle().iconSize;
    const QRectF iconRect(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon);
    // The two pictures are independent: with both set, the SVG is drawn over the icon in the same
    // square.
    if (!m_config.icon.isNull())
        m_config.icon.paint(&p, iconRect.toRect());
    if (!m_config.svgAsset.isEmpty())
        paintZuvoSvg(p, iconRect, m_config.svgAsset, svgColor());
    const qreal ring = iconButtonStyle().focusRingWidth;
    QPainterPath focus;
    // The ring's path is inset by half its own width, so the stroke stays inside the widget.
    focus.addEllipse(box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    paintFocusRing(p, this, focus, ring);
}

void ZuvoIconButton::activate()
{
    if (m_config.onTap)
        m_config.onTap();
}

void ZuvoIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the bounds does not activate, so dragging away cancels the click. The test
    // uses the square widget, so its corners outside the circle count too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    else
        QWidget::mouseReleaseEvent(event);
}

void ZuvoIconButton::keyPressEvent(QKeyEvent *event)
{
    // Keys that don't press the control go to the base class, which leaves them to the parent.
    if (pressesControl(event)) {
        activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zuvo
