/*
 * Lays out the building blocks of the profile details: a labelled value that may react to a click,
 * a titled card and a phone number with its flag. Each is put together once in its constructor and
 * has no setter for its content, so a caller shows new data by building a new one. Views and chips
 * passed in are reparented here and are then destroyed with the row or card.
 */
#include "features/profile/widgets/profile_detail_rows.h"

#include "core/extension/extensions.h"
#include "core/utils/ltr_text_isolate.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/profile_detail_parts.h"
#include "share/account/widgets/login_widgets.h"
#include "share/account/widgets/profile_widgets.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zuvo {

ProfileInfoRow::ProfileInfoRow(const QString &label, std::optional<QString> value,
    QWidget *valueView, ProfileVerifiedChip *chip, bool leftToRight, std::function<void()> onTap,
    QWidget *parent)
    : QWidget(parent)
    , m_valueView(valueView)
    , m_chip(chip)
    , m_onTap(std::move(onTap))
{
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new ZuvoText(label, profileCaptionStyle, profileMutedColor, this);
    column->addWidget(m_label);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // A given view wins over the text: value is then ignored and m_value stays null, which
    // valueText() relies on to return an empty string.
    if (!m_valueView) {
        const QString text = value.value_or(QString());
        m_value = new ZuvoText(
            leftToRight ? asLtrIsolate(text) : text,
            [](const StyledCVontext &c) { return c.textStyle().label(); }, profilePrimaryColor,
            this);
        // Stored values are shown as they are; with automatic detection, one containing tags could
        // be rendered as rich text.
        m_value->setTextFormat(Qt::PlainText);
        m_valueView = m_value;
    } else {
        m_valueView->setParent(this);
    }
    row->addWidget(m_valueView, 1, Qt::AlignVCenter);
    if (m_chip) {
        m_chip->setParent(this);
        row->addWidget(m_chip, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
}

QString ProfileInfoRow::labelText() const
{
    return m_label->text();
}

QString ProfileInfoRow::valueText() const
{
    return m_value ? m_value->text() : QString();
}

void ProfileInfoRow::tap()
{
    // Without a callback the row is inert, and a direct call to tap() does nothing.
    if (m_onTap)
        m_onTap();
}

void ProfileInfoRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the row, so pressing and then dragging out cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

// ---- ProfileDetailSectionCard

ProfileDetailSectionCard::ProfileDetailSectionCard(
    std::optional<QString> title, QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (title) {
        auto *heading = new ZuvoText(
            *title, [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
            profilePrimaryColor, this);
        column->addWidget(heading);
    }
    m_card = new ProfileDetailTile(false, this);
    auto *inner = new QVBoxLayout(m_card);
    inner->setContentsMargins(16, 16, 16, 16);
    child->setParent(m_card);
    inner->addWidget(child);
    column->addWidget(m_card);
}

// ---- ProfilePhoneValue

ProfilePhoneValue::ProfilePhoneValue(
    const QString &number, std::optional<QString> region, QWidget *parent)
    : QWidget(parent)
    , m_flag(phoneRegionFlagAsset(region))
{
    setObjectName(QStringLiteral("profilePhoneValue"));
    // Fixes the order as flag, then number, even when the parent is laid out right to left.
    setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    ZuvoSvgOptions flag;
    flag.width = 22;
    flag.height = 16;
    flag.colorFilterEmpty = true;
    auto *picture = new ZuvoSvg(m_flag, flag, this);
    picture->setFixedSize(22, 16);
    row->addWidget(picture);
    m_number = new ZuvoText(
        asLtrIsolate(number), [](const StyledCVontext &c) { return c.textStyle().label(); },
        profilePrimaryColor, this);
    m_number->setTextFormat(Qt::PlainText);
    m_number->setMinimumWidth(0);
    // The Ignored policy drops the number's width hint, so a long number takes the space that is
    // left instead of forcing the row wider.
    m_number->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_number, 1);
}

QString ProfilePhoneValue::numberText() const
{
    return m_number->text();
}

} // namespace zuvo
