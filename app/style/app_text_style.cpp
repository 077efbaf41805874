/*
 * Turns a size token into a usable font on top of a caller's base font, and holds the two shared
 * token sets, each built on first use.
 */
#include "style/app_text_style.h"

namespace zuvo {

QFont ZuvoTextStyle::font(const QFont &base) const
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    // With no weight given, as in the captions, the base font's own weight stays.
    if (weight)
        f.setWeight(QFont::Weight(*weight));
    return f;
}

const LargeTextStyle &LargeTextStyle::instance()
{
    static const LargeTextStyle style;
    return style;
}

const SmallTextStyle &SmallTextStyle::instance()
{
    static const SmallTextStyle style;
    return style;
}

} // namespace zuvo
