#include "catalogue_environment.h"
#include "catalogue_support.h"
#include "widgets/fixture.h"

#include "core/extension/extensions.h"
#include "core/utils/clock.h"
#include "core/widgets/anime_episode_countdown_banner.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"

#include <QScrollArea>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::test::sampleAnime;
using zuvo::test::waitUntil;

namespace {

TEST(ItemAnimeLayoutTest, FollowsTheFormFactorAndHeight)
{
    // Desktop 370 high with genres: text 2*20+12+60+24 = 136, cover 234 within 185..214.6.
    ItemAnimeLayout d = itemAnimeLayout(FormFactoryType::desktop, 370, true);
    EXPECT_NEAR(d.coverHeight, 370 * 0.58, 1e-9);
    EXPECT_EQ(d.titleMaxLines, 2);
    EXPECT_EQ(d.synopsisMaxLines, 3);
    EXPECT_TRUE(d.showGenres);
    EXPECT_EQ(d.maxGenres, 3);
    EXPECT_EQ(d.starSize, 6);
    // Without genres the cover keeps the same clamp but the text block is smaller.
    EXPECT_FALSE(itemAnimeLayout(FormFactoryType::desktop, 370, false).showGenres);

    // Mobile 185: base 15+10 = 25, two lines 25+27.5 = 52.5, 185-52.5 >= 62.9 -> 2 lines.
    ItemAnimeLayout m = itemAnimeLayout(FormFactoryType::mobile, 185, true);
    EXPECT_EQ(m.synopsisMaxLines, 2);
    EXPECT_NEAR(m.coverHeight, 185 - 52.5, 1e-9);
    EXPECT_FALSE(m.showGenres);
    EXPECT_EQ(m.starSize, 14);
    EXPECT_EQ(m.horizontalPadding, 8);
    // A short mobile card falls back to one synopsis line.
    EXPECT_EQ(itemAnimeLayout(FormFactoryType::mobile, 70, true).synopsisMaxLines, 1);

    // Tablet 370 with genres: base 42, extra 25.75, three lines 109.0 -> 370-109 >= 133.2.
    ItemAnimeLayout t = itemAnimeLayout(FormFactoryType::tablet, 370, true);
    EXPECT_EQ(t.synopsisMaxLines, 3);
    EXPECT_NEAR(t.coverHeight, 370 * 0.64, 1e-9);
    EXPECT_EQ(t.genresGap, 12);
    EXPECT_EQ(t.maxGenres, 2);
}

TEST(ItemAnimeLayoutTest, RatingLabels)
{
    struct Case
    {
        RatingModel rating;
        const char *label;
    };
    const Case cases[] = {
        { RatingModel { 6.0, 8.0, 7.5 }, "8" },
        { RatingModel { 6.0, std::nullopt, 7.5 }, "7.5" },
        { RatingModel { 6.25, std::nullopt, std::nullopt }, "6.3" },
        { RatingModel {}, "~" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(itemAnimeRatingLabel(c.rating), QString::fromLatin1(c.label));
    EXPECT_EQ(itemAnimeGenresLabel({ "A", "B", "C", "D" }, 3), QString::fromUtf8("A · B · C"));
}

class ItemAnimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::CatalogueEnvironment::get().resetImages();
        // Countdowns read a still clock: a real second passing mid-test would take one off.
        setCountdownClock(clock);
    }
    void TearDown() override
    {
        setPushLocationHandler({});
        setCountdownClock(nullptr);
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(ItemAnimeTest, DefaultSizeFollowsTheInsets)
{
    test::ThemedRoot desktop(true, "en", 1000, 700);
    auto *card = new ItemAnime(sampleAnime("a1"));
    desktop.pushPage(card);
    EXPECT_EQ(card->sizeHint(), QSize(290, 370));
    test::ThemedRoot mobile(true, "en", 500, 700);
    auto *small = new ItemAnime(sampleAnime("a2"));
    mobile.pushPage(small);
    EXPECT_EQ(small->sizeHint(), QSize(145, 185));
}

TEST_F(ItemAnimeTest, TheCountdownStripNeedsAReleasingAnimeAndRoomOnTheCover)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *card = new ItemAnime(sampleAnime("r1", true));
    root.pushPage(card);
    card->setFixedSize(290, 370);
    QApplication::processEvents();
    EXPECT_TRUE(card->showsCountdown());
    ASSERT_NE(card->countdownBanner(), nullptr);
    EXPECT_EQ(card->countdownBanner()->displayText(), QStringLiteral("01d-01:01:01"));
    EXPECT_TRUE(card->countdownBanner()->isTicking());

    card->setFixedSize(290, 60);
    QApplication::processEvents();
    EXPECT_LT(card->currentLayout().coverHeight, 40);
    EXPECT_FALSE(card->showsCountdown());

    AnimeModel finished = sampleAnime("f1", true);
    finished.status = AnimeStatusEnum::finishedSeason;
    EXPECT_FALSE(itemAnimeShowsCountdown(finished, 300));
}

TEST_F(ItemAnimeTest, ATapOpensTheDetailRouteWithTheIdUnchanged)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    AnimeModel anime = sampleAnime("a/b 7");
    auto *card = new ItemAnime(anime);
    root.pushPage(card);
    card->setFixedSize(290, 370);
    QApplication::processEvents();
    QStringList pushed;
    setPushLocationHandler([&](const QWidget *, const QString &location) { pushed << location; });
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(145, 300));
    EXPECT_EQ(pushed, QStringList { "/mainWrapper/animeDetail?id=a/b 7" });
    // The type chip takes its own tap.
    QTest::mouseClick(card->typeChip(), Qt::LeftButton, {}, card->typeChip()->rect().center());
    EXPECT_EQ(pushed.size(), 1);
}

TEST_F(ItemAnimeTest, ADesktopCardWithoutGenresGivesTheSynopsisTheSpace)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *card = new ItemAnime(sampleAnime("g0", false, false));
    root.pushPage(card);
    card->setFixedSize(290, 370);
    QApplication::processEvents();
    EXPECT_TRUE(card->genresLine().isEmpty());
    EXPECT_FALSE(card->synopsisLines().isEmpty());
    EXPECT_LE(card->titleLines().size(), 2);
    auto *withGenres = new ItemAnime(sampleAnime("g1"));
    root.pushPage(withGenres);
    withGenres->setFixedSize(290, 370);
    QApplication::processEvents();
    EXPECT_EQ(withGenres->genresLine(), QString::fromUtf8("Action · Drama · Fantasy"));
}

TEST_F(ItemAnimeTest, APreviewCardDecodesItsCoverAtTheCardWidth)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *preview = new ItemAnime(sampleAnime("p1"), true);
    root.pushPage(preview);
    preview->setFixedSize(200, 260);
    QApplication::processEvents();
    EXPECT_EQ(preview->cover()->config().decodeWidth, cachePx(preview, 200));
    ASSERT_TRUE(waitUntil(
        [&] { return preview->cover()->phase() == ZuvoCachedNetworkImage::Phase::loaded; }));
    auto *full = new ItemAnime(sampleAnime("p2"), false);
    root.pushPage(full);
    EXPECT_EQ(full->cover()->config().decodeWidth, std::nullopt);
}

namespace {
double cardTestLuminance(QColor c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double cardTestContrast(QColor a, QColor b)
{
    const double la = cardTestLuminance(a), lb = cardTestLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// The badge's star keeps its own colours, which must stand out from the badge's fill in both
// themes, as a non-text mark must (3:1).
TEST_F(ItemAnimeTest, TheBadgeStarStandsOutInBothThemes)
{
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        test::ThemedRoot root(dark, "en", 500, 700);
        auto *card = new ItemAnime(sampleAnime("s1"));
        root.pushPage(card);
        card->setFixedSize(145, 185);
        QApplication::processEvents();
        QWidget *badge = card->findChild<QWidget *>(QStringLiteral("ratingBadge"));
        ASSERT_TRUE(badge);
        const StyledCVontext context(badge);
        const int star = int(card->currentLayout().starSize);
        ASSERT_GE(star, 10);
        // The badge over the page's background: its fill is the surface at 80 %.
        QImage picture(badge->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(context.colors().background());
        badge->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
        QColor fill = context.colors().surface();
        const QColor under = context.colors().background();
        fill.setRgbF(0.8 * fill.redF() + 0.2 * under.redF(),
            0.8 * fill.greenF() + 0.2 * under.greenF(), 0.8 * fill.blueF() + 0.2 * under.blueF());
        double best = 1;
        const int top = (badge->height() - star) / 2;
        for (int y = top; y < top + star; ++y)
            for (int x = 6; x < 6 + star; ++x)
                best = std::max(best, cardTestContrast(picture.pixelColor(x, y), fill));
        EXPECT_GE(best, 3.0);
    }
}

// ---- countdown banner ----

TEST(CountdownBannerText, TotalsAndText)
{
    struct Case
    {
        CountdownModel countdown;
        qint64 total;
        const char *text;
    };
    const Case cases[] = {
        { CountdownModel { 0, 1, std::nullopt, std::nullopt }, 86400, "01d-00:00:00" },
        { CountdownModel { 90061, std::nullopt, std::nullopt, std::nullopt }, 90061,
            "01d-01:01:01" },
        { CountdownModel { 3599, std::nullopt, std::nullopt, std::nullopt }, 3599, "00:59:59" },
        { CountdownModel { 8640000, std::nullopt, std::nullopt, std::nullopt }, 8640000,
            "100d-00:00:00" },
        { CountdownModel { std::nullopt, std::nullopt, 2, 5 }, 7500, "02:05:00" },
        { CountdownModel { 0, std::nullopt, std::nullopt, std::nullopt }, 0, "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(countdownTotalSeconds(c.countdown), c.total);
        EXPECT_EQ(countdownDisplayText(c.total), QString::fromLatin1(c.text));
    }
}

// The banners read a clock moved by hand.
class CountdownBannerTest : public ::testing::Test
{
protected:
    void SetUp() override { setCountdownClock(clock); }
    void TearDown() override { setCountdownClock(nullptr); }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(CountdownBannerTest, HiddenForFiveMinutesItShowsTheTimeLeftAndTicksOnlyOnScreen)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *banner
        = new AnimeEpisodeCountdownBanner(CountdownModel { 3600, {}, {}, {} }, false, true);
    root.pushPage(banner);
    EXPECT_TRUE(banner->isTicking());
    clock->advance(std::chrono::seconds(2));
    EXPECT_EQ(banner->displayText(), QStringLiteral("00:59:58"));
    // Another route covers the page for five minutes: nothing ticks meanwhile.
    root.pushPage(new QWidget);
    EXPECT_FALSE(banner->isTicking());
    clock->advance(std::chrono::minutes(5));
    EXPECT_EQ(clock->activeTimers(), 0);
    root.navigator->pop();
    QApplication::processEvents();
    EXPECT_TRUE(banner->isTicking());
    EXPECT_EQ(banner->displayText(), QStringLiteral("00:54:58"));
    clock->advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(banner->remainingSeconds(), 3600 - 303);
}

TEST_F(CountdownBannerTest, StopsAtZeroAndANewTotalWaitsForTheNextShow)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *banner = new AnimeEpisodeCountdownBanner(CountdownModel { 2, {}, {}, {} }, false, true);
    root.pushPage(banner);
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(banner->remainingSeconds(), 1);
    EXPECT_GE(banner->rollingDigits(), 1);
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(banner->remainingSeconds(), 0);
    EXPECT_FALSE(banner->isTicking());
    EXPECT_EQ(banner->sizeHint(), QSize(0, 0));

    // A new total after zero is drawn but waits for the next dependency change.
    banner->setCountdown(CountdownModel { 5, {}, {}, {} });
    EXPECT_EQ(banner->displayText(), QStringLiteral("00:00:05"));
    EXPECT_FALSE(banner->isTicking());
    banner->hide();
    banner->show();
    EXPECT_TRUE(banner->isTicking());
    // An equal total leaves the running count alone.
    clock->advance(std::chrono::seconds(1));
    banner->setCountdown(CountdownModel { 5, {}, {}, {} });
    EXPECT_EQ(banner->remainingSeconds(), 4);
}

// Records where a widget is repainted.
class CountdownPaintRegions : public QObject
{
public:
    explicit CountdownPaintRegions(QWidget *watched) { watched->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(event)->region().boundingRect();
        return false;
    }
};

// A roll lands within 480 ms of the clock, repainting only its own cell and no more often than the
// eye follows; a banner hidden mid-roll lands it at once and leaves nothing running.
TEST_F(CountdownBannerTest, ARollRepaintsOnlyItsCellAFewTimesAndStopsWhenHidden)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *banner
        = new AnimeEpisodeCountdownBanner(CountdownModel { 3605, {}, {}, {} }, false, true);
    root.pushPage(banner);
    QApplication::processEvents();
    CountdownPaintRegions paints(banner);
    clock->advance(std::chrono::seconds(1));
    ASSERT_EQ(banner->displayText(), QStringLiteral("01:00:04"));
    ASSERT_EQ(banner->rollingDigits(), 1);
    for (int ms = 0; ms < 480; ms += 4) {
        clock->advance(std::chrono::milliseconds(4));
        QApplication::processEvents();
    }
    EXPECT_EQ(banner->rollingDigits(), 0);
    EXPECT_GE(paints.rects.size(), 3);
    // A few frames, the last one the one that moves the digit its whole cell.
    EXPECT_LE(paints.rects.size(), 6);
    const qreal cell = banner->metrics().cellWidth;
    // The last digit's cell, at the row's end.
    const QRect last(int(std::floor((banner->width() + banner->sizeHint().width()) / 2.0 - cell)) - 1,
        0, int(std::ceil(cell)) + 3, banner->height());
    for (const QRect &painted : paints.rects)
        EXPECT_TRUE(last.contains(painted)) << painted.x() << "," << painted.width();

    clock->advance(std::chrono::milliseconds(520 + 100));
    ASSERT_EQ(banner->rollingDigits(), 1);
    banner->hide();
    EXPECT_EQ(banner->rollingDigits(), 0);
    EXPECT_EQ(clock->activeTimers(), 0);
}

// Every countdown on screen ticks and rolls on one beat: two in view wake the clock once a second
// and roll on the same frames; one scrolled out of view changes its digits at once and shows them
// when scrolled in.
TEST_F(CountdownBannerTest, CountdownsShareOneBeatAndOnlyThoseInViewRoll)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *scroll = new QScrollArea;
    auto *content = new QWidget;
    content->setFixedSize(600, 3000);
    auto banner = [&](int y) {
        auto *made = new AnimeEpisodeCountdownBanner(CountdownModel { 3605, {}, {}, {} }, false,
            true, content);
        made->setGeometry(20, y, 200, 40);
        return made;
    };
    AnimeEpisodeCountdownBanner *top = banner(20);
    AnimeEpisodeCountdownBanner *middle = banner(200);
    AnimeEpisodeCountdownBanner *below = banner(2500);
    scroll->setWidget(content);
    root.pushPage(scroll);
    QApplication::processEvents();
    ASSERT_TRUE(top->isTicking() && middle->isTicking() && below->isTicking());
    EXPECT_EQ(clock->activeTimers(), 1);

    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(top->rollingDigits(), 1);
    EXPECT_EQ(middle->rollingDigits(), 1);
    EXPECT_EQ(below->rollingDigits(), 0);
    EXPECT_EQ(below->displayText(), QStringLiteral("01:00:04"));
    // The second's beat and one run of frames for both rolls.
    EXPECT_EQ(clock->activeTimers(), 2);
    clock->advance(std::chrono::milliseconds(500));
    EXPECT_EQ(top->rollingDigits() + middle->rollingDigits(), 0);
    EXPECT_EQ(clock->activeTimers(), 1);

    // Paged down to with the keyboard, the one below shows the time left now.
    scroll->setFocus();
    for (int page = 0; page < 20 && below->visibleRegion().isEmpty(); ++page) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : scroll,
            Qt::Key_PageDown);
        QApplication::processEvents();
    }
    ASSERT_FALSE(below->visibleRegion().isEmpty());
    ASSERT_TRUE(top->visibleRegion().isEmpty());
    EXPECT_EQ(below->displayText(), QStringLiteral("01:00:04"));
    clock->advance(std::chrono::milliseconds(500));
    EXPECT_EQ(below->rollingDigits(), 1);
    EXPECT_EQ(top->rollingDigits(), 0);
}

// A card built again later from the same answer (scrolled back into view) counts to the moment
// the first one fixed, as a card of another list answered later does.
TEST_F(CountdownBannerTest, ACardBuiltAgainFromTheSameAnswerShowsTheSameTime)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    AnimeModel anime = sampleAnime("a1");
    anime.status = AnimeStatusEnum::releasing;
    BroadcastModel broadcast;
    broadcast.countdown = CountdownModel { 7200, {}, {}, {} };
    anime.broadcast = broadcast;
    auto *first = new ItemAnime(anime);
    root.pushPage(first);
    ASSERT_NE(first->countdownBanner(), nullptr);
    clock->advance(std::chrono::minutes(5));
    auto *again = new ItemAnime(anime);
    root.pushPage(again);
    ASSERT_NE(again->countdownBanner(), nullptr);
    EXPECT_EQ(again->countdownBanner()->displayText(), QStringLiteral("01:55:00"));
    // A later answer for the title counts from its own total.
    anime.broadcast->countdown = CountdownModel { 6900, {}, {}, {} };
    auto *later = new ItemAnime(anime);
    root.pushPage(later);
    EXPECT_EQ(later->countdownBanner()->displayText(), QStringLiteral("01:55:00"));
}

} // namespace
