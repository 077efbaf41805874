/*
 * Defines an abstract set of colour tokens and two final palettes that fill it in, one light and
 * one dark. Callers hold a const AppColors reference from forDarkMode() and ask it for tokens, so
 * painting code need not branch on the look. The palettes carry no mutable state, and switching
 * looks means fetching the other reference. Values are written as 0xAARRGGBB, and every one here
 * has alpha FF, so translucency has to be added by whoever paints.
 */
#pragma once
// The colour vocabulary of the two looks. Screens read tokens through the styled context.
#include <QColor>

namespace zuvo {

// A token added here as pure virtual must be given a value in both palettes, or their instance()
// functions no longer compile.
class AppColors
{
public:
    virtual ~AppColors() = default;

    virtual bool isDark() const = 0;
    virtual QColor background() const = 0;
    virtual QColor surface() const = 0;
    virtual QColor border() const = 0;
    virtual QColor disabled() const = 0;
    // The track of a switch that is off: it stands out from the surface it lies on.
    virtual QColor trackOff() const = 0;
    virtual QColor textPrimary() const = 0;
    virtual QColor textSecondary() const = 0;
    virtual QColor onBackground() const = 0;
    virtual QColor error() const = 0;
    virtual QColor success() const = 0;
    virtual QColor warning() const = 0;
    virtual QColor statusPending() const = 0;
    virtual QColor statusPaused() const = 0;
    virtual QColor shadow() const = 0;
    // The keyboard focus ring: against the background and over the brand fills alike.
    virtual QColor focusRing() const = 0;

    // Brand colours, the same in both looks.
    QColor primary() const { return QColor::fromRgba(0xFFFF3D9A); }
    // fromRgba keeps the top byte as alpha: 0xFFFF6B6B is opaque with red FF, green 6B and blue
    // 6B. These getters are not virtual, so a palette cannot override them through the base.
    QColor secondary() const { return QColor::fromRgba(0xFFFF6B6B); }
    QColor accent() const { return QColor::fromRgba(0xFF7B61FF); }

    // The reference stays valid until static destruction, but it is tied to one look: after a
    // switch, a kept reference still returns the old colours, so fetch it again.
    static const AppColors &forDarkMode(bool dark);
};

class AppColorsLight final : public AppColors
{
public:
    static const AppColorsLight &instance();

    bool isDark() const override { return false; }
    QColor background() const override { return QColor::fromRgba(0xFFFFFFFF); }
    // Slightly darker than the white background; in the dark palette the surface is lighter than
    // its background instead.
    QColor surface() const override { return QColor::fromRgba(0xFFF5F5F5); }
    QColor border() const override { return QColor::fromRgba(0xFFE0E0E0); }
    QColor disabled() const override { return QColor::fromRgba(0xFFBDBDBD); }
    // 3 to 1 against the surface and the background, with the surface-coloured thumb on it.
    QColor trackOff() const override { return QColor::fromRgba(0xFF8A8A8A); }
    QColor textPrimary() const override { return QColor::fromRgba(0xFF212121); }
    QColor textSecondary() const override { return QColor::fromRgba(0xFF757575); }
    QColor onBackground() const override { return QColor::fromRgba(0xFF000000); }
    QColor error() const override { return QColor::fromRgba(0xFFD32F2F); }
    QColor success() const override { return QColor::fromRgba(0xFF388E3C); }
    QColor warning() const override { return QColor::fromRgba(0xFFFFA000); }
    QColor statusPending() const override { return QColor::fromRgba(0xFF2196F3); }
    QColor statusPaused() const override { return QColor::fromRgba(0xFF424242); }
    QColor shadow() const override { return QColor::fromRgba(0xFFEEEEEE); }
    QColor focusRing() const override { return QColor::fromRgba(0xFF000000); }
};

class AppColorsDark final : public AppColors
{
public:
    static const AppColorsDark &instance();

    bool isDark() const override { return true; }
    QColor background() const override { return QColor::fromRgba(0xFF0A0A0F); }
    QColor surface() const override { return QColor::fromRgba(0xFF171721); }
    QColor border() const override { return QColor::fromRgba(0xFF2A2A32); }
    QColor disabled() const override { return QColor::fromRgba(0xFF2E2E38); }
    // Follows border(), so changing 0xFF2A2A32 there also changes the switch track; the light
    // palette gives the two separate values.
    QColor trackOff() const override { return border(); }
    QColor textPrimary() const override { return QColor::fromRgba(0xFFE0E0E0); }
    QColor textSecondary() const override { return QColor::fromRgba(0xFFA0A0A0); }
    QColor onBackground() const override { return QColor::fromRgba(0xFFFFFFFF); }
    QColor error() const override { return QColor::fromRgba(0xFFFF4B4B); }
    QColor success() const override { return QColor::fromRgba(0xFF4CAF50); }
    QColor warning() const override { return QColor::fromRgba(0xFFFFC107); }
    QColor statusPending() const override { return QColor::fromRgba(0xFF448AFF); }
    QColor statusPaused() const override { return QColor::fromRgba(0xFF9E9E9E); }
    // Lighter than the dark background and surface, so it shows as a pale edge rather than a
    // darkening.
    QColor shadow() const override { return QColor::fromRgba(0xFF616161); }
    QColor focusRing() const override { return QColor::fromRgba(0xFFFFFFFF); }
};

} // namespace zuvo
