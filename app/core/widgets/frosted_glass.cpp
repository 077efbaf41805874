/*
 * Builds a blurred picture of what lies beneath a widget. Painting first renders the backdrop
 * afresh, walking up the parents until one fills its own background, then compares its hash, size
 * and sigma with the stored ones and reuses the last blur when all match.
 */
#include "core/widgets/frosted_glass.h"

#include "core/widgets/zuvo_image_filters.h"

#include <QHash>
#include <QPainter>
#include <QWidget>

namespace zuvo {

namespace {

// Paints into image what lies behind rect of widget (widget coordinates); the image's origin
// is the rect's top-left.
void paintBehind(QImage &image, QWidget *widget, const QRect &rect, const QPoint &imageOrigin)
{
    QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return;
    const QRect inParent = rect.translated(widget->pos());
    const QPoint origin = imageOrigin; // image position of inParent's top-left stays the same
    // A parent that fills its background hides everything further out, so the climb ends there;
    // otherwise the outer layers must be painted first.
    const bool opaque = parent->isWindow() || parent->autoFillBackground();
    if (!opaque)
        paintBehind(image, parent, inParent, origin);
    QWidget::RenderFlags flags;
    if (opaque)
        flags |= QWidget::DrawWindowBackground;
    // Without DrawChildren the parent paints only itself, which keeps the widget out of its own
    // backdrop and avoids re-entering its paint.
    parent->render(&image, origin, QRegion(inParent), flags);
    for (QObject *child : parent->children()) {
        if (child == widget)
            break; // later children are stacked above
        auto *sibling = qobject_cast<QWidget *>(child);
        if (!sibling || sibling->isWindow() || !sibling->isVisible())
            continue;
        const QRect overlap = sibling->geometry() & inParent;
        if (overlap.isEmpty())
            continue;
        // With inParent at (35,45) sized 20x10 and a sibling at (50,40) sized 30x30, the overlap
        // is (50,45) sized 5x10: local (0,5), drawn at image offset (15,0).
        const QRect local = overlap.translated(-sibling->pos());
        sibling->render(&image, origin + (overlap.topLeft() - inParent.topLeft()), QRegion(local),
            QWidget::DrawChildren
                | (sibling->autoFillBackground() ? QWidget::DrawWindowBackground
                                                 : QWidget::RenderFlags()));
    }
}

} // namespace

QImage FrostedBackdrop::renderBehind(QWidget *widget, const QRect &area)
{
    const qreal dpr = widget->devicePixelRatioF();
    QImage image((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, which would show through and upset the hash.
    image.fill(Qt::transparent);
    if (!area.isEmpty())
        paintBehind(image, widget, area, QPoint(0, 0));
    return image;
}

void FrostedBackdrop::paint(
    QPainter &painter, QWidget *widget, const QRect &area, const QPainterPath &clip, qreal sigma)
{
    const QImage source = renderBehind(widget, area);
    const size_t hash = qHashBits(source.constBits(), size_t(source.sizeInBytes()));
    // The size is compared too, since 10x20 and 20x10 images can hold identical bytes.
    if (m_blurred.isNull() || hash != m_sourceHash || source.size() != m_sourceSize
        || sigma != m_sigma) {
        m_blurred = ZuvoImageFilters::blur(sigma)->apply(source);
        m_sourceHash = hash;
        m_sourceSize = source.size();
        m_sigma = sigma;
        ++m_blurs;
    }
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(area.topLeft(), m_blurred);
    painter.restore();
}

} // namespace zuvo
