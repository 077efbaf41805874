#pragma once
// The picture-enhance colour matrix and its reveal curve: pure arithmetic shared by the player
// state, its video views and the reveal band.
#include <algorithm>
#include <array>

namespace zuvo {

// Four rows (red, green, blue, alpha out) of five: multipliers of red, green, blue and alpha,
// then an offset on the 0..255 scale.
using ColorMatrix = std::array<double, 20>;

// The video view property carrying the matrix: 20 reals, or nothing for no filter.
inline constexpr char kVideoColorMatrixProperty[] = "zuvoColorMatrix";

inline constexpr ColorMatrix kIdentityColorMatrix {
    1, 0, 0, 0, 0, //
    0, 1, 0, 0, 0, //
    0, 0, 1, 0, 0, //
    0, 0, 0, 1, 0, //
};

// More contrast and saturation, a slightly lower black level.
inline constexpr ColorMatrix kEnhancedColorMatrix {
    1.28, -0.12, -0.12, 0, -12, //
    -0.12, 1.28, -0.12, 0, -12, //
    -0.12, -0.12, 1.28, 0, -12, //
    0, 0, 0, 1, 0, //
};

inline double enhanceEaseOutCubic(double x)
{
    const double inverse = 1.0 - x;
    return 1.0 - inverse * inverse * inverse;
}

// Entry by entry from the identity (t = 0) to the enhanced matrix (t = 1).
inline ColorMatrix interpolateEnhanceMatrix(double t)
{
    ColorMatrix out {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = kIdentityColorMatrix[i] + (kEnhancedColorMatrix[i] - kIdentityColorMatrix[i]) * t;
    return out;
}

// The band's brightness: rises over the first 55 % of the eased progress, back to 0 at the end.
inline double enhanceBandIntensity(double progress)
{
    if (progress < 0.55)
        return progress / 0.55;
    return std::clamp((1.0 - progress) / 0.45, 0.0, 1.0);
}

// One pixel through the matrix, channels 0..255, clamped but not rounded.
inline std::array<double, 4> applyColorMatrix(
    const ColorMatrix &m, double r, double g, double b, double a)
{
    std::array<double, 4> out {};
    for (int row = 0; row < 4; ++row) {
        const double *k = m.data() + row * 5;
        out[row] = std::clamp(k[0] * r + k[1] * g + k[2] * b + k[3] * a + k[4], 0.0, 255.0);
    }
    return out;
}

} // namespace zuvo
