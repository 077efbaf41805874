/*
 * Lets the user attach files to a ticket message: a button opens the file dialog, and the chosen
 * files appear as chips in a strip that scrolls sideways. A user action does not change the
 * picker's own list. Adding and removing hand a new list to m_onChanged, and the chips follow once
 * the owner passes it back through setAttachments. rebuild brings button, chips, strip and hint in
 * line with m_attachments and m_enabled, so a change to either must end there.
 */
#include "features/tickets/widgets/ticket_attachment_picker.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/tickets/widgets/ticket_attachment_pick.h"
#include "share/tickets/data/model/ticket_attachment_rules.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {
constexpr int kStripHeight = 40;
constexpr int kAttachmentChipGap = 6;
constexpr int kAttachmentChipHeight = 32;
constexpr int kChipMaxWidth = 220;
constexpr int kChipPadding = 12;
constexpr int kRemoveSize = 18;
} // namespace

TicketAttachmentChip::TicketAttachmentChip(QString path, bool removable, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(path))
    , m_removable(removable)
{
    setToolTip(label());
    setFixedHeight(kAttachmentChipHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString TicketAttachmentChip::label() const
{
    return ticketAttachmentFileName(m_path);
}

// Room for the text, the padding on both sides and, if removable, the control with its gap. For a
// text of 100 that is 100 + 24 + 18 + 6 = 148; a text of 200 would need 248 and is held at 220,
// where paintEvent elides it. The font must be the one paintEvent uses, or the measured width
// would not fit.
QSize TicketAttachmentChip::sizeHint() const
{
    const QFont font = StyledCVontext(this).textStyle().caption().font(this->font());
    const int text = QFontMetrics(font).horizontalAdvance(label());
    const int extra = 2 * kChipPadding + (m_removable ? kRemoveSize + kAttachmentChipGap : 0);
    return { qMin(kChipMaxWidth, text + extra), kAttachmentChipHeight };
}

// At a width of 148 the control starts at 148 - 6 - 18 = 124 and, in a chip 32 high, 7 from the
// top. Painting and the hit test both use this rectangle, so they stay together, also when
// mirrored.
QRect TicketAttachmentChip::removeRect() const
{
    return mirrored(this,
        QRect(width() - kChipPadding / 2 - kRemoveSize, (height() - kRemoveSize) / 2, kRemoveSize,
            kRemoveSize));
}

void TicketAttachmentChip::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    const AppColors &colors = context.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards, so that the border of 1 pixel lies on whole pixels and is not cut off
    // at the widget's edge.
    shape.addRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    painter.fillPath(shape, colors.surface());
    painter.setPen(QPen(colors.border(), 1));
    painter.drawPath(shape);

    const int reserved = m_removable ? kRemoveSize + kAttachmentChipGap / 2 : 0;
    const QRect text
        = mirrored(this, QRect(kChipPadding, 0, width() - 2 * kChipPadding - reserved, height()));
    painter.setFont(context.textStyle().caption().font(font()));
    painter.setPen(colors.textPrimary());
    // A file name may run in either direction: isolate it from the interface's.
    const QString shown = painter.fontMetrics().elidedText(label(), Qt::ElideRight, text.width());
    // Wrapped after eliding, so that the cut cannot fall on the isolate marks.
    painter.drawText(
        text, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, asLtrIsolate(shown));
    if (m_removable)
        paintZuvoSvg(painter, removeRect(), QStringLiteral("assets/icons/close-circle.svg"),
            colors.textSecondary());
}

void TicketAttachmentChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Four pixels more on each side make a target of 26 by 26 around the icon of 18.
    if (m_removable && event->button() == Qt::LeftButton
        && removeRect().adjusted(-4, -4, 4, 4).contains(event->position().toPoint()))
        emit removeRequested();
}

TicketAttachmentPicker::TicketAttachmentPicker(QStringList attachments,
    std::function<void(QStringList)> onChanged, bool enabled, Picker picker, QWidget *parent)
    : QWidget(parent)
    , m_attachments(std::move(attachments))
    , m_onChanged(std::move(onChanged))
    , m_enabled(enabled)
    , m_picker(std::move(picker))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    ZuvoContainedButtonConfig config;
    config.text = StyledCVontext(this).texts().ticketAttachFile();
    config.startIcon = QStringLiteral("assets/icons/attach-file.svg");
    config.type = ZuvoContainedType::tertiary;
    config.size = ZuvoContainedSize::small;
    config.fitContent = true;
    config.onPressed = [this] { detach(attach(), "ticket attachment pick"); };
    m_attach = new ZuvoContainedButton(config, this);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_attach);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    m_strip = new QScrollArea(this);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setFixedHeight(kStripHeight);
    m_strip->setWidgetResizable(true);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->viewport()->setAutoFillBackground(false);
    m_chipRow = new QWidget;
    m_chipRow->setAutoFillBackground(false);
    m_chipLayout = new QHBoxLayout(m_chipRow);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setSpacing(kAttachmentChipGap);
    m_strip->setWidget(m_chipRow);
    layout->addWidget(m_strip);

    m_hint = new ZuvoText(
        StyledCVontext(this).texts().ticketAttachmentLimit(),
        [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
    m_hint->setTextFormat(Qt::PlainText);
    layout->addWidget(m_hint);
    // Comes last, because it works on the button, strip and hint made above; it also applies the
    // initial enabled state.
    rebuild();
}

void TicketAttachmentPicker::showEvent(QShowEvent *event)
{
    retranslate();
    QWidget::showEvent(event);
}

// Texts follow the language of the tree the picker sits in, known once it is shown.
void TicketAttachmentPicker::retranslate()
{
    // Starts from the present config, so that a new text does not reset the status set by rebuild.
    ZuvoContainedButtonConfig config = m_attach->config();
    config.text = StyledCVontext(this).texts().ticketAttachFile();
    m_attach->setConfig(config);
    m_hint->setText(StyledCVontext(this).texts().ticketAttachmentLimit());
}

void TicketAttachmentPicker::setAttachments(const QStringList &attachments)
{
    if (attachments == m_attachments)
        return;
    m_attachments = attachments;
    rebuild();
}

void TicketAttachmentPicker::setPickerEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    rebuild();
}

QList<TicketAttachmentChip *> TicketAttachmentPicker::chips() const
{
    return m_chipRow->findChildren<TicketAttachmentChip *>(Qt::FindDirectChildrenOnly);
}

bool TicketAttachmentPicker::isHintShown() const
{
    // isHidden tells the hint's own state; isVisible would also be false while the picker itself
    // is not on screen.
    return !m_hint->isHidden();
}

QCoro::Task<void> TicketAttachmentPicker::attach()
{
    QPointer<TicketAttachmentPicker> self(this);
    if (!m_enabled)
        co_return;
    const QStringList before = m_attachments;
    IFilePicker *picker = m_picker ? m_picker() : nullptr;
    const QStringList after = co_await pickTicketAttachments(this, before, picker);
    if (!self)
        co_return;
    // The merge appends and does not remove, so an equal size means that nothing was added.
    if (after.size() != before.size() && m_onChanged)
        m_onChanged(after);
}

void TicketAttachmentPicker::rebuild()
{
    ZuvoContainedButtonConfig config = m_attach->config();
    config.status = m_enabled ? ZuvoContainedStatus::Default : ZuvoContainedStatus::disable;
    m_attach->setConfig(config);

    // Later: a chip may be the one whose remove control is being handled.
    for (TicketAttachmentChip *chip : chips()) {
        chip->hide();
        // Detached at once, because chips() would otherwise still find a chip that awaits its
        // deletion.
        chip->setParent(nullptr);
        chip->deleteLater();
    }
    // Deleting a layout item does not delete its widget; this clears what is left in the layout,
    // such as the stretch of the last run.
    while (QLayoutItem *item = m_chipLayout->takeAt(0))
        delete item;
    for (int i = 0; i < m_attachments.size(); ++i) {
        auto *chip = new TicketAttachmentChip(m_attachments[i], m_enabled, m_chipRow);
        chip->setFixedWidth(chip->sizeHint().width());
        // Removal goes by index, which holds because a changed list rebuilds the chips. With three
        // files, removing index 1 reports the first and the third.
        connect(chip, &TicketAttachmentChip::removeRequested, this, [this, i] {
            QStringList without = m_attachments;
            without.removeAt(i);
            if (m_onChanged)
                m_onChanged(without);
        });
        m_chipLayout->addWidget(chip);
    }
    m_chipLayout->addStretch();
    m_strip->setVisible(!m_attachments.isEmpty());
    // Images alone count towards the limit, so other files do not bring the hint up.
    m_hint->setVisible(
        TicketAttachmentRules::countImages(m_attachments) >= TicketAttachmentRules::kMaxImages);
}

} // namespace zuvo
