#include "core/widgets/zuvo_text.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"

namespace zuvo {

ZuvoText::ZuvoText(const QString &text, StyleOf style, ColorOf color, QWidget *parent)
    : QLabel(text, parent)
    , m_style(std::move(style))
    , m_color(std::move(color))
{
    restyle();
}

void ZuvoText::restyle()
{
    const StyledCVontext ctx(this);
    const ZuvoTextStyle s = m_style(ctx);
    QFont f = font();
    f.setPixelSize(s.pixelSize);
    if (s.weight)
        f.setWeight(QFont::Weight(*s.weight));
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color(ctx));
    p.setColor(QPalette::Text, m_color(ctx));
    setPalette(p);
}

void ZuvoText::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    followTheme(this, [this] { restyle(); });
    restyle();
}

} // namespace zuvo
