/*
 * Shows one picture on a page of its own, with zooming and panning. The free function at the end
 * pushes the page, and the constructor either starts load() or marks the picture broken. load()
 * stores the result, switches the state that paintEvent() draws by, and emits settled(). Wheel,
 * drag and resize all work on the shared m_scale and m_offset, where the offset is the picture's
 * shift from the centred position and is clamped after each change.
 */
#include "features/tickets/widgets/ticket_image_viewer.h"

#include "core/utils/detach.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_svg.h"
#include "features/tickets/widgets/ticket_links.h"
#include "routers/app_navigator.h"
#include "share/tickets/widgets/ticket_styles.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace zuvo {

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
    // The callback holds a QPointer, so a tap arriving after the viewer is destroyed does nothing.
    // The route removed is the viewer's parent, so the viewer must be a direct child of the pushed
    // page.
    close.onTap = [self] {
        if (!self)
            return;
        if (AppNavigator *navigator = AppNavigator::of(self))
            navigator->removeRoute(self->parentWidget());
    };
    m_close = new ZuvoIconButton(close, this);
    // The spinner must exist by now, as load() runs at once up to its first suspension and later
    // hides it. A refused address ends as broken without settled() being emitted.
    if (isFetchableImageUrl(m_url)) {
        detach(load(), "TicketImageViewer::load");
    } else {
        m_shown = Shown::broken;
        m_spinner->hide();
    }
}

QCoro::Task<void> TicketImageViewer::load()
{
    // The viewer may be destroyed while the fetch is suspended. The guard and the copied address
    // live in the coroutine, so both can still be used afterwards; members may be touched only
    // after the check of `self`.
    QPointer<TicketImageViewer> self(this);
    const QString url = m_url;
    QImage image;
    try {
        const QString path = co_await ImageFileCache::shared().getSingleFile(QUrl(url), url);
        image = QImage(path);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Viewer picture failed:" << url << error.what();
    }
    if (!self)
        co_return;
    m_image = image;
    // A failed fetch and a file that cannot be decoded both leave a null image, so both end as
    // broken.
    m_shown = image.isNull() ? Shown::broken : Shown::image;
    m_spinner->hide();
    update();
    emit settled();
}

QRectF TicketImageViewer::fittedRect() const
{
    if (m_image.isNull())
        return QRectF();
    // A 400x200 picture in an 800x600 widget fits as 800x400. At scale 2 it is 1600x800 with its
    // corner at (-400, -100) before the offset is added.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_scale;
    return QRectF(
        QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2) + m_offset,
        fitted);
}

void TicketImageViewer::clampOffset()
{
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_scale;
    // Half the overflow is the furthest the picture can move without baring an edge: 1600 wide in
    // 800 allows 400 either way. A side that fits gets 0 and stays centred.
    const qreal maxX = std::max<qreal>(0, (fitted.width() - width()) / 2);
    const qreal maxY = std::max<qreal>(0, (fitted.height() - height()) / 2);
    m_offset.setX(std::clamp(m_offset.x(), -maxX, maxX));
    m_offset.setY(std::clamp(m_offset.y(), -maxY, maxY));
}

void TicketImageViewer::zoomBy(qreal factor, QPointF around)
{
    const qreal next = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    if (next == m_scale)
        return;
    // Keep the point under the pointer where it is.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal applied = next / m_scale;
    // With no offset, a pointer 100 right of the centre and a zoom from 1 to 2, this gives (0 -
    // 100) * 2 + 100 = -100. The point that was 100 from the picture's middle is now 200 from it,
    // so it still lands at 100. Clamping afterwards may shift it near an edge.
    m_offset = (m_offset - (around - centre)) * applied + (around - centre);
    m_scale = next;
    clampOffset();
    update();
}

void TicketImageViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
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
    // A usual wheel notch reports 120, so one notch zooms by 1.2, two by 1.44 and one backwards by
    // 1/1.2. A purely horizontal turn gives 0 and is skipped.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.2, steps), event->position());
    event->accept();
}

void TicketImageViewer::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
}

void TicketImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    m_offset += event->position() - m_dragFrom;
    // Moving the start along makes each event add only its own step. Travel beyond the clamp is
    // dropped, so reversing the drag pans back at once.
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
    m_spinner->setGeometry((width() - 36) / 2, (height() - 36) / 2, 36, 36);
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(mirrored(this, QRect(QPoint(16, 16), button)));
    // The limits depend on the widget's size, so an offset that was allowed before may now be too
    // large.
    clampOffset();
}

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
