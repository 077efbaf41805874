/*
 * Checks the contained button, the icon button and the SVG widget at two levels. Sizes, fonts and
 * colours are compared with tables by calling the functions that resolve them, without a widget on
 * screen. Painting, taps, keys and focus are checked on real widgets placed in a themed root, by
 * grabbing their pixels or sending them input. Every test builds its own configuration and root,
 * so no state passes from one to another and their order does not matter.
 */
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_svg.h"
#include "fixture.h"
#include "style/app_colors.h"
#include "style/app_insets.h"
#include "style/app_text_style.h"
#include "support/click_in_window.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

// Sets the text and leaves every other field at its default, so a test spells out only the
// settings it is about.
ZuvoContainedButtonConfig label(QString text)
{
    ZuvoContainedButtonConfig c;
    c.text = std::move(text);
    return c;
}

// A desktop medium button is 80 wide; a start icon without a size makes it 104, an end icon of 14
// makes it 102. With both icons at 14 the result is still 102, so the two allowances are not added
// up.
TEST(ContainedButton, MinimumWidthPerSizeFormFactorAndIcons)
{
    struct Case
    {
        ZuvoContainedSize size;
        bool desktop;
        QString start, end;
        // Empty leaves the icon's size to the button's own default, which is not the same as
        // passing 14.
        std::optional<qreal> iconSize;
        qreal width;
    };
    const QString icon = QStringLiteral("assets/icons/play.svg");
    const Case cases[] = {
        { ZuvoContainedSize::medium, true, {}, {}, {}, 80 },
        { ZuvoContainedSize::medium, true, icon, {}, {}, 104 },
        { ZuvoContainedSize::medium, true, {}, icon, 14, 102 },
        { ZuvoContainedSize::medium, true, icon, icon, 14, 102 }, // an end icon wins
        { ZuvoContainedSize::medium, false, {}, {}, {}, 60 },
        { ZuvoContainedSize::large, true, {}, {}, {}, 110 },
        { ZuvoContainedSize::large, false, {}, {}, {}, 70 },
        { ZuvoContainedSize::small, true, {}, {}, {}, 70 },
        { ZuvoContainedSize::small, false, {}, {}, {}, 60 },
        { ZuvoContainedSize::verySmall, true, {}, {}, {}, 66 },
        { ZuvoContainedSize::verySmall, false, {}, {}, {}, 46 },
    };
    for (const Case &c : cases) {
        ZuvoContainedButtonConfig config = label(QStringLiteral("Hello"));
        config.size = c.size;
        config.startIcon = c.start;
        config.endIcon = c.end;
        config.iconSize = c.iconSize;
        // Exact comparison of floating-point values works here because the expected widths are
        // whole numbers.
        EXPECT_EQ(zuvoContainedMinimumWidth(config, c.desktop), c.width)
            << toString(c.size).toStdString() << " desktop " << c.desktop;
    }
    // With neither text nor icon there is nothing to make room for, so the minimum is 0 even on
    // desktop, where the narrowest labelled button above is 66.
    ZuvoContainedButtonConfig none;
    EXPECT_EQ(zuvoContainedMinimumWidth(none, true), 0);
}

// Without an icon size or height the inset set decides: medium is 52 with the large set and 46
// with the small one. An icon size of 14 raises that 46 to 53, and an explicit height of 48 then
// wins over both.
TEST(ContainedButton, HeightPerSizeSetIconAndExplicitHeight)
{
    const AppColors &colors = AppColors::forDarkMode(true);
    struct Case
    {
        ZuvoContainedSize size;
        // Points at one of the shared inset instances; the table does not own it.
        const AppInsets *insets;
        std::optional<qreal> iconSize, height;
        qreal expected;
    };
    const Case cases[] = {
        { ZuvoContainedSize::large, &LargeInsets::instance(), {}, {}, 68 },
        { ZuvoContainedSize::large, &SmallInsets::instance(), {}, {}, 58 },
        { ZuvoContainedSize::medium, &LargeInsets::instance(), {}, {}, 52 },
        { ZuvoContainedSize::medium, &SmallInsets::instance(), {}, {}, 46 },
        { ZuvoContainedSize::small, &LargeInsets::instance(), {}, {}, 42 },
        { ZuvoContainedSize::small, &SmallInsets::instance(), {}, {}, 32 },
        { ZuvoContainedSize::verySmall, &LargeInsets::instance(), {}, {}, 24 },
        { ZuvoContainedSize::verySmall, &SmallInsets::instance(), {}, {}, 20 },
        { ZuvoContainedSize::medium, &SmallInsets::instance(), 14, {}, 53 },
        { ZuvoContainedSize::medium, &SmallInsets::instance(), 14, 48, 48 },
    };
    for (const Case &c : cases) {
        ZuvoContainedButtonConfig config = label(QStringLiteral("Go"));
        config.size = c.size;
        config.iconSize = c.iconSize;
        config.height = c.height;
        // Text style and form factor are the same for every row, so a difference in height can
        // come only from the size, the insets, the icon size or the explicit height.
        const auto look = resolveZuvoContainedLook(
            config, colors, *c.insets, SmallTextStyle::instance(), false);
        EXPECT_EQ(look.height, c.expected) << toString(c.size).toStdString();
    }
}

// Size and weight vary separately: small on desktop has the 16 px of large, but weight 500 instead
// of 700.
TEST(ContainedButton, LabelFontPerSize)
{
    const AppColors &colors = AppColors::forDarkMode(false);
    struct Case
    {
        ZuvoContainedSize size;
        bool desktop;
        int px, weight;
    };
    for (const Case &c : { Case { ZuvoContainedSize::large, true, 16, 700 },
             Case { ZuvoContainedSize::medium, false, 12, 700 },
             Case { ZuvoContainedSize::small, true, 16, 500 },
             Case { ZuvoContainedSize::verySmall, true, 10, 700 } }) {
        ZuvoContainedButtonConfig config = label(QStringLiteral("x"));
        config.size = c.size;
        // The two styles are different classes, so one arm is cast to the common base to give the
        // conditional a single type. The result is a reference to the shared instance, not a copy.
        const AppTextStyle &text = c.desktop
            ? static_cast<const AppTextStyle &>(LargeTextStyle::instance())
            : SmallTextStyle::instance();
        const auto look
            = resolveZuvoContainedLook(config, colors, LargeInsets::instance(), text, c.desktop);
        EXPECT_EQ(look.fontSize, c.px);
        EXPECT_EQ(look.fontWeight, c.weight);
    }
}

// Resolves the look on desktop with the large styles and returns its fill as one colour, so tables
// can compare it. The brush's colour does not describe a gradient, whose stops have to be read
// instead.
QColor fillColor(
    ZuvoContainedType type, ZuvoContainedStatus status, bool dark, bool gradient = false)
{
    ZuvoContainedButtonConfig c = label(QStringLiteral("x"));
    c.type = type;
    c.status = status;
    c.isGradient = gradient;
    const auto look = resolveZuvoContainedLook(
        c, AppColors::forDarkMode(dark), LargeInsets::instance(), LargeTextStyle::instance(), true);
    // A brush without a style still reports a colour, black by default, so "no fill" has to be
    // turned into transparent explicitly.
    return look.fill.style() == Qt::NoBrush ? QColor(Qt::transparent) : look.fill.color();
}

// Uses the same configuration and styles as fillColor, so the two results for a given type and
// status belong to the same look.
QColor contentColor(
    ZuvoContainedType type, ZuvoContainedStatus status, bool dark, bool gradient = false)
{
    ZuvoContainedButtonConfig c = label(QStringLiteral("x"));
    c.type = type;
    c.status = status;
    c.isGradient = gradient;
    return resolveZuvoContainedLook(
        c, AppColors::forDarkMode(dark), LargeInsets::instance(), LargeTextStyle::instance(), true)
        .content;
}

TEST(ContainedButton, PlainFillAndContentColoursInBothThemes)
{
    using T = ZuvoContainedType;
    using S = ZuvoContainedStatus;
    struct Case
    {
        T type;
        S status;
        // Written as alpha, red, green, blue. The pressed tertiary fill has alpha 0x4D, 77 of 255
        // or about 30 %; the disabled tertiary content has 0x80, about half.
        QRgb light, dark, contentLight, contentDark;
    };
    const Case cases[] = {
        { T::Default, S::Default, 0xFFFF3D9A, 0xFFFF3D9A, 0xFFE0E0E0, 0xFFE0E0E0 },
        { T::Default, S::pressed, 0xFF7B61FF, 0xFF7B61FF, 0xFFE0E0E0, 0xFFE0E0E0 },
        { T::Default, S::disable, 0xFFBDBDBD, 0xFF2E2E38, 0xFFA0A0A0, 0xFFA0A0A0 },
        { T::Default, S::loading, 0xFFFF3D9A, 0xFFFF3D9A, 0xFFE0E0E0, 0xFFE0E0E0 },
        { T::primaryLE, S::Default, 0xFFFFFFFF, 0xFF0A0A0F, 0xFF212121, 0xFFE0E0E0 },
        { T::primaryLE, S::pressed, 0xFFBDBDBD, 0xFF2E2E38, 0xFF212121, 0xFFE0E0E0 },
        { T::primaryLE, S::disable, 0xFFBDBDBD, 0xFF2E2E38, 0xFF757575, 0xFFA0A0A0 },
        { T::secondary, S::Default, 0xFFF5F5F5, 0xFF171721, 0xFFFFFFFF, 0xFFFFFFFF },
        { T::secondary, S::pressed, 0xFFE0E0E0, 0xFF2A2A32, 0xFFFFFFFF, 0xFFFFFFFF },
        { T::secondary, S::disable, 0xFFBDBDBD, 0xFF2E2E38, 0xFFA0A0A0, 0xFFA0A0A0 },
        { T::tertiary, S::Default, 0x00000000, 0x00000000, 0xFFA0A0A0, 0xFFA0A0A0 },
        { T::tertiary, S::pressed, 0x4DBDBDBD, 0x4D2E2E38, 0xFFA0A0A0, 0xFFA0A0A0 },
        { T::tertiary, S::disable, 0x00000000, 0x00000000, 0x80A0A0A0, 0x80A0A0A0 },
    };
    for (const Case &c : cases) {
        const std::string what
            = toString(c.type).toStdString() + " " + toString(c.status).toStdString();
        const QColor light = fillColor(c.type, c.status, false);
        const QColor dark = fillColor(c.type, c.status, true);
        // Anything fully transparent is reduced to 0 first, because the red, green and blue of an
        // invisible fill make no difference. Content colours are compared as they are, alpha
        // included.
        EXPECT_EQ(light.alpha() == 0 ? 0u : light.rgba(), c.light == 0 ? 0u : c.light) << what;
        EXPECT_EQ(dark.alpha() == 0 ? 0u : dark.rgba(), c.dark == 0 ? 0u : c.dark) << what;
        EXPECT_EQ(contentColor(c.type, c.status, false).rgba(), c.contentLight) << what;
        EXPECT_EQ(contentColor(c.type, c.status, true).rgba(), c.contentDark) << what;
    }
}

// A gradient is checked by its first or last stop, and the content on it does not follow the plain
// table: a disabled default button in the light theme has content 0xE0E0E0 here but 0xA0A0A0
// there.
TEST(ContainedButton, GradientAndGlassLooks)
{
    ZuvoContainedButtonConfig c = label(QStringLiteral("x"));
    c.type = ZuvoContainedType::primaryLE;
    c.isGradient = true;
    auto look = resolveZuvoContainedLook(
        c, AppColors::forDarkMode(true), LargeInsets::instance(), LargeTextStyle::instance(), true);
    // Fatal on failure, since the next line dereferences the gradient.
    ASSERT_NE(look.fill.gradient(), nullptr);
    // rgb() reports full opacity whatever the colour's alpha, so these comparisons cover the hue
    // alone.
    EXPECT_EQ(look.fill.gradient()->stops().first().second.rgb(), QColor::fromRgb(0x07B6CC).rgb());
    EXPECT_EQ(look.content.rgb(), QColor::fromRgb(0x171721).rgb()); // surface
    // The configuration is reused with isGradient still set, so this is the disabled gradient. Its
    // last stop is the same 0xBDBDBD as the plain disabled fill in the light theme.
    c.type = ZuvoContainedType::Default;
    c.status = ZuvoContainedStatus::disable;
    look = resolveZuvoContainedLook(c, AppColors::forDarkMode(false), LargeInsets::instance(),
        LargeTextStyle::instance(), true);
    EXPECT_EQ(look.fill.gradient()->stops().last().second.rgb(), QColor::fromRgb(0xBDBDBD).rgb());
    EXPECT_EQ(look.content.rgb(), QColor::fromRgb(0xE0E0E0).rgb());

    ZuvoContainedButtonConfig glass = label(QStringLiteral("x"));
    glass.isGlass = true;
    // Glass has no fill of its own in either theme, yet its content colour still follows the
    // theme.
    for (auto [dark, rgb] : { std::pair { false, 0x757575u }, std::pair { true, 0xA0A0A0u } }) {
        look = resolveZuvoContainedLook(glass, AppColors::forDarkMode(dark),
            LargeInsets::instance(), LargeTextStyle::instance(), true);
        EXPECT_EQ(look.content.rgb(), QColor::fromRgb(rgb).rgb());
        EXPECT_EQ(look.fill.style(), Qt::NoBrush);
    }
}

TEST(ContainedButton, PaintsItsFillInTheTheme)
{
    for (bool dark : { false, true }) {
        test::ThemedRoot root(dark);
        // An empty label keeps text out of the middle column, so the pixel sampled there can only
        // be fill.
        ZuvoContainedButtonConfig c = label(QString());
        c.type = ZuvoContainedType::secondary;
        c.width = 120;
        auto *button = new ZuvoContainedButton(c);
        root.pushPage(button);
        const QImage image = button->grab().toImage();
        // Half the width lies far from the rounded corners, and row 4 is a little inside the top
        // edge. The corner pixel below must differ, or the fill would be a plain rectangle.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 4).rgb(),
            AppColors::forDarkMode(dark).surface().rgb());
        // The corners are rounded off.
        EXPECT_NE(image.pixelColor(0, 0).rgb(), AppColors::forDarkMode(dark).surface().rgb());
    }
}

// tapped and onPressed are separate: two blocked statuses, each with a click and a Space, give 4
// taps and no action. The pressed status does not block, so two clicks and one Return then run the
// action 3 times.
TEST(ContainedButton, OnPressedOnlyWhenNeitherDisabledNorLoading)
{
    test::ThemedRoot root;
    int pressed = 0;
    ZuvoContainedButtonConfig c = label(QStringLiteral("Press"));
    c.onPressed = [&pressed] { ++pressed; };
    auto *button = new ZuvoContainedButton(c);
    root.pushPage(button);
    QSignalSpy taps(button, &ZuvoContainedButton::tapped);
    for (auto status : { ZuvoContainedStatus::disable, ZuvoContainedStatus::loading }) {
        button->setStatus(status);
        QTest::mouseClick(button, Qt::LeftButton);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(taps.count(), 4); // the press feedback still shows
    for (auto status : { ZuvoContainedStatus::Default, ZuvoContainedStatus::pressed }) {
        button->setStatus(status);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The status is still pressed from the loop's last round, so Return is shown to work in that
    // state too.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, 3);
}

// A pill without an action is a label: no pointing hand, no keyboard focus, and a tap on it
// stays with it (the card it lies on does not take it). With an action it is a control, also
// when the action comes with a later configuration.
TEST(ContainedButton, OnlyAButtonWithAnActionIsPresentedAsAControl)
{
    // Counts the mouse releases that reach the card. Qt passes a mouse event on to the parent when
    // a child ignores it, so 0 means the button kept the tap.
    struct TappedCard : QWidget
    {
        int taps = 0;
        void mouseReleaseEvent(QMouseEvent *) override { ++taps; }
    };
    // An unset cursor is inherited from the parent, so the attribute is tested as well to be sure
    // the hand is the button's own. The focus policy is a set of flags, of which only reachability
    // by Tab matters here.
    auto presentedAsControl = [](const ZuvoContainedButton *b) {
        return b->testAttribute(Qt::WA_SetCursor) && b->cursor().shape() == Qt::PointingHandCursor
            && (b->focusPolicy() & Qt::TabFocus);
    };
    for (const bool withAction : { false, true }) {
        test::ThemedRoot root;
        int pressed = 0;
        ZuvoContainedButtonConfig c = label(QStringLiteral("TV"));
        c.size = ZuvoContainedSize::verySmall;
        c.fitContent = true;
        if (withAction)
            c.onPressed = [&pressed] { ++pressed; };
        auto *card = new TappedCard;
        card->setFixedSize(200, 120);
        auto *button = new ZuvoContainedButton(c, card);
        button->move(10, 10);
        root.pushPage(card);
        // The click below goes through the window, where position decides who receives it, so the
        // button must first be laid out and uncovered at its centre.
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::receivesClicksAtCentre(button); }, 30000));
        EXPECT_EQ(presentedAsControl(button), withAction) << withAction;
        test::clickInWindow(button);
        EXPECT_EQ(pressed, withAction ? 1 : 0);
        EXPECT_EQ(card->taps, 0) << withAction;

        // Turns the case round: the button that had an action loses it and the other gains one.
        // The presentation must then be the opposite, which shows setConfig updates cursor and
        // focus policy in both directions.
        c.onPressed = withAction ? std::function<void()>() : [&pressed] { ++pressed; };
        button->setConfig(c);
        EXPECT_EQ(presentedAsControl(button), !withAction) << withAction;
    }
}

// The long label and the start icon are there to be missed: either would stretch the painted area
// well past the 24 by 24 allowed for the indicator.
TEST(ContainedButton, LoadingShowsOnlyTheIndicator)
{
    test::ThemedRoot root(false);
    ZuvoContainedButtonConfig c = label(QStringLiteral("WWWWWWWWWWWW"));
    c.type = ZuvoContainedType::tertiary; // transparent fill: every painted pixel is content
    c.startIcon = QStringLiteral("assets/icons/play.svg");
    c.width = 300;
    c.status = ZuvoContainedStatus::loading;
    auto *button = new ZuvoContainedButton(c);
    root.pushPage(button);
    const QImage image = button->grab().toImage();
    // Sampled near the left edge at mid-height, away from the centred indicator, so it can stand
    // for "nothing painted".
    const QColor background = image.pixelColor(2, image.height() / 2);
    // Grows into the bounding box of all pixels that differ from the background; uniting the
    // initial null rectangle with the first pixel gives just that pixel.
    QRect painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                painted |= QRect(x, y, 1, 1);
    EXPECT_LE(painted.width(), 24);
    EXPECT_LE(painted.height(), 24);
    // The button is 300 wide, so x from 140 to 159 is the band around its centre at 150.
    EXPECT_TRUE(painted.intersects(QRect(140, 0, 20, image.height())));
}

// English reads left to right and Persian right to left, so the start icon belongs in the left
// half for "en" and in the right half for "fa". The two hearts have the same size and differ only
// in how much is filled.
TEST(ContainedButton, StartIconFollowsTheReadingDirection)
{
    for (const QString &language : { QStringLiteral("en"), QStringLiteral("fa") }) {
        test::ThemedRoot root(false, language);
        ZuvoContainedButtonConfig c;
        c.type = ZuvoContainedType::tertiary;
        c.startIcon = QStringLiteral("assets/icons/heart_bold.svg");
        c.endIcon = QStringLiteral("assets/icons/heart.svg");
        c.iconSize = 20;
        c.text = QString();
        c.width = 200;
        auto *button = new ZuvoContainedButton(c);
        root.pushPage(button);
        const QImage image = button->grab().toImage();
        // The filled heart has more ink: find which half holds it.
        auto ink = [&](int from, int to) {
            // Counts exact matches with 0xA0A0A0, the tertiary content colour; blended edge pixels
            // do not match and are left out. Each comparison adds 1 or 0.
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = from; x < to; ++x)
                    n += image.pixelColor(x, y).rgb() == QColor::fromRgb(0xA0A0A0).rgb();
            return n;
        };
        // The button is 200 wide, so 100 splits it into halves. Comparing the halves avoids
        // relying on an exact icon position.
        const bool startOnLeft = ink(0, 100) > ink(100, 200);
        EXPECT_EQ(startOnLeft, language == QLatin1String("en")) << language.toStdString();
    }
}

// Without a filter the icon takes the theme's colour, 0x212121 in light and 0xE0E0E0 in dark; with
// one it is 0xFF6B6B in both.
TEST(IconButton, SvgColourFollowsThemeOrFilter)
{
    for (auto [dark, rgb] : { std::pair { false, 0x212121u }, std::pair { true, 0xE0E0E0u } }) {
        test::ThemedRoot root(dark);
        ZuvoIconButtonConfig c;
        c.svgAsset = QStringLiteral("assets/icons/heart_bold.svg");
        auto *plain = new ZuvoIconButton(c);
        // Set after the first button was made, so the same configuration serves both; the first is
        // expected to keep the theme's colour.
        c.colorFilter = QColor::fromRgb(0xFF6B6B);
        auto *red = new ZuvoIconButton(c);
        root.pushPage(plain);
        root.pushPage(red);
        EXPECT_EQ(plain->svgColor().rgb(), QColor::fromRgb(rgb).rgb());
        EXPECT_EQ(plain->size(), QSize(35, 35));
        const QImage image = red->grab().toImage();
        // The button is 35 by 35, so this pixel is at its centre, inside the filled heart and
        // clear of blended edges.
        EXPECT_EQ(image.pixelColor(17, 18).rgb(), QColor::fromRgb(0xFF6B6B).rgb());
    }
}

// The click and the Space key each run the action once, hence 2.
TEST(IconButton, TapAndKeyboardRunOnTap)
{
    test::ThemedRoot root;
    int taps = 0;
    ZuvoIconButtonConfig c;
    c.svgAsset = QStringLiteral("assets/icons/share.svg");
    c.onTap = [&taps] { ++taps; };
    auto *button = new ZuvoIconButton(c);
    root.pushPage(button);
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
}

// The star is 24 by 24 by nature. A width of 30 alone gives 30 by 24, so the height is not scaled
// along, while a size of 18 sets both sides and the width of 30 is ignored.
TEST(ZuvoSvg, SizeWinsOverWidthAndTintIsSourceIn)
{
    ZuvoSvgOptions o;
    o.size = 18;
    o.width = 30;
    EXPECT_EQ(zuvoSvgSize(QStringLiteral("assets/icons/star.svg"), o), QSizeF(18, 18));
    ZuvoSvgOptions w;
    w.width = 30;
    EXPECT_EQ(zuvoSvgSize(QStringLiteral("assets/icons/star.svg"), w), QSizeF(30, 24));
    EXPECT_EQ(zuvoSvgSize(QStringLiteral("assets/icons/star.svg"), {}), QSizeF(24, 24));

    test::ThemedRoot root(false);
    auto *svg = zuvoSVG(QStringLiteral("assets/icons/heart_bold.svg"), nullptr, o);
    root.pushPage(svg);
    EXPECT_EQ(svg->size(), QSize(18, 18));
    // No colour was given, so the light theme's 0x212121 applies.
    EXPECT_EQ(svg->effectiveColor()->rgb(), QColor::fromRgb(0x212121).rgb());
    o.color = QColor::fromRgb(0x00AA00);
    svg->setOptions(o);
    // With an 18 by 18 icon, 9,9 is the middle of the heart, where the tint is undiluted.
    EXPECT_EQ(svg->grab().toImage().pixelColor(9, 9).rgb(), QColor::fromRgb(0x00AA00).rgb());
    // The green is still set in the options, so this shows that the empty filter wins over a
    // colour: the picture then has no tint at all, not even the theme's.
    o.colorFilterEmpty = true;
    svg->setOptions(o);
    EXPECT_FALSE(svg->effectiveColor().has_value());
}

// An empty natural size is taken as a sign that the asset did not load. Names must match the files
// letter for letter, so an odd spelling here cannot be changed without renaming its file.
TEST(ZuvoSvg, EveryVocabularyAssetLoads)
{
    const QStringList icons = { "arrow-left", "arrow-left2", "arrow-right", "arrow-right2",
        "arrow_down", "autobrightness", "backward-15-seconds", "buliding", "calendar", "clock",
        "close-circle", "copy", "crown", "danger", "document-download", "edit-2", "filter",
        "forward-15-seconds", "global", "heart", "heart_bold", "home-2", "information", "logout",
        "maximize", "maximize_contain", "maximize_cover", "moon", "next", "pause", "play",
        "receive-square", "refresh", "rotate-left", "search-normal", "setting", "share",
        "speedometer", "star", "support_24", "telegram", "tick-circle", "timer", "trash",
        "trend-up", "user", "video-remove", "wifi-square", "wifi" };
    QStringList paths;
    for (const QString &name : icons)
        paths << QStringLiteral("assets/icons/%1.svg").arg(name);
    paths << QStringLiteral("assets/icon_state/no-connection.svg")
          << QStringLiteral("assets/icon_state/not-found.svg")
          << QStringLiteral("assets/flags/IR.svg") << QStringLiteral("assets/flags/UNKNOWN.svg")
          << QStringLiteral("assets/flags/US.svg");
    // Non-fatal checks, so one run names every asset that fails instead of stopping at the first.
    for (const QString &path : paths)
        EXPECT_FALSE(svgNaturalSize(path).isEmpty()) << path.toStdString();
}

// Tab onto the pink "Watch Now": its ring stands out from the fill it is drawn on, in both looks.
TEST(ZuvoContainedButtonTest, TheFocusRingStandsOutOnThePinkFill)
{
    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by
    // how bright the eye finds it. The weights add up to 1, so black gives 0 and white gives 1.
    const auto luminance = [](QColor c) {
        const auto channel = [](qreal v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
            + 0.0722 * channel(c.blueF());
    };
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        test::ThemedRoot root(dark);
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        // Gives Tab a place to start from. Both buttons need an action, because one without it
        // takes no keyboard focus and Tab would pass it by.
        ZuvoContainedButtonConfig before;
        before.text = QStringLiteral("Rate");
        before.type = ZuvoContainedType::secondary;
        before.onPressed = [] {};
        auto *first = new ZuvoContainedButton(before);
        layout->addWidget(first);
        ZuvoContainedButtonConfig watch;
        watch.text = QStringLiteral("Watch Now");
        watch.isGradient = true;
        watch.width = 240;
        watch.onPressed = [] {};
        auto *button = new ZuvoContainedButton(watch);
        layout->addWidget(button);
        root.pushPage(row);
        first->setFocus();
        // Focus arrives by a real Tab press rather than setFocus, the way a keyboard user would
        // get there.
        QTest::keyClick(first, Qt::Key_Tab);
        // Fatal, because without focus no ring is drawn and the contrast below would compare the
        // fill with itself.
        ASSERT_TRUE(button->hasFocus());
        const QImage picture = button->grab().toImage();
        const int middle = picture.height() / 2;
        // At mid-height the rounded corners are out of the way: x = 1 falls on the ring and x = 10
        // on the fill just inside it. The two are close together, so the gradient hardly changes
        // between them.
        const QColor ring = picture.pixelColor(1, middle);
        const QColor fill = picture.pixelColor(10, middle);
        // Sorted first, so the ratio is at least 1 whether the ring is lighter or darker than the
        // fill. White on black would give 1.05 / 0.05 = 21; 3 is the WCAG minimum for parts of a
        // control.
        const qreal lighter = std::max(luminance(ring), luminance(fill));
        const qreal darker = std::min(luminance(ring), luminance(fill));
        EXPECT_GE((lighter + 0.05) / (darker + 0.05), 3.0)
            << ring.name().toStdString() << " on " << fill.name().toStdString();
    }
}

} // namespace
} // namespace zuvo
