/*
 * Draws a message's attachments and opens them on a click. A tile whose attachment is an image
 * with a fetchable address starts with a spinner and loads the picture through the shared file
 * cache; otherwise, or when the load yields no picture, it puts a file row into its own layout.
 * The tile's shown state decides both what is painted and what a tap does: the image viewer for a
 * picture, the row's link for a file.
 */
#include "features/tickets/widgets/ticket_attachment_views.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_svg.h"
#include "features/tickets/widgets/ticket_image_viewer.h"
#include "features/tickets/widgets/ticket_links.h"
#include "share/tickets/widgets/ticket_styles.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace zuvo {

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
    openTicketLink(m_attachment.url, this);
}

QSize TicketFileRow::sizeHint() const
{
    const auto &s = ticketScreenStyle();
    const QFontMetrics metrics(StyledCVontext(this).textStyle().body().font(this->font()));
    // Room for the icon, an 8 pixel gap and the whole label, so nothing is elided at this width.
    // With a 20 pixel icon, a 90 pixel label and a 16 pixel font this gives 118 by 28.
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
    const QFont font = context.textStyle().body().font(this->font());
    p.setFont(font);
    p.setPen(context.colors().textPrimary());
    const QRect text = mirrored(this, QRect(s.iconSize + 8, 0, width() - s.iconSize - 8, height()));
    // The row may be given less than its hint, so the label is cut to what is left beside the
    // icon.
    const QString elided = QFontMetrics(font).elidedText(label(), Qt::ElideRight, text.width());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, elided);
}

void TicketFileRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted here, the release does not go on to the parent tile, whose handler would call tap a
    // second time.
    event->accept();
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
    // Such a tile gets its row at once. No load is started, so settled is not emitted for it.
    if (!m_attachment.isImage() || !isFetchableImageUrl(m_attachment.url)) {
        showFileRow();
        return;
    }
    setFixedHeight(ticketScreenStyle().imageTileHeight);
    setCursor(Qt::PointingHandCursor);
    m_spinner = newProgressSpinner(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    detach(load(), "TicketAttachmentTile::load");
}

QCoro::Task<void> TicketAttachmentTile::load()
{
    // The tile can be deleted while the fetch is awaited. The guarded pointer and the local copy
    // of the address outlive it in the coroutine.
    QPointer<TicketAttachmentTile> self(this);
    const QString url = m_attachment.url;
    QImage image;
    try {
        // Keyed by the whole address: these pictures are never re-hosted on a mirror.
        const QString path = co_await ImageFileCache::shared().getSingleFile(QUrl(url), url);
        image = QImage(path);
    } catch (const std::exception &error) {
        // A failed fetch leaves the image null and so takes the same path as a file that does not
        // decode.
        qDebug().noquote() << "Attachment picture failed:" << url << error.what();
    }
    // No member may be touched between the await and this check.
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
    emit settled();
}

void TicketAttachmentTile::showFileRow()
{
    // Null when the constructor calls this before a spinner exists; deleting null does nothing.
    delete m_spinner;
    m_spinner = nullptr;
    // Lifts the fixed picture height set in the constructor, so that the row's own height counts.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setCursor(Qt::ArrowCursor);
    m_shown = Shown::file;
    m_fileRow = new TicketFileRow(m_attachment, this);
    layout()->addWidget(m_fileRow);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_fileRow->show();
    updateGeometry();
}

void TicketAttachmentTile::tap()
{
    // While the picture is loading neither branch applies and a tap does nothing.
    if (m_shown == Shown::image)
        showTicketAttachmentImageViewer(this, m_attachment.url);
    else if (m_fileRow)
        m_fileRow->tap();
}

QSize TicketAttachmentTile::sizeHint() const
{
    if (m_fileRow)
        return m_fileRow->sizeHint();
    return QSize(240, ticketScreenStyle().imageTileHeight);
}

void TicketAttachmentTile::paintEvent(QPaintEvent *)
{
    // The spinner and the file row are child widgets and paint themselves.
    if (m_shown != Shown::image)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // Cover: fill the tile, crop what is left over.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 300 by 300 picture in a 240 by 120 tile scales to 240 by 240 and starts at y = -60, so 60
    // pixels are cut at the top and at the bottom.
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

} // namespace zuvo
