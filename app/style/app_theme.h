#pragma once
// The light and dark themes: colour scheme, font family and the settings of the standard
// controls, built for the interface language. apply() puts a theme on a root widget.
#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace zuvo {

struct AppColorScheme
{
    bool dark = false;
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface,
        background, onBackground;
};

struct AppThemeData
{
    AppColorScheme scheme;
    QColor scaffoldBackground;
    QString fontFamily; // "Vazir" for Persian, "Gotham" otherwise

    struct AppBar
    {
        QColor background, foreground;
        int titleSize = 20;
        int titleWeight = 700;
    } appBar;

    struct Progress
    {
        QColor color, linearTrack;
        int linearMinHeight = 4;
        int radius = 16;
    } progress;

    struct Slider
    {
        int trackHeight = 4;
        QColor activeTrack, inactiveTrack, activeTick, inactiveTick, thumb, overlay,
            valueIndicator, valueIndicatorText;
        int overlayRadius = 16;
        int valueIndicatorTextSize = 12;
        int tickRadius = 2;
        QColor thumbFill, thumbRing;
        int thumbRadius = 8;
        int thumbRingWidth = 2;
    } slider;

    struct TextTheme
    {
        QColor main, secondary, headlineSmall, bodySmall;
    } text;

    struct Buttons
    {
        QColor elevatedBackground, elevatedForeground, outlinedForeground, outlinedBorder,
            textForeground;
        int radius = 12;
    } buttons;

    struct Input
    {
        QColor fill, hint, label, enabledBorder, focusedBorder, errorBorder;
        qreal enabledBorderWidth = 1, focusedBorderWidth = 2, errorBorderWidth = 1.5,
              focusedErrorBorderWidth = 2;
        int paddingHorizontal = 16, paddingVertical = 12, radius = 12;
    } input;

    // The widget palette that carries the scheme to standard controls.
    QPalette palette() const;
};

struct AppTheme
{
    static AppThemeData light(const QString &languageCode);
    static AppThemeData dark(const QString &languageCode);

    // Palette, font, layout direction, locale and localisation scope of the root view; every
    // child inherits them. Custom-painted controls read the tokens through the styled context.
    static void apply(QWidget *root, bool dark, const QString &languageCode);
};

} // namespace zuvo
