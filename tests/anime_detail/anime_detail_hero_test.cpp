// The detail page's hero and deviation banner as a viewer sees them, in both languages and themes.
#include "anime_detail/anime_detail_page_fixture.h"
#include "core/widgets/marquee_loop_text.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/anime_detail/widgets/anime_detail_hero.h"
#include "support/picture_contrast.h"

#include <QScrollArea>
#include <QScrollBar>

namespace zuvo::test {

namespace {

QRect heroBoxInWindow(const QWidget *widget)
{
    return { widget->mapTo(widget->window(), QPoint(0, 0)), widget->size() };
}

} // namespace

class AnimeDetailHeroByLanguage : public AnimeDetailPage,
                                  public ::testing::WithParamInterface<const char *>
{ };

INSTANTIATE_TEST_SUITE_P(Languages, AnimeDetailHeroByLanguage, ::testing::Values("en", "fa"),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// The score and its scale read left to right, "8.4 /10", in both languages; the star stands at the
// start of the line, before them.
TEST_P(AnimeDetailHeroByLanguage, TheScoreAndItsScaleReadLeftToRight)
{
    const bool rtl = QString::fromLatin1(GetParam()) == u"fa";
    AnimeDetailScreen *screen = standalone(
        QStringLiteral("a9"), false, { 1100, 800 }, false, QString::fromLatin1(GetParam()));
    auto *line = screen->hero()->findChild<QWidget *>(QStringLiteral("heroMetaLine"));
    ASSERT_TRUE(line);
    auto *score = line->findChild<ZuvoText *>(QStringLiteral("heroScore"));
    ASSERT_TRUE(score);
    ZuvoText *scale = nullptr;
    for (ZuvoText *text : line->findChildren<ZuvoText *>())
        if (text->text().trimmed() == QStringLiteral("/10"))
            scale = text;
    ASSERT_TRUE(scale);
    auto *star = line->findChild<ZuvoSvg *>();
    ASSERT_TRUE(star);
    ASSERT_TRUE(waitFor([&] { return score->isVisible() && score->width() > 0; }));

    const QRect scoreBox = heroBoxInWindow(score);
    const QRect scaleBox = heroBoxInWindow(scale);
    const QRect starBox = heroBoxInWindow(star);
    EXPECT_LE(scoreBox.right(), scaleBox.left())
        << "score " << scoreBox.left() << ".." << scoreBox.right() << ", scale "
        << scaleBox.left() << ".." << scaleBox.right();
    // One group: the scale follows the score closely.
    EXPECT_LE(scaleBox.left() - scoreBox.right(), 8);
    if (rtl)
        EXPECT_GE(starBox.left(), scaleBox.right()) << "the star at the start, on the right";
    else
        EXPECT_LE(starBox.right(), scoreBox.left()) << "the star at the start, on the left";
}

// What the deviation banner says stands out from what lies behind it, whichever theme: at the
// page's top it lies over the dark hero, scrolled down over the page's own surface.
struct BannerLookCase
{
    const char *language;
    bool dark;
    bool scrolled;
};

class AnimeDetailBannerLook : public AnimeDetailPage,
                              public ::testing::WithParamInterface<BannerLookCase>
{ };

INSTANTIATE_TEST_SUITE_P(Themes, AnimeDetailBannerLook,
    ::testing::Values(BannerLookCase { "en", false, false }, BannerLookCase { "fa", false, false },
        BannerLookCase { "fa", false, true }, BannerLookCase { "en", false, true },
        BannerLookCase { "fa", true, false }, BannerLookCase { "en", true, true }),
    [](const ::testing::TestParamInfo<BannerLookCase> &info) {
        const BannerLookCase &c = info.param;
        return std::string(c.language) + (c.dark ? "_Dark" : "_Light")
            + (c.scrolled ? "_Scrolled" : "_Top");
    });

TEST_P(AnimeDetailBannerLook, TheStatusAndTheNoteAreReadable)
{
    const BannerLookCase c = GetParam();
    // a17 is delayed, with a note; a low window scrolls the hero away.
    AnimeDetailScreen *screen = standalone(QStringLiteral("a17"), false,
        c.scrolled ? QSize(420, 320) : QSize(1100, 800), c.dark, QString::fromLatin1(c.language));
    AnimeBroadcastDeviationBanner *banner = screen->deviationBanner();
    ASSERT_TRUE(banner);
    auto *status = banner->findChild<ZuvoText *>(QStringLiteral("deviationStatus"));
    auto *note = banner->findChild<MarqueeLoopText *>(QStringLiteral("deviationNote"));
    ASSERT_TRUE(status && note);
    ASSERT_TRUE(waitFor([&] { return note->isVisible() && note->width() > 0; }));
    if (c.scrolled) {
        auto *scroll = qobject_cast<QScrollArea *>(screen->bodyView());
        ASSERT_TRUE(scroll);
        // Down until the hero has gone from under the banner.
        auto heroGone = [&] {
            return screen->hero()->mapTo(screen, QPoint(0, screen->hero()->height())).y()
                < banner->mapTo(screen, QPoint(0, 0)).y();
        };
        for (int i = 0; i < 20 && !heroGone(); ++i)
            wheel(scroll, 1);
        ASSERT_TRUE(heroGone()) << scroll->verticalScrollBar()->value() << " of "
                                << scroll->verticalScrollBar()->maximum() << ", hero "
                                << screen->hero()->height() << ", banner at "
                                << banner->mapTo(screen, QPoint(0, 0)).y();
    }
    QCoreApplication::processEvents();

    // Body text wants 4.5 to 1.
    for (QWidget *text : { static_cast<QWidget *>(status), static_cast<QWidget *>(note) }) {
        const ShownOverBehind look = mostChangedPixel(text);
        ASSERT_TRUE(look.shown.isValid());
        EXPECT_GE(contrastRatio(look.shown, look.behind), 4.5)
            << text->objectName().toStdString() << ": " << look.shown.name().toStdString()
            << " over " << look.behind.name().toStdString();
    }
}

} // namespace zuvo::test

namespace zuvo::test {

// The score line lies where the hero fades into the page: in the light theme that fade runs to
// white, and what sits on it must still read.
struct ScoreLookCase
{
    const char *language;
    bool dark;
};

class AnimeDetailScoreLook : public AnimeDetailPage,
                             public ::testing::WithParamInterface<ScoreLookCase>
{ };

INSTANTIATE_TEST_SUITE_P(Themes, AnimeDetailScoreLook,
    ::testing::Values(ScoreLookCase { "fa", false }, ScoreLookCase { "en", false },
        ScoreLookCase { "fa", true }, ScoreLookCase { "en", true }),
    [](const ::testing::TestParamInfo<ScoreLookCase> &info) {
        return std::string(info.param.language) + (info.param.dark ? "_Dark" : "_Light");
    });

TEST_P(AnimeDetailScoreLook, TheScoreAndItsScaleAreReadable)
{
    const ScoreLookCase c = GetParam();
    AnimeDetailScreen *screen = standalone(
        QStringLiteral("a9"), false, { 1100, 800 }, c.dark, QString::fromLatin1(c.language));
    auto *line = screen->hero()->findChild<QWidget *>(QStringLiteral("heroMetaLine"));
    ASSERT_TRUE(line);
    auto *score = line->findChild<ZuvoText *>(QStringLiteral("heroScore"));
    ZuvoText *scale = nullptr;
    for (ZuvoText *text : line->findChildren<ZuvoText *>())
        if (text->text().trimmed() == QStringLiteral("/10"))
            scale = text;
    ASSERT_TRUE(score && scale);
    ASSERT_TRUE(waitFor([&] { return score->isVisible() && score->width() > 0; }));
    QCoreApplication::processEvents();
    for (ZuvoText *text : { score, scale }) {
        const ShownOverBehind look = mostChangedPixel(text);
        ASSERT_TRUE(look.shown.isValid());
        EXPECT_GE(contrastRatio(look.shown, look.behind), 4.5)
            << text->text().toStdString() << ": " << look.shown.name().toStdString() << " over "
            << look.behind.name().toStdString();
    }
}

} // namespace zuvo::test

namespace zuvo::test {

// Where the hero meets the page: its fade runs from the darkened picture to the page's surface,
// white in the light theme, and the eye catches any step in it as an edge.
class AnimeDetailHeroFade : public AnimeDetailPage,
                            public ::testing::WithParamInterface<ScoreLookCase>
{
};

INSTANTIATE_TEST_SUITE_P(Themes, AnimeDetailHeroFade,
    ::testing::Values(ScoreLookCase { "fa", false }, ScoreLookCase { "en", false },
        ScoreLookCase { "fa", true }, ScoreLookCase { "en", true }),
    [](const ::testing::TestParamInfo<ScoreLookCase> &info) {
        return std::string(info.param.language) + (info.param.dark ? "_Dark" : "_Light");
    });

TEST_P(AnimeDetailHeroFade, RunsIntoThePageWithoutAnEdge)
{
    const ScoreLookCase c = GetParam();
    // Over the cover, whose hills stay clear of the measured column; a horizontal picture's own
    // hill line may cross it.
    detail->horizontalCovers = false;
    AnimeDetailScreen *screen = standalone(
        QStringLiteral("a9"), false, { 1100, 800 }, c.dark, QString::fromLatin1(c.language));
    AnimeDetailHero *hero = screen->hero();
    ASSERT_TRUE(waitFor([&] { return hero->isVisible() && hero->height() > 0; }));
    QCoreApplication::processEvents();
    QWidget *window = hero->window();
    const QRect box = heroBoxInWindow(hero);
    const int fade = std::clamp(int(0.32 * hero->height()), 100, 160);
    // A column beside the meta lines, from where the fade begins to a little into the page.
    const int x = box.left() + 8;
    const int top = box.bottom() - fade;
    const int bottom = std::min(box.bottom() + 12, window->height() - 1);
    const QImage shown = window->grab().toImage();
    int largest = 0;
    int at = -1;
    for (int y = top + 1; y <= bottom; ++y) {
        const QRgb above = shown.pixel(x, y - 1);
        const QRgb here = shown.pixel(x, y);
        const int step = std::max({ std::abs(qRed(here) - qRed(above)),
            std::abs(qGreen(here) - qGreen(above)), std::abs(qBlue(here) - qBlue(above)) });
        if (step > largest) {
            largest = step;
            at = y;
        }
    }
    // A smooth fade over this height changes little from one row to the next.
    EXPECT_LE(largest, 12) << "a step of " << largest << " at y " << at << ", the hero ending at "
                           << box.bottom();
}

} // namespace zuvo::test
