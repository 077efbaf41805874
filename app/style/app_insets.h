/*
 * Provides two fixed sets of layout sizes behind one abstract interface, so layout code can take a
 * const AppInsets reference and work with either. Each set is a stateless shared object reached
 * through its own instance(); choosing between them is left to the caller, as nothing here looks
 * at a window or screen size. Every value in the large set is greater than its counterpart in the
 * small one.
 */
#pragma once
// Spacing and dimension tokens in logical pixels (and one column count).
namespace zuvo {

class AppInsets
{
public:
    virtual ~AppInsets() = default;
    virtual int appBarHeight() const = 0;
    virtual int animeCardWidth() const = 0;
    virtual int animeCardHeight() const = 0;
    virtual int pageHorizontalPadding() const = 0;
    virtual int buttonHeightLarge() const = 0;
    virtual int buttonHeightMedium() const = 0;
    virtual int buttonHeightSmall() const = 0;
    virtual int buttonHeightVerySmall() const = 0;
    virtual int navBarHeight() const = 0;
    virtual int bottomBarHeight() const = 0;
    virtual int episodeTileHeight() const = 0;
    virtual int roundActionSize() const = 0;
    virtual int profileAvatarSize() const = 0;
    virtual int avatarRingSize() const = 0;
    virtual int statusIconSize() const = 0;
    virtual int iconSize() const = 0;
    virtual int smallIconSize() const = 0;
    // A number of columns, not a length: code that scales the pixel tokens must leave it out.
    virtual int desktopGridColumns() const = 0;
};

class LargeInsets final : public AppInsets
{
public:
    static const LargeInsets &instance()
    {
        // Built on the first call and shared from then on; C++ makes that initialisation
        // thread-safe, and the object has no state to change afterwards.
        static const LargeInsets insets;
        return insets;
    }
    int appBarHeight() const override { return 64; }
    int animeCardWidth() const override { return 290; }
    // With the width of 290 this sets the card's proportions. The small set halves both, to 145 by
    // 185, so artwork cropped for one fits the other; change the four numbers together to keep
    // that.
    int animeCardHeight() const override { return 370; }
    int pageHorizontalPadding() const override { return 80; }
    int buttonHeightLarge() const override { return 68; }
    int buttonHeightMedium() const override { return 52; }
    int buttonHeightSmall() const override { return 42; }
    int buttonHeightVerySmall() const override { return 24; }
    int navBarHeight() const override { return 72; }
    int bottomBarHeight() const override { return 80; }
    int episodeTileHeight() const override { return 164; }
    int roundActionSize() const override { return 64; }
    int profileAvatarSize() const override { return 118; }
    int avatarRingSize() const override { return 64; }
    // Equal to roundActionSize() and avatarRingSize() in this set only. The small set has 32, 50
    // and 54, so the three tokens cannot stand in for one another.
    int statusIconSize() const override { return 64; }
    int iconSize() const override { return 32; }
    int smallIconSize() const override { return 24; }
    int desktopGridColumns() const override { return 4; }
};

class SmallInsets final : public AppInsets
{
public:
    static const SmallInsets &instance()
    {
        static const SmallInsets insets;
        return insets;
    }
    int appBarHeight() const override { return 56; }
    int animeCardWidth() const override { return 145; }
    int animeCardHeight() const override { return 185; }
    int pageHorizontalPadding() const override { return 16; }
    int buttonHeightLarge() const override { return 58; }
    int buttonHeightMedium() const override { return 46; }
    int buttonHeightSmall() const override { return 32; }
    int buttonHeightVerySmall() const override { return 20; }
    int navBarHeight() const override { return 64; }
    int bottomBarHeight() const override { return 70; }
    int episodeTileHeight() const override { return 132; }
    int roundActionSize() const override { return 50; }
    int profileAvatarSize() const override { return 64; }
    int avatarRingSize() const override { return 54; }
    int statusIconSize() const override { return 32; }
    int iconSize() const override { return 24; }
    int smallIconSize() const override { return 18; }
    // Two cards of 145 and two page paddings of 16 come to 322 pixels before any gap; the same sum
    // in the large set is 4 x 290 + 2 x 80 = 1320.
    int desktopGridColumns() const override { return 2; }
};

} // namespace zuvo
