#include "core/widgets/bidi_text.h"

#include <QPainter>

namespace zuvo {

namespace {
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopIsolate = 0x2069;
} // namespace

std::optional<Qt::LayoutDirection> strongDirection(const QString &text)
{
    for (QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

QString bidiIsolated(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QChar(kFirstStrongIsolate) + text + QChar(kPopIsolate);
}

QString elidedIsolated(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    return bidiIsolated(metrics.elidedText(text, Qt::ElideRight, width));
}

void drawIsolatedText(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    painter.drawText(rect, flags, bidiIsolated(text));
}

} // namespace zuvo
