/*
 * Shows a label styled by two callbacks, one for the font and one for the colour, which run on
 * construction, on show and through followTheme. It keeps the given text and alignment apart from
 * what QLabel receives, so the alignment can be worked out again when the direction changes.
 */
#include "core/widgets/zuvo_text.h"

#include "core/extension/extensions.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/theme_follow.h"

#include <QEvent>

namespace zuvo {

ZuvoText::ZuvoText(const QString &text, StyleOf style, ColorOf color, QWidget *parent)
    : QLabel(parent)
    , m_style(std::move(style))
    , m_color(std::move(color))
{
    // Set before the text: setText() isolates only when the format is already plain.
    setTextFormat(Qt::PlainText);
    setText(text);
    applyAlignment();
    restyle();
}

void ZuvoText::setText(const QString &text)
{
    m_text = text;
    QLabel::setText(textFormat() == Qt::PlainText ? bidiIsolated(text) : text);
}

void ZuvoText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    applyAlignment();
}

// QLabel aligns by the direction of the text itself, and an isolated text has none; the start
// side is the panel's.
void ZuvoText::applyAlignment()
{
    // Starts from the requested alignment, not QLabel's, so a repeated call never flips twice.
    // Leading in a right-to-left panel becomes absolute right; centred stays centred.
    Qt::Alignment a = m_alignment;
    if (!(a & Qt::AlignAbsolute)) {
        const bool rtl = isRightToLeft();
        const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
        if (h == Qt::AlignLeading || h == Qt::AlignLeft)
            a = (a & ~Qt::AlignHorizontal_Mask) | (rtl ? Qt::AlignRight : Qt::AlignLeft);
        else if (h == Qt::AlignTrailing || h == Qt::AlignRight)
            a = (a & ~Qt::AlignHorizontal_Mask) | (rtl ? Qt::AlignLeft : Qt::AlignRight);
        a |= Qt::AlignAbsolute;
    }
    QLabel::setAlignment(a);
}

void ZuvoText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        applyAlignment();
}

void ZuvoText::restyle()
{
    const StyledCVontext ctx(this);
    const ZuvoTextStyle s = m_style(ctx);
    setFont(s.font(font()));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color(ctx));
    p.setColor(QPalette::Text, m_color(ctx));
    setPalette(p);
}

void ZuvoText::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // The label may have gained a parent since construction, and with it another direction and
    // theme.
    applyAlignment();
    followTheme(this, [this] { restyle(); });
    restyle();
}

} // namespace zuvo
