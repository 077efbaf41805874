/*
 * Shows one reward option as a tappable row and paints its own frame and radio mark. The row never
 * marks itself: a tap only runs the callback, and the owner answers with setChosen on its rows,
 * which triggers a repaint. Both texts are created empty, so refreshTexts must run before the row
 * has anything to read, and again when the language changes.
 */
#include "features/profile/widgets/birthday_reward_row.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/birthday_sheet_parts.h"
#include "features/profile/widgets/claim_birthday_gift_sheet.h"
#include "features/profile/widgets/profile_birthday_section.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zuvo {

BirthdayRewardRow::BirthdayRewardRow(QString option, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_option(std::move(option))
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("birthdayRewardRow"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    ZuvoSvgOptions icon;
    icon.size = 28;
    icon.color = QColor::fromRgba(0xFFFF3D9A);
    row->addWidget(new ZuvoSvg(ClaimBirthdayGiftSheet::iconFor(m_option), icon, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_label = birthdayText(
        this, [](const StyledCVontext &c) { return c.textStyle().label(); }, false);
    m_description = birthdayText(
        this, [](const StyledCVontext &c) { return c.textStyle().caption(); }, true);
    texts->addWidget(m_label);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    // The radio mark is painted, not laid out, so this space keeps the texts from running beneath
    // it.
    row->addSpacing(24);
}

void BirthdayRewardRow::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

void BirthdayRewardRow::refreshTexts(bool fa)
{
    m_label->setText(ProfileBirthdaySection::rewardLabel(m_option, fa));
    m_description->setText(ClaimBirthdayGiftSheet::descFor(m_option, fa));
}

void BirthdayRewardRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the pressed widget even after the pointer has left it, so the
    // position check lets a user drag off the row to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

void BirthdayRewardRow::paintEvent(QPaintEvent *)
{
    const StyledCVontext c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = c.colors().primary();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    QColor fill = m_chosen ? accent : c.colors().background();
    fill.setAlphaF(m_chosen ? 0.12 : 1.0);
    p.fillPath(shape, fill);
    p.setPen(QPen(m_chosen ? accent : c.colors().border(), m_chosen ? 1.5 : 1));
    p.drawPath(shape);
    // The radio mark on the trailing side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The mark sits 14 from the trailing edge: at width 300 its left is 266, or 14 when the layout
    // runs right to left.
    const QRectF mark(rtl ? 14 : width() - 14 - 20, (height() - 20) / 2.0, 20, 20);
    p.setPen(QPen(m_chosen ? accent : c.colors().textSecondary(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark.adjusted(1, 1, -1, -1));
    if (m_chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(mark.adjusted(5, 5, -5, -5));
    }
}

} // namespace zuvo
