/*
 * Runs the reply bar: it keeps the list of picked files and the sending flag, while the text stays
 * in the controller. Typing, a changed pick, a removed thumbnail and the owner's rebuild() all
 * lead to render(), which brings the child widgets in line with that state. In the other
 * direction, a tap on the send button reaches send(), which passes the trimmed text and the files
 * to the owner's callback. The sending flag then comes back through rebuild().
 */
#include "features/tickets/widgets/ticket_reply_composer.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/tickets/widgets/ticket_attachment_pick.h"
#include "share/tickets/data/model/ticket_attachment_rules.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zuvo {

namespace {
constexpr int kThumb = 56;
constexpr int kThumbGap = 6;
constexpr qreal kComposerThumbRadius = 6;
constexpr int kBadge = 18;
constexpr int kSendSize = 44;
constexpr int kSpinner = 24;
constexpr qreal kSpinnerStroke = 2.5;
constexpr int kComposerPadding = 12;
} // namespace

TicketThumbnail::TicketThumbnail(QString path, bool removable, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(path))
    , m_removable(removable)
{
    setFixedSize(kThumb, kThumb);
    QImageReader reader(m_path);
    // Applies the orientation stored in the file. A quarter turn swaps width and height, but the
    // box below is square, so the turned picture still covers it.
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // Decodes at about twice the shown size instead of in full: a picture of 4000 x 3000 is read
    // as 149 x 112. When the format cannot tell its size beforehand, the picture is read unscaled.
    // A failed read leaves m_image null, which paintEvent() handles.
    if (natural.isValid())
        reader.setScaledSize(
            natural.scaled(kThumb * 2, kThumb * 2, Qt::KeepAspectRatioByExpanding));
    m_image = reader.read();
}

// Shared by painting and hit testing. With a width of 56 the badge starts at x = 56 - 18 - 2 = 36.
QRect TicketThumbnail::badgeRect() const
{
    // The upper right corner in both directions.
    return { width() - kBadge - 2, 2, kBadge, kBadge };
}

void TicketThumbnail::paintEvent(QPaintEvent *)
{
    const AppColors &colors = StyledCVontext(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kComposerThumbRadius, kComposerThumbRadius);
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        painter.fillRect(rect(), colors.surface());
    } else {
        // Cropped to fill.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        // The overhang is negative and split evenly: an image of 149 x 112 scales to 74 x 56, so x
        // is (56 - 74) / 2 = -9 and the clip cuts 9 pixels off each side.
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
            scaled.width(), scaled.height());
        painter.drawImage(target, m_image);
    }
    // The badge is drawn without the rounded clip, over the picture.
    painter.setClipping(false);
    if (m_removable) {
        const QRectF badge = badgeRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.background());
        painter.drawEllipse(badge);
        paintZuvoSvg(painter, badge.adjusted(1, 1, -1, -1),
            QStringLiteral("assets/icons/close-circle.svg"), colors.textPrimary());
    }
}

void TicketThumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    // The target reaches 4 pixels beyond the badge on each side, 26 x 26 in all, to be easier to
    // hit. The thumbnail only asks for its removal; the composer changes the list.
    if (m_removable && event->button() == Qt::LeftButton
        && badgeRect().adjusted(-4, -4, 4, 4).contains(event->position().toPoint()))
        emit removeRequested();
}

TicketSendButton::TicketSendButton(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kSendSize, kSendSize);
    setCursor(Qt::PointingHandCursor);
    ZuvoProgressSpinnerConfig spinner;
    spinner.size = kSpinner;
    spinner.stroke = kSpinnerStroke;
    m_spinner = new ZuvoProgressSpinner(spinner, this);
    m_spinner->move((kSendSize - kSpinner) / 2, (kSendSize - kSpinner) / 2);
    m_spinner->hide();
}

// Sending wins over enabled, so a button showing its spinner never emits tapped().
void TicketSendButton::setState(bool sending, bool enabled)
{
    m_sending = sending;
    m_enabled = enabled && !sending;
    m_spinner->setVisible(sending);
    update();
}

QSize TicketSendButton::sizeHint() const
{
    return { kSendSize, kSendSize };
}

void TicketSendButton::paintEvent(QPaintEvent *)
{
    const AppColors &colors = StyledCVontext(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The spinner stands in the button's place.
    if (m_sending)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_enabled ? colors.primary() : colors.disabled());
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    const int icon = 20;
    paintZuvoSvg(painter, QRect((width() - icon) / 2, (height() - icon) / 2, icon, icon),
        QStringLiteral("assets/icons/send.svg"),
        m_enabled ? colors.background() : colors.textSecondary());
}

void TicketSendButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_enabled
        && rect().contains(event->position().toPoint()))
        emit tapped();
}

TicketReplyComposer::TicketReplyComposer(TextEditingController *controller, bool sending,
    int resetToken, OnSend onSend, TicketAttachmentPicker::Picker picker, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_sending(sending)
    , m_resetToken(resetToken)
    , m_onSend(std::move(onSend))
    , m_picker(std::move(picker))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(
        kComposerPadding, kComposerPadding, kComposerPadding, kComposerPadding);
    layout->setSpacing(8);

    m_strip = new QWidget(this);
    m_strip->setFixedHeight(kThumb);
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(0, 0, 0, 0);
    m_stripLayout->setSpacing(kThumbGap);
    layout->addWidget(m_strip);

    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("ticketComposerRow"));
    // The row keeps its order in Persian too; only the field's text follows the language.
    row->setLayoutDirection(Qt::LeftToRight);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);

    ZuvoTextFieldConfig field;
    field.controller = controller;
    field.hintText = StyledCVontext(this).texts().ticketTypeYourMessage();
    field.maxLines = 4;
    field.textDirection = isPersian(this) ? Qt::RightToLeft : Qt::LeftToRight;
    m_field = new ZuvoTextField(field, row);
    rowLayout->addWidget(m_field, 1);

    ZuvoIconButtonConfig attach;
    attach.svgAsset = QStringLiteral("assets/icons/attach-file.svg");
    // The local config named attach hides the method, hence this->attach(). The task is detached
    // because a tap handler has nothing to await it with.
    attach.onTap = [this] { detach(this->attach(), "ticket reply attachment pick"); };
    m_attach = new ZuvoIconButton(attach, row);
    rowLayout->addWidget(m_attach, 0, Qt::AlignBottom);

    m_send = new TicketSendButton(row);
    connect(m_send, &TicketSendButton::tapped, this, &TicketReplyComposer::send);
    rowLayout->addWidget(m_send, 0, Qt::AlignBottom);
    layout->addWidget(row);

    if (controller)
        connect(
            controller, &TextEditingController::textChanged, this, &TicketReplyComposer::render);
    // Has to come last, since render() uses the field and both buttons. m_thumbsFor is still empty
    // here, so this first call also sets up the strip.
    render();
}

void TicketReplyComposer::showEvent(QShowEvent *event)
{
    // The language is known once the composer sits in the themed tree.
    const bool persian = isPersian(this);
    const QString hint = StyledCVontext(this).texts().ticketTypeYourMessage();
    m_field->setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
    m_field->setHintText(hint);
    QWidget::showEvent(event);
}

void TicketReplyComposer::rebuild(bool sending, int resetToken)
{
    m_sending = sending;
    // Any difference counts, not just a higher number. With an unchanged token the picked files
    // survive, for instance when only the sending flag changes.
    if (resetToken != m_resetToken) {
        m_resetToken = resetToken;
        m_attachments.clear();
    }
    render();
}

void TicketReplyComposer::setAttachments(QStringList attachments)
{
    m_attachments = std::move(attachments);
    render();
}

// Blank text counts as none, and so does a missing controller. Blanks with one file can be sent,
// with an empty text; blanks alone cannot.
bool TicketReplyComposer::canSend() const
{
    const QString text = m_controller ? m_controller->text().trimmed() : QString();
    return !m_sending && (!text.isEmpty() || !m_attachments.isEmpty());
}

void TicketReplyComposer::send()
{
    // Checked here as well as in the button, because send() is public and can be called without a
    // tap.
    if (!canSend())
        return;
    if (m_onSend)
        m_onSend(m_controller ? m_controller->text().trimmed() : QString(), m_attachments);
}

QCoro::Task<void> TicketReplyComposer::attach()
{
    // The composer may be destroyed while the pick is awaited; after that point no member may be
    // touched until self has been checked.
    QPointer<TicketReplyComposer> self(this);
    if (m_sending)
        co_return;
    const QStringList before = m_attachments;
    IFilePicker *picker = m_picker ? m_picker() : nullptr;
    const QStringList after = co_await pickTicketAttachments(this, before, picker);
    if (!self)
        co_return;
    if (after != before)
        setAttachments(after);
}

QList<TicketThumbnail *> TicketReplyComposer::thumbnails() const
{
    return m_strip->findChildren<TicketThumbnail *>(Qt::FindDirectChildrenOnly);
}

// Brings the child widgets in line with the text, the files and the sending flag. It runs on each
// text change, so the costly part sits behind the m_thumbsFor check.
void TicketReplyComposer::render()
{
    const AppColors &colors = StyledCVontext(this).colors();
    m_field->setEnabled(!m_sending);
    // Starts from the button's current config so that its icon and tap action are kept and only
    // the colour changes.
    ZuvoIconButtonConfig attach = m_attach->config();
    attach.colorFilter = m_sending ? colors.textSecondary() : colors.primary();
    m_attach->setConfig(attach);
    m_attach->setEnabled(!m_sending);
    m_send->setState(m_sending, canSend());

    // Thumbnails read their files: only when the list or the badges change, not per keystroke.
    if (m_thumbsFor == std::pair(m_attachments, m_sending))
        return;
    m_thumbsFor = { m_attachments, m_sending };
    for (TicketThumbnail *thumb : thumbnails()) {
        thumb->hide();
        // Without a parent the old thumbnail no longer shows up in thumbnails(). Deletion is
        // deferred because this can run inside that thumbnail's own removeRequested signal, where
        // deleting it at once would pull the object from under its mouse handler.
        thumb->setParent(nullptr);
        thumb->deleteLater();
    }
    // Clears what the layout still holds, above all the stretch from the last build, or the
    // stretches would pile up. Deleting a layout item does not delete a widget.
    while (QLayoutItem *item = m_stripLayout->takeAt(0))
        delete item;
    bool anyImage = false;
    for (const QString &path : std::as_const(m_attachments)) {
        // A file that is not an image gets no thumbnail but stays in m_attachments and is sent
        // with the rest.
        if (!ticketAttachmentIsImage(path))
            continue;
        anyImage = true;
        auto *thumb = new TicketThumbnail(path, !m_sending, m_strip);
        // The path is captured by value, while the list is read at the time of the tap.
        // removeOne() drops a single entry, so a path listed twice stays once.
        connect(thumb, &TicketThumbnail::removeRequested, this, [this, path] {
            QStringList without = m_attachments;
            without.removeOne(path);
            setAttachments(without);
        });
        m_stripLayout->addWidget(thumb);
    }
    // Takes up the spare width, so the thumbnails stay together at the start of the strip.
    m_stripLayout->addStretch();
    m_strip->setVisible(anyImage);
}

void TicketReplyComposer::paintEvent(QPaintEvent *)
{
    const AppColors &colors = StyledCVontext(this).colors();
    QPainter painter(this);
    painter.fillRect(rect(), colors.surface());
    painter.setPen(colors.border());
    painter.drawLine(rect().topLeft(), rect().topRight());
}

} // namespace zuvo
