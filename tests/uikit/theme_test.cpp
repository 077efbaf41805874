/*
 * Checks the width classes, the bundled fonts, the localized texts and the theme as a widget tree
 * sees them. The widget tests put a theme on a root widget, then read it back through a
 * StyledCVontext built on the root or a child, or through the font, palette and direction the
 * child inherits. A global environment loads the font files before the first test, and the font
 * checks depend on it. The context keeps no snapshot: one built before a resize answers for the
 * new width afterwards.
 */
#include "core/extension/extensions.h"
#include "style/app_fonts.h"
#include "style/app_gradient_colors.h"
#include "style/app_theme.h"
#include "style/theme_controller.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {
class Fonts : public ::testing::Environment
{
public:
    // Loaded from the source tree, so the family names resolve without the fonts being installed
    // on the machine.
    void SetUp() override { loadAppFonts(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR)); }
};
// Registered during static initialization, so it is in place before the tests run; googletest
// takes ownership of the object. Keeping the returned pointer is what lets the call stand at
// namespace scope.
const auto *fontsEnv = ::testing::AddGlobalTestEnvironment(new Fonts);
} // namespace

TEST(FormFactor, Boundaries)
{
    // Each bound belongs to the wider class: 599.9 is still mobile, 600 is already tablet. NaN
    // compares false with any bound, and the class expected for it is desktop.
    const struct {
        qreal width;
        FormFactoryType type;
    } cases[] = { { 400, FormFactoryType::mobile },  { 599.9, FormFactoryType::mobile },
                  { 600, FormFactoryType::tablet },  { 899.9, FormFactoryType::tablet },
                  { 900, FormFactoryType::desktop }, { std::nan(""), FormFactoryType::desktop } };
    for (const auto &c : cases)
        EXPECT_EQ(formFactorForWidth(c.width), c.type) << c.width;
    EXPECT_EQ(toString(FormFactoryType::tablet), QStringLiteral("FormFactoryType.tablet"));
}

TEST(Fonts, FamiliesResolveToVendoredFiles)
{
    // QFontInfo reports the family that was really matched, so a silent fallback to another font
    // fails here. A request for Gotham is expected to end at Montserrat.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Vazir"))).family(), QStringLiteral("Vazir"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Gotham"))).family(), QStringLiteral("Montserrat"));
}

TEST(Fonts, ThemedFontsNameTheBundledFamilyThatDrawsThem)
{
    // Only the first pair spells its type; the list takes its element type from it, and the second
    // pair converts.
    for (const auto &[language, family] : { std::pair { "en", "Montserrat" }, { "fa", "Vazir" } }) {
        QWidget root;
        // The language is set before the child exists, so the child's font shows what a widget
        // added later inherits.
        ThemeController::install(&root)->set(true, QString::fromLatin1(language));
        QWidget child(&root);
        // The first check reads the family that was asked for, the next one the family that draws;
        // they agree only when the theme names the bundled family itself.
        EXPECT_EQ(child.font().families().value(0), QString::fromLatin1(family)) << language;
        EXPECT_EQ(QFontInfo(child.font()).family(), QString::fromLatin1(family)) << language;
        // The isolates around service texts come from the marks face, with no width.
        const QFontMetricsF metrics(child.font());
        EXPECT_EQ(metrics.horizontalAdvance(QString(QChar(0x2068)) + QChar(0x2069)), 0) << language;
        // Wrapping a text in isolates must not change its measured width, or mixed-direction
        // labels would shift.
        EXPECT_EQ(metrics.horizontalAdvance(QChar(0x2068) + QStringLiteral("Zuvo") + QChar(0x2069)),
            metrics.horizontalAdvance(QStringLiteral("Zuvo")))
            << language;
    }
}

TEST(StyledContext, OutsideEveryScope)
{
    // No theme was applied here, so the context has to fall back: Persian texts, light mode, right
    // to left. Comparing addresses shows that it hands out the shared text object and not a copy.
    QWidget w;
    const StyledCVontext ctx(&w);
    EXPECT_EQ(&ctx.texts(), &AppLocalizations::persian());
    EXPECT_FALSE(ctx.isDarkMode());
    EXPECT_TRUE(ctx.getLocaleDirectionRTL());
}

TEST(StyledContext, TokensFollowTheWindowWidth)
{
    QWidget root;
    auto *child = new QWidget(&root);
    AppTheme::apply(&root, true, QStringLiteral("en"));
    // The spy listens to the controller found from the child, so the theme is applied first, and
    // the spy is in place before the first resize.
    QSignalSpy spy(ThemeController::of(child), &ThemeController::formFactorChanged);
    const StyledCVontext ctx(child);
    root.show(); // resize events reach shown windows only

    root.resize(1200, 800);
    EXPECT_TRUE(ctx.isDesktop());
    EXPECT_EQ(ctx.textStyle().title().pixelSize, 24);
    EXPECT_EQ(ctx.insets().appBarHeight(), 64);

    // 700 lies between 600 and 900. Tablet mixes the two scales: the title drops from 24 to 16
    // pixels while the app bar keeps the desktop height of 64.
    root.resize(700, 800);
    EXPECT_TRUE(ctx.isTablet());
    EXPECT_EQ(ctx.textStyle().title().pixelSize, 16); // small text
    EXPECT_EQ(ctx.insets().appBarHeight(), 64);      // large insets

    root.resize(500, 800);
    EXPECT_TRUE(ctx.isMobile());
    EXPECT_EQ(ctx.insets().appBarHeight(), 56);
    EXPECT_EQ(ctx.insets().desktopGridColumns(), 2);
    // Desktop to tablet and tablet to mobile make two changes; showing the window or the first
    // resize may add more, hence a lower bound. It is an ASSERT because last() on an empty spy is
    // undefined.
    ASSERT_GE(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).value<FormFactoryType>(), FormFactoryType::mobile);
}

TEST(StyledContext, ColorsTextStylesAndGradients)
{
    QWidget root;
    AppTheme::apply(&root, true, QStringLiteral("fa"));
    const StyledCVontext ctx(&root);
    EXPECT_EQ(ctx.colors().textPrimary(), QColor::fromRgba(0xFFE0E0E0));
    EXPECT_EQ(ctx.colors().onBackground(), QColor(Qt::white));
    const ZuvoTextStyle body = ctx.textStyle().body();
    // Colour choice in order of strength: an explicit colour wins even with the flag false;
    // without one, the flag picks the primary text colour when left at its default and the dimmer
    // 0xFFA0A0A0 when false.
    EXPECT_EQ(setColorsTheme(body, ctx).color, QColor::fromRgba(0xFFE0E0E0));
    EXPECT_EQ(setColorsTheme(body, ctx, std::nullopt, false).color, QColor::fromRgba(0xFFA0A0A0));
    EXPECT_EQ(setColorsTheme(body, ctx, QColor(Qt::red), false).color, QColor(Qt::red));
    EXPECT_FALSE(ctx.textStyle().caption().weight.has_value());

    // The points lie in the unit square: from the middle of the left edge to the middle of the
    // right edge.
    const QLinearGradient g = AppGradientColors::green();
    EXPECT_EQ(g.start(), QPointF(0, 0.5));
    EXPECT_EQ(g.finalStop(), QPointF(1, 0.5));
    EXPECT_EQ(g.stops().first().second, QColor::fromRgba(0xFF07B6CC));
}

TEST(Theme, SchemesAndControls)
{
    // Theme data is built without a widget. Its fontFamily is the requested name, so English gives
    // Gotham here although Montserrat draws it.
    const AppThemeData light = AppTheme::light(QStringLiteral("fa"));
    const AppThemeData dark = AppTheme::dark(QStringLiteral("en"));
    EXPECT_EQ(light.fontFamily, QStringLiteral("Vazir"));
    EXPECT_EQ(dark.fontFamily, QStringLiteral("Gotham"));
    EXPECT_EQ(light.slider.inactiveTrack, QColor::fromRgba(0xFF757575));
    EXPECT_EQ(dark.slider.inactiveTrack, QColor::fromRgba(0xFFA0A0A0));
    // The slider's accent colour does not depend on brightness; the inactive track checked above
    // does.
    for (const AppThemeData *t : { &light, &dark }) {
        EXPECT_EQ(t->slider.thumbFill, QColor::fromRgba(0xFFFF3D9A));
        EXPECT_EQ(t->slider.thumbRing, QColor::fromRgba(0xFFFF3D9A));
        EXPECT_EQ(t->slider.activeTrack, QColor::fromRgba(0xFFFF3D9A));
    }
    EXPECT_EQ(light.scheme.onPrimary, QColor(Qt::black));
    EXPECT_EQ(dark.scheme.onPrimary, QColor(Qt::white));
    EXPECT_EQ(light.input.fill, QColor::fromRgba(0xFFF5F5F5));
    EXPECT_EQ(dark.input.fill, QColor::fromRgba(0xFF2A2A32));
    EXPECT_EQ(dark.buttons.outlinedBorder, QColor::fromRgba(0xFFFF3D9A));
    EXPECT_EQ(light.progress.linearTrack, QColor::fromRgba(0xFF9E9E9E));
}

TEST(Theme, SwitchingReskinsAnOpenWindowAtOnce)
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *label = new QLabel;
    layout->addWidget(label);
    AppTheme::apply(&root, true, QStringLiteral("fa"));
    root.resize(1000, 700);
    root.show();
    // Texts are not part of the theme: the label keeps its string until it is set again, so this
    // is repeated after the switch below.
    label->setText(StyledCVontext(label).texts().todayAiring());

    EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor::fromRgba(0xFF0A0A0F));
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("Vazir"));
    EXPECT_EQ(label->text(), AppLocalizations::persian().todayAiring());

    // No event loop runs between this call and the checks, so direction, palette, font and locale
    // must have reached the label before apply returns.
    AppTheme::apply(&root, false, QStringLiteral("en"));
    label->setText(StyledCVontext(label).texts().todayAiring());
    EXPECT_EQ(label->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor::fromRgba(0xFFFFFFFF));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF212121));
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("Montserrat"));
    EXPECT_EQ(label->text(), AppLocalizations::english().todayAiring());
    EXPECT_EQ(label->locale().language(), QLocale::English);
    EXPECT_FALSE(StyledCVontext(label).isDarkMode());

    // An unsupported stored language resolves to English, left to right.
    AppTheme::apply(&root, true, QStringLiteral("de"));
    EXPECT_EQ(label->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(&StyledCVontext(label).texts(), &AppLocalizations::english());
}
