/*
 * Shows a ticket conversation: the bar with the ticket's subject and current action, day
 * separators, message bubbles with markdown text and attachments, and the zoomable picture viewer.
 * Addresses taken from messages go through the two checks at the top before they are opened or
 * fetched. A bubble builds its children in its constructor and sets their fonts, colours and local
 * time when it is shown. Tiles and the viewer ask the same cache for a picture under the same key,
 * its address, each in a detached coroutine that checks that its widget still exists before going
 * on.
 */
#include "features/tickets/widgets/ticket_conversation.h"

#include "core/extension/extensions.h"
#include "core/extension/url_actions.h"
#include "core/utils/detach.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_svg.h"
#include "features/tickets/widgets/ticket_list_item.h"
#include "features/tickets/widgets/ticket_styles.h"
#include "features/tickets/widgets/ticket_texts.h"
#include "routers/app_navigator.h"
#include "style/app_gradient_colors.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zuvo {

// Accepts mailto addresses, and http or https ones that name a host. A bare "example.com/a" has no
// scheme and is refused.
bool isOpenableLink(const QString &url)
{
    // Strict mode rejects a malformed address, where the default mode would try to repair it.
    // Spaces around the address are cut first so that they do not count as an error.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return true;
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

void openTicketLink(const QString &url)
{
    if (!isOpenableLink(url)) {
        qDebug().noquote() << "Ignored a link that is not http, https or mailto:" << url;
        return;
    }
    // The check looked at the trimmed address, so the trimmed address is what gets opened.
    detach(UrlActions::openBrowser(url.trimmed()), "openTicketLink");
}

// Narrower than the link check: mailto is left out because the address goes to the picture cache.
// A local path or a data address does not pass either, so those pictures end as a file row or a
// broken picture.
bool isFetchableImageUrl(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

namespace {

// Sizes and painting both take their fonts from here; a width measured in another font would not
// fit the drawn text.
QFont fontOf(const QWidget *widget, const ZuvoTextStyle &style)
{
    return style.font(widget->font());
}

// A local picture file as an image, or a null image.
QImage readImage(const QString &path)
{
    QImage image(path);
    return image;
}

} // namespace

TicketDaySeparator::TicketDaySeparator(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    setObjectName(QStringLiteral("TicketDaySeparator"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TicketDaySeparator::sizeHint() const
{
    const auto &s = ticketScreenStyle();
    // The height leaves one line gap above and one below the chip, which paintEvent centres.
    return QSize(QFontMetrics(fontOf(this, StyledCVontext(this).textStyle().caption()))
                     .horizontalAdvance(m_text)
            + 2 * s.separatorPaddingX,
        s.separatorHeight + s.lineGap * 2);
}

void TicketDaySeparator::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = fontOf(this, context.textStyle().caption());
    // Measured again instead of using the widget's width, since a layout may make the separator
    // wider than its chip.
    const int chipWidth = QFontMetrics(font).horizontalAdvance(m_text) + 2 * s.separatorPaddingX;
    const QRectF chip((width() - chipWidth) / 2.0, (height() - s.separatorHeight) / 2.0, chipWidth,
        s.separatorHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(context.colors().border());
    // A radius of half the height makes both ends of the chip round.
    p.drawRoundedRect(chip, s.separatorHeight / 2.0, s.separatorHeight / 2.0);
    p.setFont(font);
    p.setPen(context.colors().textSecondary());
    p.drawText(chip, Qt::AlignCenter, m_text);
}

TicketMarkdownView::TicketMarkdownView(QString markdown, QWidget *parent)
    : QTextBrowser(parent)
    , m_markdown(std::move(markdown))
{
    setObjectName(QStringLiteral("TicketMarkdownView"));
    // With both switches off the browser does not follow a click by itself. The click arrives as
    // anchorClicked, is announced through linkTapped and then passes the check in openTicketLink.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed because resizeEvent makes the view as high as its text.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QString());
    // Without the document's own margin, the bubble's padding alone sets the distance to the text.
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        const QString target = url.toString();
        emit linkTapped(target);
        openTicketLink(target);
    });
    // Fills the document right away, so that size hints asked for before the first show measure
    // the real text.
    restyle();
}

QVariant TicketMarkdownView::loadResource(int, const QUrl &)
{
    // Nothing a message names is ever fetched.
    return QVariant();
}

// Sets the markdown again and then colours the result. Starting from the source each time drops
// the formats and replaced pictures of the last pass, so calling this repeatedly does not pile
// them up.
void TicketMarkdownView::restyle()
{
    const StyledCVontext context(this);
    const auto &colors = context.colors();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colors.textPrimary());
    palette.setColor(QPalette::Link, colors.primary());
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setFont(fontOf(this, context.textStyle().body()));
    document()->setDefaultFont(font());

    // HTML inside a message is not interpreted.
    document()->setMarkdown(m_markdown, QTextDocument::MarkdownNoHTML);
    // Every paragraph starts at the bubble's start side, a Latin one in Persian too; its words
    // keep their own order.
    QTextOption option = document()->defaultTextOption();
    // Without AlignAbsolute Qt would swap left and right for right-to-left paragraphs.
    option.setAlignment(Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    document()->setDefaultTextOption(option);
    // Pictures become their address as plain text; code and quotes take the theme's colours.
    QTextCursor cursor(document());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const bool quote = block.blockFormat().hasProperty(QTextFormat::BlockQuoteLevel)
            && block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0;
        // Collected before any edit, because the edits below change the fragments that the block's
        // iterator walks over.
        QList<QTextFragment> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fragments.append(it.fragment());
        // Back to front: replacing a picture moves what follows it.
        for (auto it = fragments.rbegin(); it != fragments.rend(); ++it) {
            const QTextFragment &fragment = *it;
            QTextCharFormat format = fragment.charFormat();
            cursor.setPosition(fragment.position());
            // Selects exactly this fragment, so that the insertion replaces it and the format
            // merge touches nothing else.
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            if (format.isImageFormat()) {
                const QString name = format.toImageFormat().name();
                // A fresh format: the picture's own format would carry its image properties over
                // to the text. A picture takes one character, so a 30 character address at
                // position 10 moves all that follows by 29 while the earlier fragments keep their
                // positions.
                QTextCharFormat plain;
                plain.setForeground(colors.textSecondary());
                cursor.insertText(name, plain);
                continue;
            }
            QTextCharFormat change;
            // The first match wins: a link inside a quote gets the link colour, and code inside a
            // quote gets only the background.
            if (format.isAnchor()) {
                change.setForeground(colors.primary());
                change.setFontUnderline(true);
            } else if (format.fontFixedPitch()) {
                change.setBackground(colors.border());
            } else if (quote) {
                change.setForeground(colors.textSecondary());
            } else {
                continue;
            }
            // Merging changes just the properties set above, so bold, italic and sizes from the
            // markdown stay.
            cursor.mergeCharFormat(change);
        }
    }
    // The text may now need another height, so the layout has to ask for the size hint again.
    updateGeometry();
}

// Wraps a copy of the document at the given width, so that asking for a height does not rewrap the
// text on screen. The height is rounded up: 40.2 becomes 41, which keeps the last line whole.
int TicketMarkdownView::heightForWidth(int width) const
{
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(width);
    return int(std::ceil(copy->size().height()));
}

QSize TicketMarkdownView::sizeHint() const
{
    // Until the view has a width, the height is measured at 240.
    const int w = width() > 0 ? width() : 240;
    return QSize(w, heightForWidth(w));
}

QString TicketMarkdownView::linkAt(const QPoint &point) const
{
    return anchorAt(point);
}

void TicketMarkdownView::showEvent(QShowEvent *event)
{
    // The theme or font may have changed since the text was last styled.
    restyle();
    QTextBrowser::showEvent(event);
}

void TicketMarkdownView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    // Only these two events restyle. Setting the palette and font in restyle sends change events
    // of its own, and answering those would call it again without end.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        restyle();
}

void TicketMarkdownView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // Width decides height. Setting the height causes one more resize, but at the same width the
    // wanted height is then already reached and the chain stops.
    const int wanted = heightForWidth(width());
    if (wanted != height())
        setFixedHeight(wanted);
}

TicketFileRow::TicketFileRow(TicketAttachmentModel attachment, QWidget *parent)
    : QWidget(parent)
    , m_attachment(std::move(attachment))
{
    setObjectName(QStringLiteral("TicketFileRow"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString TicketFileRow::iconAsset() const
{
    return m_attachment.isPdf() ? QStringLiteral("assets/icons/document-pdf.svg")
                                : QStringLiteral("assets/icons/document.svg");
}

QString TicketFileRow::label() const
{
    return m_attachment.originalName.isEmpty() ? m_attachment.url : m_attachment.originalName;
}

void TicketFileRow::tap()
{
    openTicketLink(m_attachment.url);
}

QSize TicketFileRow::sizeHint() const
{
    const auto &s = ticketScreenStyle();
    const QFontMetrics metrics(fontOf(this, StyledCVontext(this).textStyle().body()));
    // The hint covers icon, gap and full label. A 24 pixel icon with a 100 pixel label asks for a
    // width of 132.
    return QSize(s.iconSize + 8 + metrics.horizontalAdvance(label()),
        std::max(metrics.height(), s.iconSize) + 8);
}

void TicketFileRow::paintEvent(QPaintEvent *)
{
    const auto &s = ticketScreenStyle();
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect icon
        = mirrored(this, QRect(0, (height() - s.iconSize) / 2, s.iconSize, s.iconSize));
    paintZuvoSvg(p, icon, iconAsset(), context.colors().primary());
    const QFont font = fontOf(this, context.textStyle().body());
    p.setFont(font);
    p.setPen(context.colors().textPrimary());
    // Starts after the icon and the 8 pixel gap; mirrored is given the same widget for both
    // rectangles, so icon and label swap sides together.
    const QRect text = mirrored(this, QRect(s.iconSize + 8, 0, width() - s.iconSize - 8, height()));
    const QString elided = QFontMetrics(font).elidedText(label(), Qt::ElideRight, text.width());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, elided);
}

void TicketFileRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Stops the release here. The row sits inside a tile that also taps on release, and the link
    // would open twice.
    event->accept();
    // Letting go outside the row cancels the tap.
    if (rect().contains(event->position().toPoint()))
        tap();
}

TicketAttachmentTile::TicketAttachmentTile(TicketAttachmentModel attachment, QWidget *parent)
    : QWidget(parent)
    , m_attachment(std::move(attachment))
{
    setObjectName(QStringLiteral("TicketAttachmentTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Checked before any spinner is made: an attachment that is no image, or has no web address,
    // becomes a file row without a fetch and without a settled signal.
    if (!m_attachment.isImage() || !isFetchableImageUrl(m_attachment.url)) {
        showFileRow();
        return;
    }
    // The height is fixed before the picture arrives, so the conversation does not jump when it
    // loads.
    setFixedHeight(ticketScreenStyle().imageTileHeight);
    setCursor(Qt::PointingHandCursor);
    m_spinner = newProgressSpinner(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    detach(load(), "TicketAttachmentTile::load");
}

QCoro::Task<void> TicketAttachmentTile::load()
{
    // Deleting the tile does not stop the running fetch, so the coroutine keeps a guarded pointer
    // and its own copy of the address.
    QPointer<TicketAttachmentTile> self(this);
    const QString url = m_attachment.url;
    QImage image;
    try {
        // Keyed by the whole address: these pictures are never re-hosted on a mirror.
        const QString path = co_await ImageFileCache::shared().getSingleFile(QUrl(url), url);
        image = readImage(path);
    } catch (const std::exception &error) {
        // The exception ends here. The image is still null, which leads to the file row below.
        qDebug().noquote() << "Attachment picture failed:" << url << error.what();
    }
    // Until this check passes only locals may be used, as the tile may be gone.
    if (!self)
        co_return;
    if (image.isNull()) {
        showFileRow();
    } else {
        m_image = image;
        m_shown = Shown::image;
        delete m_spinner;
        m_spinner = nullptr;
        update();
    }
    // Sent after either outcome, when the shown state is final and a listener can read it.
    emit settled();
}

void TicketAttachmentTile::showFileRow()
{
    delete m_spinner;
    m_spinner = nullptr;
    // Undoes the fixed picture height, which would otherwise hold the row at the height of a
    // picture.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setCursor(Qt::ArrowCursor);
    m_shown = Shown::file;
    m_fileRow = new TicketFileRow(m_attachment, this);
    layout()->addWidget(m_fileRow);
    // The tile may already be on screen by now, and a child added then stays hidden until shown.
    m_fileRow->show();
    updateGeometry();
}

void TicketAttachmentTile::tap()
{
    if (m_shown == Shown::image)
        showTicketAttachmentImageViewer(this, m_attachment.url);
    else if (m_fileRow)
        m_fileRow->tap();
}

QSize TicketAttachmentTile::sizeHint() const
{
    // Once the row exists its hint counts; before that the picture's size is reserved.
    if (m_fileRow)
        return m_fileRow->sizeHint();
    return QSize(240, ticketScreenStyle().imageTileHeight);
}

void TicketAttachmentTile::paintEvent(QPaintEvent *)
{
    if (m_shown != Shown::image)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // Cover: fill the tile, crop what is left over.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // Centres the scaled picture, so the overhang is cut evenly on both sides. A 100 by 200
    // picture in a 200 by 120 tile grows to 200 by 400 and starts at y = -140.
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
        scaled.width(), scaled.height());
    p.drawImage(target, m_image);
}

void TicketAttachmentTile::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (rect().contains(event->position().toPoint()))
        tap();
}

namespace {

// The bubble's background: tinted brand for the user, the border colour for staff, with the
// small corner at the top start (user) or top end (staff).
class BubbleFrame : public QWidget
{
public:
    BubbleFrame(bool staff, QWidget *parent)
        : QWidget(parent)
        , m_staff(staff)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &s = ticketScreenStyle();
        const StyledCVontext context(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = context.colors().border();
        if (!m_staff) {
            fill = context.colors().primary();
            fill.setAlpha(s.bubbleTintAlpha);
        }
        // In left-to-right layout the user's small corner is on the left (false equals false) and
        // the staff's on the right. In right-to-left layout both swap.
        const bool smallLeft = m_staff == isRightToLeft();
        const QRectF r(rect());
        const qreal big = s.bubbleRadius, small = s.bubbleSmallRadius;
        const qreal tl = smallLeft ? small : big, tr = smallLeft ? big : small;
        QPainterPath path;
        // Runs clockwise from the top left, with each corner a curve whose control point is the
        // square corner. Only the top radii differ; both bottom corners are big.
        path.moveTo(r.left() + tl, r.top());
        path.lineTo(r.right() - tr, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
        path.lineTo(r.right(), r.bottom() - big);
        path.quadTo(r.right(), r.bottom(), r.right() - big, r.bottom());
        path.lineTo(r.left() + big, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - big);
        path.lineTo(r.left(), r.top() + tl);
        path.quadTo(r.left(), r.top(), r.left() + tl, r.top());
        p.fillPath(path, fill);
    }

private:
    bool m_staff;
};

} // namespace

// Stacks a heading of sender and time above the bubble, inside a column whose width resizeEvent
// limits. The time's text is left to restyle, which runs on show.
TicketMessageBubble::TicketMessageBubble(TicketMessageModel message, QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
{
    const auto &s = ticketScreenStyle();
    setObjectName(QStringLiteral("TicketMessageBubble"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    m_sender = new ElidedTextLabel(m_column);
    m_sender->setText(m_message.senderName);
    m_time = new ElidedTextLabel(m_column);
    // The sender takes the spare room and is the one to be elided; the time keeps the width
    // restyle gives it.
    heading->addWidget(m_sender, 1);
    heading->addWidget(m_time, 0);
    column->addLayout(heading);

    m_bubble = new BubbleFrame(m_message.isAdmin, m_column);
    auto *content = new QVBoxLayout(m_bubble);
    content->setContentsMargins(s.bubblePadding);
    content->setSpacing(8);
    // A message of nothing but white space gets no text view, so a bubble with only attachments
    // has no blank line on top.
    if (!m_message.message.trimmed().isEmpty()) {
        m_text = new TicketMarkdownView(m_message.message, m_bubble);
        content->addWidget(m_text);
    }
    // The tiles must be direct children of the bubble, because tiles() looks no deeper.
    for (const TicketAttachmentModel &attachment : std::as_const(m_message.attachments))
        content->addWidget(new TicketAttachmentTile(attachment, m_bubble));
    column->addWidget(m_bubble);

    // The user's own messages at the start of the reading direction, staff at the end; the
    // layout mirrors Left and Right for right-to-left.
    const Qt::Alignment side = m_message.isAdmin ? Qt::AlignRight : Qt::AlignLeft;
    row->addWidget(m_column, 0, side | Qt::AlignTop);
}

QList<TicketAttachmentTile *> TicketMessageBubble::tiles() const
{
    return m_bubble->findChildren<TicketAttachmentTile *>(Qt::FindDirectChildrenOnly);
}

QString TicketMessageBubble::senderText() const
{
    return m_sender->text();
}

QString TicketMessageBubble::timeText() const
{
    return m_time->text();
}

void TicketMessageBubble::restyle()
{
    const StyledCVontext context(this);
    m_sender->setTextFont(context.textStyle().label().font(font()));
    m_sender->setColor(context.colors().textSecondary());
    const QFont timeFont = context.textStyle().caption().font(font());
    m_time->setTextFont(timeFont);
    QColor lighter = context.colors().textSecondary();
    lighter.setAlphaF(0.7);
    m_time->setColor(lighter);
    // Formatted on each show rather than in the constructor, so that it follows the language in
    // use at that time.
    m_time->setText(context.getLocalTime(m_message.createdAt));
    // Measured in the font it is drawn in, so the time is never elided.
    m_time->setFixedWidth(QFontMetrics(timeFont).horizontalAdvance(m_time->text()) + 4);
}

void TicketMessageBubble::showEvent(QShowEvent *event)
{
    restyle();
    QWidget::showEvent(event);
}

void TicketMessageBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int widest = int(width() * ticketScreenStyle().bubbleWidthFactor);
    // After the first pass the maximum equals the wanted width, so a resize that changes only the
    // height stops here. With a factor of 0.75, a 400 pixel row gives a 300 pixel column.
    if (m_column->maximumWidth() != widest) {
        m_column->setMaximumWidth(widest);
        // Text bubbles take the room they may; attachment-only ones as well, for the tiles.
        m_column->setMinimumWidth(std::min(widest, 200));
        m_column->setFixedWidth(widest);
    }
}

TicketDetailAppBar::TicketDetailAppBar(TicketModel ticket, bool closing, bool rating,
    TicketDetailAppBarActions actions, QWidget *parent)
    : QWidget(parent)
    , m_ticket(std::move(ticket))
{
    const auto &s = ticketScreenStyle();
    setObjectName(QStringLiteral("TicketDetailAppBar"));
    const StyledCVontext context(parent ? parent : this);
    const bool fa = isPersianTexts(context.texts());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(s.headerPadding, s.headerPadding, s.headerPadding, s.headerPadding);
    row->setSpacing(s.headerPadding);

    ZuvoIconButtonConfig back;
    // The arrow points to the start side, which is the right in right-to-left languages.
    back.svgAsset = context.getLocaleDirectionRTL() ? QStringLiteral("assets/icons/arrow-right.svg")
                                                    : QStringLiteral("assets/icons/arrow-left.svg");
    back.onTap = actions.onBack;
    m_back = new ZuvoIconButton(back, this);
    row->addWidget(m_back, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(s.lineGap);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *subject = new ElidedTextLabel(this);
    subject->setObjectName(QStringLiteral("TicketSubject"));
    subject->setText(m_ticket.subject);
    subject->setTextFont(context.textStyle().bodyStrong().font(font()));
    subject->setColor(AppGradientColors::blue().stops().constFirst().second);
    titleRow->addWidget(subject, 1);
    titleRow->addWidget(new TicketStatusBadge(m_ticket.status, this), 0);
    middle->addLayout(titleRow);
    auto *category = new ElidedTextLabel(this);
    category->setText(ticketCategoryLabelFromApi(context.texts(), m_ticket.category));
    category->setTextFont(context.textStyle().caption().font(font()));
    category->setColor(context.colors().textSecondary());
    middle->addWidget(category);
    row->addLayout(middle, 1);

    auto *trailing = new QVBoxLayout;
    // The order decides what the corner shows. A stored rating wins over all else, then a running
    // request shows a spinner in place of the action, so it cannot be started again meanwhile.
    // Only then does an open ticket offer closing and a closed one without a rating offer rating.
    if (m_ticket.rating) {
        m_rating = new TicketRatingLabel(*m_ticket.rating, this);
        trailing->addWidget(m_rating, 0, Qt::AlignRight);
    } else if (closing || rating) {
        m_spinner = newProgressSpinner(this, 2);
        m_spinner->setFixedSize(20, 20);
        trailing->addWidget(m_spinner, 0, Qt::AlignRight);
    } else if (!m_ticket.isClosed()) {
        m_action = new TicketTextAction(
            fa ? QString::fromUtf8("بستن تیکت") : QStringLiteral("Close ticket"), actions.onClose,
            this);
        trailing->addWidget(m_action, 0, Qt::AlignRight);
    } else {
        m_action = new TicketTextAction(
            fa ? QString::fromUtf8("امتیازدهی") : QStringLiteral("Rate ticket"), actions.onRate,
            this);
        trailing->addWidget(m_action, 0, Qt::AlignRight);
    }
    trailing->addStretch();
    auto *date = new ElidedTextLabel(this);
    date->setText(context.getLocalDateTime(m_ticket.createdAt));
    date->setTextFont(context.textStyle().caption().font(font()));
    date->setColor(context.colors().textSecondary());
    date->setFixedWidth(QFontMetrics(date->font()).horizontalAdvance(date->text()) + 24);
    trailing->addWidget(date, 0, Qt::AlignRight);
    row->addLayout(trailing, 0);
}

QString TicketDetailAppBar::actionText() const
{
    // The cast of a null pointer is null, so a bar without an action gives an empty text.
    auto *action = qobject_cast<TicketTextAction *>(m_action);
    return action ? action->text() : QString();
}

void TicketDetailAppBar::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    QColor tint = context.colors().surface();
    tint.setAlphaF(0.85);
    p.fillRect(rect(), tint);
    p.setPen(context.colors().border());
    p.drawLine(rect().bottomLeft(), rect().bottomRight());
}

TicketImageViewer::TicketImageViewer(QString url, QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(url))
{
    setObjectName(QStringLiteral("TicketImageViewer"));
    setFocusPolicy(Qt::StrongFocus);
    m_spinner = newProgressSpinner(this);
    ZuvoIconButtonConfig close;
    close.svgAsset = QStringLiteral("assets/icons/close-circle.svg");
    close.colorFilter = QColor(Qt::white);
    QPointer<TicketImageViewer> self(this);
    // The guard makes a late tap harmless once the viewer is gone.
    close.onTap = [self] {
        if (!self)
            return;
        // The route to remove is the page around the viewer, not the viewer itself, so the viewer
        // has to stay a direct child of the pushed page.
        if (AppNavigator *navigator = AppNavigator::of(self))
            navigator->removeRoute(self->parentWidget());
    };
    m_close = new ZuvoIconButton(close, this);
    if (isFetchableImageUrl(m_url)) {
        detach(load(), "TicketImageViewer::load");
    } else {
        // An address that may not be fetched goes straight to the broken picture, without a
        // settled signal.
        m_shown = Shown::broken;
        m_spinner->hide();
    }
}

QCoro::Task<void> TicketImageViewer::load()
{
    QPointer<TicketImageViewer> self(this);
    const QString url = m_url;
    QImage image;
    try {
        const QString path = co_await ImageFileCache::shared().getSingleFile(QUrl(url), url);
        image = readImage(path);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Viewer picture failed:" << url << error.what();
    }
    if (!self)
        co_return;
    m_image = image;
    // A failed fetch and a file that does not decode both leave a null image, and both show as
    // broken.
    m_shown = image.isNull() ? Shown::broken : Shown::image;
    // Hidden, not deleted, because resizeEvent still places the spinner.
    m_spinner->hide();
    update();
    emit settled();
}

// Where the picture is drawn: fitted whole into the view, enlarged by the scale, centred and then
// moved by the offset. An 800 by 600 picture in a 400 by 400 view fits as 400 by 300; at scale 2
// it is 800 by 600 and starts at (-200, -100) when the offset is zero.
QRectF TicketImageViewer::fittedRect() const
{
    if (m_image.isNull())
        return QRectF();
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_scale;
    return QRectF(
        QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2) + m_offset,
        fitted);
}

void TicketImageViewer::clampOffset()
{
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_scale;
    // Half the overhang is as far as the picture may move before a gap opens at its edge: 800
    // pixels in a 400 pixel view allow 200 each way. A picture narrower than the view allows 0 and
    // stays centred.
    const qreal maxX = std::max<qreal>(0, (fitted.width() - width()) / 2);
    const qreal maxY = std::max<qreal>(0, (fitted.height() - height()) / 2);
    m_offset.setX(std::clamp(m_offset.x(), -maxX, maxX));
    m_offset.setY(std::clamp(m_offset.y(), -maxY, maxY));
}

void TicketImageViewer::zoomBy(qreal factor, QPointF around)
{
    const qreal next = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    // At either limit nothing changes, so further wheel steps do not shift the picture.
    if (next == m_scale)
        return;
    // Keep the point under the pointer where it is.
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The ratio really applied, which differs from the given factor when the limit cut it short.
    const qreal applied = next / m_scale;
    // With the pointer 100 pixels right of the centre, no offset and a doubled scale, the new
    // offset is (0 - 100) * 2 + 100 = -100. The picture point once 100 from the centre is now 200
    // - 100, again 100.
    m_offset = (m_offset - (around - centre)) * applied + (around - centre);
    m_scale = next;
    // Must follow the new scale, since the limits depend on it. Near an edge the clamp takes
    // precedence over keeping the pointer's point in place.
    clampOffset();
    update();
}

void TicketImageViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // While loading only the black ground is painted, under the spinner.
    if (m_shown == Shown::image) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(fittedRect(), m_image);
    } else if (m_shown == Shown::broken) {
        const int side = ticketScreenStyle().avatarSize / 2;
        paintZuvoSvg(p, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side),
            QStringLiteral("assets/icons/gallery-slash.svg"), QColor(Qt::white));
    }
}

void TicketImageViewer::wheelEvent(QWheelEvent *event)
{
    // A common wheel notch is 120 units. One notch up enlarges by 1.2, two by 1.44, and one down
    // divides by 1.2; finer devices give fractions of a step.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.2, steps), event->position());
    // Keeps the wheel from also scrolling a widget around the viewer.
    event->accept();
}

void TicketImageViewer::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
}

void TicketImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is not turned on here, so moves arrive only while a button is held and each
    // adds its distance since the last one.
    m_offset += event->position() - m_dragFrom;
    // Moves on even when the clamp holds the picture, so dragging back from an edge takes effect
    // at once.
    m_dragFrom = event->position();
    clampOffset();
    update();
}

void TicketImageViewer::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}

void TicketImageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The viewer has no layout, so the spinner and the close button are placed by hand.
    m_spinner->setGeometry((width() - 36) / 2, (height() - 36) / 2, 36, 36);
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(mirrored(this, QRect(QPoint(16, 16), button)));
    // Another size means other limits, and an offset that was allowed before could now leave a
    // gap.
    clampOffset();
}

// Without a navigator above the given widget nothing opens. The viewer is wrapped in a page of its
// own, and that page is the route its close button later removes.
void showTicketAttachmentImageViewer(QWidget *context, const QString &url)
{
    AppNavigator *navigator = AppNavigator::of(context);
    if (!navigator)
        return;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TicketImageViewerPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TicketImageViewer(url, page));
    navigator->push(page);
}

} // namespace zuvo
