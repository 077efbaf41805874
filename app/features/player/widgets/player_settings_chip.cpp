/*
 * Draws a checkable pill whose colours follow one number, m_selectedness, rather than the checked
 * state itself. A toggle starts the animation, its steps store a new number and ask for a repaint,
 * and painting blends the grey and coral looks by it. The content width is added up twice, in
 * sizeHint for the layout and in paintEvent for centring, so the two sums must change together.
 */
#include "features/player/widgets/player_settings_chip.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zuvo {

namespace {

constexpr int kChipPadX = 14;
constexpr int kChipHeight = 30;
constexpr int kChipGap = 6;
constexpr int kChipIconSize = 14;
constexpr qreal kChipDisabledOpacity = 0.45;

// Blends the four channels, alpha included; the 0.5 makes the cut to int round to nearest. At t =
// 0.5 the text grey 200, 200, 200 and the coral 255, 107, 107 give 228, 154, 154.
QColor mixChipColor(const QColor &from, const QColor &to, qreal t)
{
    auto mix = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
        mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha()));
}

// Shared by sizeHint and paintEvent, so the mark is measured in the font it is drawn with.
QFont chipMarkFont(QFont font)
{
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

} // namespace

const QColor SettingsChip::selectedAccent = QColor(0xFF, 0x6B, 0x6B);

SettingsChip::SettingsChip(const QString &label, bool selected, bool enabled, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setChecked(selected);
    setEnabled(enabled);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kChipIconSize, kChipIconSize));
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    m_selectedness = selected ? 1 : 0;
    m_look = new QVariantAnimation(this);
    m_look->setDuration(kLookChangeMs);
    m_look->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_look, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_selectedness = value.toReal();
        update();
    });
    // Connected after setChecked, so a chip created selected starts out coral instead of easing
    // into it.
    connect(this, &QAbstractButton::toggled, this, &SettingsChip::animateTo);
}

void SettingsChip::animateTo(bool selected)
{
    m_look->stop();
    // Starts from the look now on screen: a chip switched off again at 0.6 eases from 0.6 to 0
    // without a jump.
    m_look->setStartValue(m_selectedness);
    m_look->setEndValue(selected ? 1.0 : 0.0);
    m_look->start();
}

void SettingsChip::setMark(const QString &mark)
{
    m_mark = mark;
    // The mark counts in the width hint, so the layout must ask for it again.
    updateGeometry();
    update();
}

QColor SettingsChip::textColor() const
{
    return mixChipColor(QColor(0xC8, 0xC8, 0xC8), selectedAccent, m_selectedness);
}

QSize SettingsChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = kChipPadX * 2 + metrics.horizontalAdvance(text());
    if (!icon().isNull())
        width += kChipIconSize + kChipGap;
    // The 12 is 6 pixels of padding on either side of the mark's text. A 40 wide label with a lock
    // and a 30 wide mark asks for 28 + 40 + 20 + 48 = 136.
    if (!m_mark.isEmpty())
        width += kChipGap + QFontMetrics(chipMarkFont(font())).horizontalAdvance(m_mark) + 12;
    return QSize(width, kChipHeight);
}

void SettingsChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kChipDisabledOpacity);
    // Half a pixel inwards, so the 1 pixel border falls on whole pixels and is not cut at the
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor tint = selectedAccent;
    tint.setAlpha(46);
    const QColor fill = mixChipColor(QColor(255, 255, 255, 20), tint, m_selectedness);
    const QColor border = mixChipColor(QColor(255, 255, 255, 56), selectedAccent, m_selectedness);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    // Content centred: label, then the lock, then the mark, in the reading direction. Placed
    // left to right, each box is mirrored for a right-to-left chip.
    const auto visual = [this](const QRectF &box) {
        // In a chip 100 wide, a box from 14 to 54 moves to 46 to 86, keeping its 14 pixels from
        // the other edge.
        return layoutDirection() == Qt::RightToLeft
            ? QRectF(width() - box.right(), box.top(), box.width(), box.height())
            : box;
    };
    const QFontMetrics metrics(font());
    const QFont markFont = chipMarkFont(font());
    const int markWidth
        = m_mark.isEmpty() ? 0 : QFontMetrics(markFont).horizontalAdvance(m_mark) + 12;
    const int content = metrics.horizontalAdvance(text())
        + (icon().isNull() ? 0 : kChipIconSize + kChipGap)
        + (m_mark.isEmpty() ? 0 : kChipGap + markWidth);
    // At the hinted width this equals the side padding, (136 - 108) / 2 = 14; spare width is split
    // evenly.
    qreal x = (width() - content) / 2.0;
    p.setFont(font());
    p.setPen(textColor());
    const qreal textWidth = metrics.horizontalAdvance(text());
    p.drawText(visual(QRectF(x, 0, textWidth + 1, height())), Qt::AlignVCenter | Qt::AlignLeft,
        text());
    x += textWidth;
    if (!icon().isNull()) {
        x += kChipGap;
        icon().paint(&p,
            visual(QRectF(int(x), (height() - kChipIconSize) / 2, kChipIconSize, kChipIconSize))
                .toRect());
        x += kChipIconSize;
    }
    if (!m_mark.isEmpty()) {
        x += kChipGap;
        const QRectF pill = visual(QRectF(x, (height() - 18) / 2.0, markWidth, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0x7D, 0x32));
        p.drawRoundedRect(pill, 9, 9);
        p.setFont(markFont);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, m_mark);
    }
}

} // namespace zuvo
