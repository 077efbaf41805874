/*
 * Paints the bar above the calendar in one of two forms, chosen by the constructor: arrows with
 * month and year chips, or a back button with a title. partRect holds the geometry for both
 * painting and hit-testing, and isEnabled decides which parts exist in the current form and accept
 * a tap. A mouse release finds its part through these two and goes through tap to the callback.
 */
#include "share/calendar/widgets/calendar_top_bar.h"

#include "core/extension/extensions.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_svg.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace zuvo {

namespace {
constexpr qreal kButton = 48;
constexpr qreal kChipGap = 6;
constexpr qreal kChipRadius = 16;
constexpr qreal kChipPadH = 16;
constexpr qreal kChipPadV = 6;
constexpr qreal kArrow = 20;
constexpr qreal kIcon = 24;
} // namespace

CalendarTopBar::CalendarTopBar(Header header, std::function<void(Part)> onTap, QWidget *parent)
    : QWidget(parent)
    , m_isHeader(true)
    , m_header(std::move(header))
    , m_onTap(std::move(onTap))
{
    setFixedHeight(int(kButton));
}

CalendarTopBar::CalendarTopBar(
    QString title, bool titleTappable, std::function<void(Part)> onTap, QWidget *parent)
    : QWidget(parent)
    , m_isHeader(false)
    , m_title(std::move(title))
    , m_titleTappable(titleTappable)
    , m_onTap(std::move(onTap))
{
    setFixedHeight(int(kButton));
}

QSize CalendarTopBar::sizeHint() const
{
    return QSize(320, int(kButton));
}

QFont CalendarTopBar::labelFont() const
{
    // Measuring and painting both use this font; a different one in either place would make labels
    // overrun their chips.
    return StyledCVontext(this).textStyle().label().font(font());
}

qreal CalendarTopBar::chipWidth(const QString &label) const
{
    // A label 50 wide gives 16 + 50 + 20 + 16 = 102. paintEvent takes the same parts off again, so
    // the two must change together.
    return kChipPadH + QFontMetricsF(labelFont()).horizontalAdvance(label) + kArrow + kChipPadH;
}

bool CalendarTopBar::isEnabled(Part part) const
{
    // Parts of the other form answer false, which lets mouseReleaseEvent try every part without
    // asking which form is shown.
    switch (part) {
    case Part::previous:
        return m_isHeader && m_header.previousEnabled;
    case Part::next:
        return m_isHeader && m_header.nextEnabled;
    case Part::monthChip:
    case Part::yearChip:
        return m_isHeader;
    case Part::back:
        return !m_isHeader;
    case Part::title:
        return !m_isHeader && m_titleTappable;
    }
    return false;
}

// Rectangles laid out left to right, then mirrored for a right-to-left picker.
QRectF CalendarTopBar::partRect(Part part) const
{
    const qreal w = width();
    const qreal h = height();
    QRectF r;
    if (m_isHeader) {
        const QFontMetricsF fm(labelFont());
        // The taller of text and arrow sets the height: with text 18 high, 20 + 12 = 32.
        const qreal chipH = std::max(fm.height(), kArrow) + 2 * kChipPadV;
        const qreal month = chipWidth(m_header.monthLabel);
        const qreal year = chipWidth(m_header.yearLabel);
        // Centres the two chips as a pair. In a width of 320, chips of 100 and 90 with the gap
        // take 196, so the month starts at 62 and the year at 168.
        const qreal x0 = (w - (month + kChipGap + year)) / 2;
        switch (part) {
        case Part::previous:
            r = QRectF(0, 0, kButton, h);
            break;
        case Part::next:
            r = QRectF(w - kButton, 0, kButton, h);
            break;
        case Part::monthChip:
            r = QRectF(x0, (h - chipH) / 2, month, chipH);
            break;
        case Part::yearChip:
            r = QRectF(x0 + month + kChipGap, (h - chipH) / 2, year, chipH);
            break;
        // A part of the other form keeps the empty rectangle.
        default:
            break;
        }
    } else {
        switch (part) {
        case Part::back:
            r = QRectF(0, 0, kButton, h);
            break;
        case Part::title: {
            const qreal tw = QFontMetricsF(labelFont()).horizontalAdvance(m_title) + 16;
            // Leaves a button's width free on both sides although only one holds a button, so the
            // title sits in the middle of the whole bar. The tappable area is the text plus 16,
            // not the full space.
            const qreal area = w - 2 * kButton;
            r = QRectF(kButton + (area - tw) / 2, 0, tw, h);
            break;
        }
        default:
            break;
        }
    }
    return mirrored(this, r);
}

// Shares the enabled check with the mouse path. True means the part accepted the tap, even when no
// callback is set.
bool CalendarTopBar::tap(Part part)
{
    if (!isEnabled(part))
        return false;
    if (m_onTap)
        m_onTap(part);
    return true;
}

void CalendarTopBar::mousePressEvent(QMouseEvent *event)
{
    // Keeps the press from passing to the parent, so that the release is delivered to this bar.
    event->accept();
}

void CalendarTopBar::mouseReleaseEvent(QMouseEvent *event)
{
    for (Part part :
        { Part::previous, Part::next, Part::monthChip, Part::yearChip, Part::back, Part::title }) {
        if (isEnabled(part) && partRect(part).contains(event->position())) {
            tap(part);
            // Stops after one part, so a release causes at most one callback.
            return;
        }
    }
}

void CalendarTopBar::paintEvent(QPaintEvent *)
{
    const StyledCVontext ctx(this);
    const AppColors &c = ctx.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont());
    const bool rtl = isRightToLeft();
    // Centres the 24-wide icon in the part's rectangle, so the tap area is larger than the
    // drawing.
    auto icon = [&](Part part, const QString &asset, const QColor &color) {
        const QRectF r = partRect(part);
        paintZuvoSvg(p,
            QRectF(r.center().x() - kIcon / 2, r.center().y() - kIcon / 2, kIcon, kIcon), asset,
            color);
    };
    // partRect moves the buttons to the opposite sides in a right-to-left layout; swapping the
    // images keeps each arrow pointing outwards.
    const QString towardStart = rtl ? QStringLiteral("assets/icons/arrow-right.svg")
                                    : QStringLiteral("assets/icons/arrow-left.svg");
    const QString towardEnd = rtl ? QStringLiteral("assets/icons/arrow-left.svg")
                                  : QStringLiteral("assets/icons/arrow-right.svg");
    if (m_isHeader) {
        // A disabled arrow stays visible in the secondary colour; isEnabled is what stops its
        // taps.
        icon(Part::previous, towardStart,
            m_header.previousEnabled ? c.textPrimary() : c.textSecondary());
        icon(Part::next, towardEnd, m_header.nextEnabled ? c.textPrimary() : c.textSecondary());
        for (Part part : { Part::monthChip, Part::yearChip }) {
            const QRectF r = partRect(part);
            p.setPen(Qt::NoPen);
            p.setBrush(c.border());
            p.drawRoundedRect(r, kChipRadius, kChipRadius);
            const QString label
                = part == Part::monthChip ? m_header.monthLabel : m_header.yearLabel;
            const QRectF inner = r.adjusted(kChipPadH, 0, -kChipPadH, 0);
            // partRect has already mirrored the chip, so inner is mirrored back to left-to-right,
            // split into text and arrow, and each piece mirrored again. Left to right, a chip at
            // 62 with width 100 has its text from 78 to 126 and its arrow from 126 to 146.
            const QRectF text = mirrored(
                this, QRectF(mirrored(this, inner).x(), r.y(), inner.width() - kArrow, r.height()));
            const QRectF arrowBox = mirrored(this,
                QRectF(mirrored(this, inner).right() - kArrow, r.center().y() - kArrow / 2, kArrow,
                    kArrow));
            p.setPen(c.textPrimary());
            p.drawText(text, Qt::AlignCenter, label);
            paintZuvoSvg(
                p, arrowBox, QStringLiteral("assets/icons/arrow_down.svg"), c.textSecondary());
        }
        return;
    }
    icon(Part::back, towardStart, c.textPrimary());
    p.setPen(c.textPrimary());
    p.drawText(partRect(Part::title), Qt::AlignCenter, m_title);
}

} // namespace zuvo
