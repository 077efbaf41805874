/*
 * Swaps the error banner inside a box layout and paints a small pill that tells whether a contact
 * is verified. The banner function empties the whole host layout first, so that layout must hold
 * nothing that has to stay. The pill stores only its flag; text, colour and font are worked out
 * again from the style context on each call, so measuring and painting use the same values.
 */
#include "share/account/widgets/profile_widgets.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "style/app_colors.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace zuvo {

QWidget *replaceProfileBanner(QBoxLayout *host, QWidget *parent, const QString &message)
{
    // takeAt hands the layout item over to the caller, hence the delete below. The widget is not
    // owned by the item and has to be disposed of separately.
    while (QLayoutItem *item = host->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // deleteLater waits for the event loop, so without hiding, the old banner would stay
            // on screen for a moment beside the new one.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (message.isEmpty())
        return nullptr;
    auto *banner = new ZuvoInlineErrorBanner(message, parent);
    banner->setObjectName(QStringLiteral("profileErrorBanner"));
    host->addWidget(banner);
    // Shown now rather than by the layout's queued show, so the sheet around it takes its new
    // height in one step.
    if (parent->isVisible())
        banner->show();
    return banner;
}

ProfileVerifiedChip::ProfileVerifiedChip(bool verified, QWidget *parent)
    : QWidget(parent)
    , m_verified(verified)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ProfileVerifiedChip::text() const
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    return m_verified ? texts.profileVerified() : texts.profileUnverified();
}

QColor ProfileVerifiedChip::color() const
{
    const StyledCVontext c(this);
    return m_verified ? c.colors().success() : c.colors().textSecondary();
}

QFont ProfileVerifiedChip::chipFont() const
{
    QFont f = font();
    f.setPixelSize(StyledCVontext(this).isDesktop() ? 16 : 11);
    return f;
}

QSize ProfileVerifiedChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    // The text is painted centred, so the extras become 6 at either side and 4 above and below:
    // text of 50 by 14 gives a pill of 62 by 22.
    return { metrics.horizontalAdvance(text()) + 12, metrics.height() + 8 };
}

void ProfileVerifiedChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // With a fixed size policy the hint is the size, so the layout must be told when a new
    // language or font changes the measured text.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
}

void ProfileVerifiedChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = color();
    QColor fill = base;
    fill.setAlphaF(m_verified ? 0.14 : 0.12);
    QColor border = base;
    border.setAlphaF(0.28);
    // The half-pixel inset keeps the 1 wide border wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    // Half the height gives fully round ends, up to a radius of 16: a box 21 high gets 10.5, one
    // 40 high gets 16.
    pill.addRoundedRect(box, qMin(16.0, box.height() / 2), qMin(16.0, box.height() / 2));
    painter.fillPath(pill, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(pill);
    painter.setPen(base);
    painter.setFont(chipFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace zuvo
