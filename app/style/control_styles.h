#pragma once
// Metrics of the shared controls, one struct per control. Controls read their sizes, timings and
// fixed colours from here; theme-dependent colours come from AppColors.
#include <QColor>
#include <QMargins>
#include <QSize>
#include <chrono>

namespace zuvo {

struct ZuvoContainedButtonStyle
{
    qreal radius = 14;
    QMargins paddingLarge { 18, 6, 18, 6 };
    QMargins paddingMedium { 16, 6, 16, 6 };
    QMargins paddingSmall { 6, 6, 6, 6 };
    QMargins paddingVerySmall { 4, 0, 4, 0 };
    int gapSmall = 2;
    int gap = 4;
    int verySmallFontSize = 10;
    int weightStrong = 700;
    int weightSmall = 500;
    // Minimum width per label character: desktop / other form factors.
    int factorLargeDesktop = 22, factorLarge = 14;
    int factorMediumDesktop = 16, factorMedium = 12;
    int factorSmallDesktop = 14, factorSmall = 12;
    int factorVerySmallDesktop = 12, factorVerySmall = 8;
    int verySmallExtra = 6;
    int endIconExtra = 8;
    int startIconOnlyExtra = 24;
    int indicatorSize = 24;
    qreal indicatorStroke = 2;
    std::chrono::milliseconds spinnerPeriod { 1000 };
    int spinnerArcDegrees = 270;
    // Fixed content colours over brand fills.
    QColor contentOnBrand = QColor::fromRgb(0xE0E0E0);
    QColor contentMuted = QColor::fromRgb(0xA0A0A0);
    QColor contentOnSecondary = QColor::fromRgb(0xFFFFFF);
    qreal tertiaryPressedOpacity = 0.3;
    qreal tertiaryDisabledContentOpacity = 0.5;
    qreal glassBorder = 0.3;
    qreal glassFillAlphaBlur = 0.08;
    qreal glassFillAlpha = 0.2;
    qreal glassSigma = 16;
    qreal focusRingWidth = 2;
    qreal pressOverlayAlpha = 0.12;

    static const ZuvoContainedButtonStyle &standard()
    {
        static const ZuvoContainedButtonStyle s;
        return s;
    }
};

struct ZuvoIconButtonStyle
{
    int size = 35;
    int iconSize = 18;
    qreal fillAlpha = 0.92;
    qreal borderWidth = 0.6;
    qreal focusRingWidth = 2;
    static const ZuvoIconButtonStyle &standard()
    {
        static const ZuvoIconButtonStyle s;
        return s;
    }
};

struct ZuvoAppBarStyle
{
    int horizontalPadding = 16;
    int gap = 16;
    qreal glassAlpha = 0.5;
    qreal plainAlpha = 0.92;
    qreal glassSigma = 6;
    static const ZuvoAppBarStyle &standard()
    {
        static const ZuvoAppBarStyle s;
        return s;
    }
};

struct ZuvoBottomSheetStyle
{
    qreal barrierAlpha = 0.3;
    qreal contentSigma = 2;
    // Pulled down by more than this part of its height, the sheet closes on release.
    qreal dismissThreshold = 0.5;
    // The bar at the top of a sheet's card.
    QSize handleSize { 40, 4 };
    qreal handleRadius = 2;
    static const ZuvoBottomSheetStyle &standard()
    {
        static const ZuvoBottomSheetStyle s;
        return s;
    }
};

struct ZuvoSnackBarStyle
{
    std::chrono::milliseconds duration { 3000 };
    // A notice the user may copy out by hand, such as an address.
    std::chrono::milliseconds longDuration { 10000 };
    // The standard notice: the full width of the screen, on its bottom edge.
    int margin = 0;
    int radius = 0;
    QMargins padding { 16, 14, 16, 14 };
    static const ZuvoSnackBarStyle &standard()
    {
        static const ZuvoSnackBarStyle s;
        return s;
    }
};

struct ZuvoFeedbackStyle
{
    int errorMaxWidth = 380;
    QMargins errorPadding { 16, 24, 16, 24 };
    int illustrationSize = 168;
    int innerCircleSize = 120;
    int pictureSize = 72;
    QColor glowCentre = QColor::fromRgba(0x59FF3D9A); // brand primary at 0.35
    QColor glowMiddle = QColor::fromRgba(0x147B61FF); // brand accent at 0.08
    qreal glowMiddleStop = 0.55;
    qreal innerFillAlpha = 0.55;
    qreal innerBorderAlpha = 0.7;
    qreal innerBorderWidth = 0.6;
    int gapLarge = 24;
    int gapSmall = 8;
    int gapBack = 16;
    int messageRadius = 16;
    QMargins messagePadding { 16, 12, 16, 12 };
    qreal messageBorderAlpha = 0.8;
    qreal messageBorderWidth = 0.6;
    int emptyPadding = 16;
    int emptyGap = 16;
    // Inline banner.
    QMargins bannerPadding { 8, 6, 8, 6 };
    qreal bannerFillAlpha = 0.1;
    qreal bannerBorderAlpha = 0.28;
    qreal bannerBorderWidth = 1;
    int bannerRadius = 6;
    int bannerIconSize = 18;
    int bannerGap = 6;
    qreal bannerLineHeight = 1.35;
    static const ZuvoFeedbackStyle &standard()
    {
        static const ZuvoFeedbackStyle s;
        return s;
    }
};

// The window that tells the user why the program could not start.
struct StartupFailureStyle
{
    QSize windowSize { 560, 360 };
    QMargins padding { 32, 32, 32, 32 };
    int gap = 16;
    static const StartupFailureStyle &standard()
    {
        static const StartupFailureStyle s;
        return s;
    }
};

struct ZuvoShimmerStyle
{
    std::chrono::milliseconds halfPeriod { 1200 };
    qreal minOpacity = 0.35;
    qreal opacityRange = 0.45;
    static const ZuvoShimmerStyle &standard()
    {
        static const ZuvoShimmerStyle s;
        return s;
    }
};

// The turning ring of every wait: a page-level size and the small one that stands beside a field.
struct ZuvoProgressSpinnerStyle
{
    int size = 36;
    qreal stroke = 4;
    int smallSize = 16;
    qreal smallStroke = 2;
    std::chrono::milliseconds period { 1000 };
    // One repaint per frame of a 60 Hz screen.
    std::chrono::milliseconds frame { 16 };
    int arcDegrees = 270;
    // The arc a full pull draws before the refresh starts.
    int pullArcDegrees = 300;
    static const ZuvoProgressSpinnerStyle &standard()
    {
        static const ZuvoProgressSpinnerStyle s;
        return s;
    }
};

struct ZuvoTextFieldStyle
{
    int phoneMaxLength = 11;
    int labelGap = 6;
    int iconGap = 8;
    int iconSize = 20;
    int eyeSize = 32;
    int errorGap = 4;
    // The entered text and its line box: the same in both languages, whatever the font's own
    // line height, so a field is 12 + 24 + 12 high.
    int inputFontSize = 16;
    int lineBox = 24;
    static const ZuvoTextFieldStyle &standard()
    {
        static const ZuvoTextFieldStyle s;
        return s;
    }
};

struct ZuvoSwitchStyle
{
    qreal scale = 0.7;
    int trackWidth = 52;
    int trackHeight = 32;
    int thumbRadius = 12;
    int iconRadius = 6;
    int reactionRadius = 6;
    qreal focusRingWidth = 2;
    std::chrono::milliseconds animation { 150 };
    static const ZuvoSwitchStyle &standard()
    {
        static const ZuvoSwitchStyle s;
        return s;
    }
};

struct ZuvoAvatarStyle
{
    int ringWidth = 4;
    static const ZuvoAvatarStyle &standard()
    {
        static const ZuvoAvatarStyle s;
        return s;
    }
};

struct ZuvoTextEffectStyle
{
    int hyperTicksPerDuration = 40;
    qreal hyperStep = 0.1;
    std::chrono::milliseconds hyperFade { 50 };
    qreal marqueeSpeed = 14; // logical pixels per second
    std::chrono::milliseconds marqueeMinCycle { 18000 };
    std::chrono::milliseconds marqueeMaxCycle { 60000 };
    int marqueeMinTiles = 3;
    int marqueeMaxTiles = 10;
    int marqueeExtraTiles = 3;
    static const ZuvoTextEffectStyle &standard()
    {
        static const ZuvoTextEffectStyle s;
        return s;
    }
};

} // namespace zuvo
