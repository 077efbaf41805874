/*
 * Hands out the single shared palette of each look and picks between them from a dark flag,
 * without copying or allocating.
 */
#include "style/app_colors.h"

namespace zuvo {

const AppColorsLight &AppColorsLight::instance()
{
    static const AppColorsLight colors;
    return colors;
}

const AppColorsDark &AppColorsDark::instance()
{
    static const AppColorsDark colors;
    return colors;
}

const AppColors &AppColors::forDarkMode(bool dark)
{
    if (dark)
        return AppColorsDark::instance();
    return AppColorsLight::instance();
}

} // namespace zuvo
