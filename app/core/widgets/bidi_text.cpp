/*
 * Isolates text for display; eliding comes first, so the ellipsis lands inside the isolate and no
 * mark is cut off.
 */
#include "core/widgets/bidi_text.h"

#include <QPainter>

namespace zuvo {

QString elidedIsolated(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    return bidiIsolated(metrics.elidedText(text, Qt::ElideRight, width));
}

void drawIsolatedText(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    painter.drawText(rect, flags, bidiIsolated(text));
}

} // namespace zuvo
