/*
 * Derives a full set of colours and control settings from the AppColors of one mode, and maps that
 * set onto a QPalette for standard widgets. Light and dark share one builder, so they differ only
 * in the colours looked up and where the builder branches on the mode. Applying a theme goes
 * through the controller on the root widget, which calls back here for the theme data and then for
 * its palette.
 */
#include "style/app_theme.h"

#include "l10n/app_localizations.h"
#include "style/app_colors.h"
#include "style/theme_controller.h"

#include <QWidget>

namespace zuvo {

namespace {
// Replaces the alpha instead of multiplying it: a colour that is already translucent ends at
// exactly the given value. The colour is taken by value, so the caller's copy is unchanged.
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

AppThemeData build(bool dark, const QString &languageCode)
{
    const AppColors &c = AppColors::forDarkMode(dark);
    // fromRgba reads 0xAARRGGBB, so the leading FF is what makes these colours opaque.
    const QColor black = QColor::fromRgba(0xFF000000);
    const QColor white = QColor::fromRgba(0xFFFFFFFF);
    const QColor on = dark ? white : black;

    AppThemeData t;
    // Values are matched to the fields of AppColorScheme by position. Reordering the colours in
    // that struct would still compile and silently swap them here.
    t.scheme = { dark,        c.primary(), on,           c.secondary(), on, c.error(), on,
                 c.surface(), c.textPrimary(), c.background(), on };
    t.scaffoldBackground = c.background();
    // The code is resolved before it is compared, so whatever does not resolve to "fa" gets
    // Gotham.
    t.fontFamily = resolveLanguageCode(languageCode) == QLatin1String("fa") ? QStringLiteral("Vazir")
                                                                            : QStringLiteral("Gotham");
    t.appBar.background = dark ? QColor::fromRgba(0xFF0A0A0F) : QColor::fromRgba(0xFFF5F5F5);
    t.appBar.foreground = on;

    t.progress.color = c.primary();
    t.progress.linearTrack = dark ? QColor::fromRgba(0xFF424242) : QColor::fromRgba(0xFF9E9E9E);

    t.slider.activeTrack = t.slider.activeTick = c.primary();
    t.slider.inactiveTrack = t.slider.inactiveTick = c.textSecondary();
    t.slider.thumb = c.background();
    t.slider.overlay = withAlpha(c.primary(), 0.2);
    t.slider.valueIndicator = c.primary();
    t.slider.valueIndicatorText = c.onBackground();
    t.slider.thumbFill = t.slider.thumbRing = c.primary();

    t.text.main = on;
    t.text.secondary = c.textSecondary();
    t.text.headlineSmall = c.primary();
    t.text.bodySmall = withAlpha(c.textSecondary(), 0.8);

    // From here on values are read back from t.scheme, so the scheme has to be filled before this
    // point.
    t.buttons.elevatedBackground = t.scheme.primary;
    t.buttons.elevatedForeground = t.scheme.onPrimary;
    t.buttons.outlinedForeground = t.scheme.primary;
    t.buttons.outlinedBorder = dark ? c.primary() : QColor::fromRgba(0xFFBDBDBD);
    t.buttons.textForeground = t.scheme.primary;

    t.input.fill = dark ? QColor::fromRgba(0xFF2A2A32) : t.scheme.surface;
    t.input.hint = withAlpha(t.scheme.onSurface, 0.5);
    t.input.label = withAlpha(t.scheme.onSurface, 0.7);
    t.input.enabledBorder =
        dark ? withAlpha(QColor::fromRgba(0xFFA0A0A0), 0.3) : QColor::fromRgba(0xFFBDBDBD);
    t.input.focusedBorder = t.scheme.primary;
    t.input.errorBorder = t.scheme.error;
    return t;
}
} // namespace

QPalette AppThemeData::palette() const
{
    // Border, shadow and disabled colours are not stored in the theme data, so they are looked up
    // again by the scheme's mode.
    const AppColors &c = AppColors::forDarkMode(scheme.dark);
    QPalette p;
    p.setColor(QPalette::Window, scaffoldBackground);
    p.setColor(QPalette::WindowText, c.textPrimary());
    p.setColor(QPalette::Base, input.fill);
    p.setColor(QPalette::AlternateBase, scheme.surface);
    p.setColor(QPalette::Text, c.textPrimary());
    p.setColor(QPalette::PlaceholderText, input.hint);
    p.setColor(QPalette::Button, scheme.surface);
    p.setColor(QPalette::ButtonText, c.textPrimary());
    p.setColor(QPalette::BrightText, scheme.error);
    p.setColor(QPalette::Highlight, scheme.primary);
    p.setColor(QPalette::HighlightedText, scheme.onPrimary);
    p.setColor(QPalette::Link, scheme.primary);
    p.setColor(QPalette::LinkVisited, scheme.primary);
    p.setColor(QPalette::ToolTipBase, scheme.surface);
    p.setColor(QPalette::ToolTipText, c.textPrimary());
    p.setColor(QPalette::Mid, c.border());
    p.setColor(QPalette::Shadow, c.shadow());
    // setColor without a group writes the active, inactive and disabled groups alike. These
    // overrides must therefore come after the general calls above, or they would be overwritten.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, c.textSecondary());
    p.setColor(QPalette::Disabled, QPalette::Button, c.disabled());
    return p;
}

AppThemeData AppTheme::light(const QString &languageCode) { return build(false, languageCode); }
AppThemeData AppTheme::dark(const QString &languageCode) { return build(true, languageCode); }

void AppTheme::apply(QWidget *root, bool dark, const QString &languageCode)
{
    // install() returns the controller the root already has, so a repeated call changes the theme
    // in place and adds no second controller.
    ThemeController::install(root)->set(dark, languageCode);
}

} // namespace zuvo
