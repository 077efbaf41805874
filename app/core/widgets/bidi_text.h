#pragma once
// Text whose direction is not known in advance (service and user texts, labels of either
// language): laid out in its own direction inside panels of either direction, so that its
// ellipsis and final punctuation stay at its own end while it sits at the panel's start side.
#include "core/utils/ltr_text_isolate.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QString>

class QPainter;

namespace zuvo {

// The text cut to width with the ellipsis at its own logical end, isolated.
QString elidedIsolated(const QString &text, const QFontMetricsF &metrics, qreal width);

// Draws text isolated in the painter's layout direction; Qt::AlignLeading and Qt::AlignTrailing
// in flags refer to the painter's (that is the panel's) direction.
void drawIsolatedText(QPainter &painter, const QRectF &rect, int flags, const QString &text);

} // namespace zuvo
