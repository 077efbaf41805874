/*
 * Turns a TitleGradient into the matching gradient of AppGradientColors.
 */
#include "share/catalogue/widgets/title_gradient.h"

#include "style/app_gradient_colors.h"

namespace zuvo {

QLinearGradient titleGradient(TitleGradient gradient)
{
    switch (gradient) {
    case TitleGradient::primary:
        return AppGradientColors::primary();
    case TitleGradient::green:
        return AppGradientColors::green();
    case TitleGradient::purple:
        return AppGradientColors::purple();
    case TitleGradient::blue:
        return AppGradientColors::blue();
    case TitleGradient::red:
        return AppGradientColors::red();
    case TitleGradient::none:
        break;
    }
    // Reached for none and for a value outside the enumerators; without a default label, compilers
    // can warn about an unhandled enumerator.
    return AppGradientColors::primary();
}

} // namespace zuvo
