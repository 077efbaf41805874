/*
 * Lays out an icon, a title and an optional trailing widget in one row and paints the rounded
 * surface behind them. A left-button release and a pressing key both end in tap(), which runs the
 * stored action if there is one. The row's height depends on isMobile(), so it is worked out at
 * construction, on show and whenever the theme callback runs.
 */
#include "core/widgets/zuvo_item_setting.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zuvo {

ZuvoItemSetting::ZuvoItemSetting(
    QString icon, QString title, QWidget *trailing, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_trailing(trailing)
    , m_onTap(std::move(onTap))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    ZuvoSvgOptions options;
    options.size = 22;
    options.color = StyledCVontext(this).colors().accent();
    row->addWidget(new ZuvoSvg(m_icon, options, this));
    m_title = new ZuvoText(
        title, [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
    m_title->setObjectName(QStringLiteral("settingTitle"));
    m_title->setWordWrap(false);
    // With its own width ignored and a stretch of 1, the title takes just the space left over, so
    // a long one cannot widen the row.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    // Adding it to the layout makes the row its parent, so it is deleted with the row.
    if (m_trailing)
        row->addWidget(m_trailing);
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        // A row that does something is a control: Tab reaches it and the keys press it.
        setFocusPolicy(Qt::TabFocus);
    }
    applyHeight();
}

QString ZuvoItemSetting::title() const
{
    return m_title->text();
}

void ZuvoItemSetting::tap()
{
    if (m_onTap)
        m_onTap();
}

void ZuvoItemSetting::applyHeight()
{
    setFixedHeight(StyledCVontext(this).isMobile() ? 56 : 64);
}

void ZuvoItemSetting::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The surface colour is read at paint time, so a repaint is enough for it; the fixed height
    // has to be set again.
    followTheme(this, [this] {
        applyHeight();
        update();
    });
    applyHeight();
}

void ZuvoItemSetting::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(shape, StyledCVontext(this).colors().surface());
    paintFocusRing(p, this, QRectF(rect()), 15);
}

void ZuvoItemSetting::mouseReleaseEvent(QMouseEvent *event)
{
    // A pointer that has left the row before the button comes up does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void ZuvoItemSetting::keyPressEvent(QKeyEvent *event)
{
    // Other keys, and every key on a row without an action, go to the base class, which lets the
    // parent have them.
    if (m_onTap && pressesControl(event))
        tap();
    else
        QWidget::keyPressEvent(event);
}

} // namespace zuvo
