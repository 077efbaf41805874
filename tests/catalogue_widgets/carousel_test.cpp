#include "catalogue_environment.h"
#include "catalogue_support.h"
#include "widgets/fixture.h"

#include "core/extension/extensions.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "share/carousel_slider/carousel_slider.h"
#include "share/carousel_slider/item_carousel_slider.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::test::sampleAnime;
using zuvo::test::waitUntil;

namespace {

QList<AnimeModel> slides(int n)
{
    QList<AnimeModel> out;
    for (int i = 0; i < n; ++i)
        out << sampleAnime(QStringLiteral("s%1").arg(i));
    return out;
}

TEST(CarouselSize, ByWindowWidth)
{
    struct Case
    {
        qreal width;
        FormFactoryType formFactor;
        QSizeF size;
    };
    for (const Case &c : { Case { 1000, FormFactoryType::desktop, { 920, 400 } },
             Case { 500, FormFactoryType::mobile, { 450, 337.5 } },
             Case { 600, FormFactoryType::tablet, { 552, 303.6 } },
             Case { 300, FormFactoryType::tablet, { 276, 240 } } }) {
        const QSizeF s = carouselSlideSize(c.width, c.formFactor);
        EXPECT_NEAR(s.width(), c.size.width(), 1e-9);
        EXPECT_NEAR(s.height(), c.size.height(), 1e-9);
    }
    EXPECT_EQ(carouselRatingText(8.5), QStringLiteral("8.5"));
    EXPECT_EQ(carouselRatingText(7.25), QStringLiteral("7.25"));
    EXPECT_EQ(carouselRatingText(8.0), QStringLiteral("8.0"));
}

class CarouselTest : public ::testing::Test
{
protected:
    void SetUp() override { test::CatalogueEnvironment::get().resetImages(); }
    void TearDown() override { setPushLocationHandler({}); }

    // `stallMs`: the event loop is busy that long before it handles the release.
    static void swipe(QWidget *w, int dx, int stallMs = 0)
    {
        const QPoint from(w->width() / 2, w->height() / 2);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w, from + QPoint(dx * i / 5, 0), 5);
        QThread::msleep(stallMs);
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(dx, 0), 5);
    }
};

TEST_F(CarouselTest, AutoplayPausesWhileCoveredAndRestartsWithAFullInterval)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *carousel = new ZuvoCarouselSlider(slides(3));
    root.pushPage(carousel);
    EXPECT_TRUE(carousel->isAutoplayRunning());
    EXPECT_EQ(carousel->index(), 0);

    root.pushPage(new QWidget);
    EXPECT_FALSE(carousel->isAutoplayRunning());
    EXPECT_FALSE(carousel->tickersEnabled());
    carousel->next(); // a stray tick while covered changes nothing
    EXPECT_EQ(carousel->index(), 0);

    QElapsedTimer sincePop;
    sincePop.start();
    root.navigator->pop();
    QApplication::processEvents();
    EXPECT_TRUE(carousel->isAutoplayRunning());
    // A full 5.5 s interval less only the time this test itself took (a loaded machine is slow).
    EXPECT_GE(carousel->autoplayRemainingMs(), 5500 - sincePop.elapsed() - 20);
}

TEST_F(CarouselTest, ALeftwardSwipeShowsTheNextSlideAndDelaysTheNextStep)
{
    for (const char *language : { "en", "fa" }) {
        test::ThemedRoot root(true, language, 1000, 700);
        auto *carousel = new ZuvoCarouselSlider(slides(3));
        root.pushPage(carousel);
        test::spin(300);
        ASSERT_LT(carousel->autoplayRemainingMs(), 5300);
        QElapsedTimer sinceSwipe;
        sinceSwipe.start();
        swipe(carousel, -120);
        EXPECT_EQ(carousel->index(), 1) << language;
        EXPECT_GE(carousel->autoplayRemainingMs(), 5500 - sinceSwipe.elapsed() - 20);
        EXPECT_EQ(carousel->dots()->active(), 1);
        EXPECT_TRUE(carousel->dots()->isAnimating());
        ASSERT_TRUE(waitUntil([&] { return !carousel->dots()->isAnimating(); }));
        EXPECT_DOUBLE_EQ(carousel->dots()->dotWidth(1), 24);
        EXPECT_DOUBLE_EQ(carousel->dots()->dotWidth(0), 8);
        swipe(carousel, 120);
        swipe(carousel, 120);
        EXPECT_EQ(carousel->index(), 2); // wraps backwards
        // A drag too short to be a swipe does nothing.
        swipe(carousel, -10);
        EXPECT_EQ(carousel->index(), 2);
    }
}

// A busy moment between a swipe's last move and its release (a slide being caught, a loaded
// machine) does not turn it into a stop: the swipe is timed by when the pointer moved.
TEST_F(CarouselTest, ASwipeHandledLateStillMovesTheCarousel)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *carousel = new ZuvoCarouselSlider(slides(3));
    root.pushPage(carousel);
    swipe(carousel, -120, 200);
    EXPECT_EQ(carousel->index(), 1);
    QTest::qWait(int(ZuvoCarouselSlider::switchDuration.count()) + 50);
    swipe(carousel, 120, 200);
    EXPECT_EQ(carousel->index(), 0);
}

// Counts the paints each slide's text and the cross-fade get, a picture caught of a slide
// included.
class CarouselPaints : public QObject
{
public:
    CarouselPaints() { qApp->installEventFilter(this); }
    ~CarouselPaints() override { qApp->removeEventFilter(this); }
    int slides = 0;
    int crossFade = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            slides += qobject_cast<ItemCarouselSlider *>(watched) ? 1 : 0;
            crossFade += watched->objectName() == u"carouselCrossFade" ? 1 : 0;
        }
        return false;
    }
};

// Once every slide has been on screen with its picture in, a switch paints only the arriving
// slide, once, as it takes over from the cross-fade of the two kept pictures.
TEST_F(CarouselTest, AWarmSwitchCatchesNoSlideAgainAndFadesInAFewFrames)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *carousel = new ZuvoCarouselSlider(slides(2));
    root.pushPage(carousel);
    auto settled = [&] {
        auto *cover = carousel->currentSlide()->findChild<ZuvoCachedNetworkImage *>();
        return carousel->currentSlide()->isVisible()
            && cover->phase() == ZuvoCachedNetworkImage::Phase::loaded
            && !cover->isShowingPlaceholder();
    };
    ASSERT_TRUE(waitUntil(settled));
    for (int i = 0; i < 2; ++i) {
        carousel->next();
        ASSERT_TRUE(waitUntil(settled));
    }
    for (int i = 0; i < 2; ++i) {
        CarouselPaints paints;
        carousel->next();
        ASSERT_TRUE(waitUntil(settled));
        test::spin(50);
        EXPECT_EQ(paints.slides, 1) << i;
        // 400 ms at 25 frames a second, and the first frame; the dots' frames fall in step.
        EXPECT_GE(paints.crossFade, 1) << i;
        EXPECT_LE(paints.crossFade, 14) << i;
    }
}

// A frame of the cross-fade is drawn whole by the fade alone: the page shows at the slides'
// rounded corners, in either theme.
TEST_F(CarouselTest, TheCrossFadeShowsThePageAtTheRoundedCorners)
{
    for (const bool dark : { true, false }) {
        test::ThemedRoot root(dark, "en", 1000, 700);
        auto *carousel = new ZuvoCarouselSlider(slides(2));
        root.pushPage(carousel);
        ASSERT_TRUE(waitUntil([&] {
            auto *cover = carousel->currentSlide()->findChild<ZuvoCachedNetworkImage *>();
            return cover->phase() == ZuvoCachedNetworkImage::Phase::loaded
                && !cover->isShowingPlaceholder();
        }));
        test::spin(50);
        swipe(carousel, -200);
        auto *fade = carousel->findChild<QWidget *>(QStringLiteral("carouselCrossFade"));
        ASSERT_TRUE(fade) << dark;
        test::spin(200);
        const QImage frame = fade->grab().toImage();
        const QColor page = StyledCVontext(carousel).colors().background();
        for (const QPoint corner : { QPoint(0, 0), QPoint(frame.width() - 1, 0),
                 QPoint(0, frame.height() - 1), QPoint(frame.width() - 1, frame.height() - 1) })
            EXPECT_EQ(frame.pixelColor(corner).rgb(), page.rgb()) << dark;
        // The slides' shade darkens the middle: not the page.
        EXPECT_NE(frame.pixelColor(frame.rect().center()).rgb(), page.rgb()) << dark;
    }
}

// The slide the next step shows is made while the current one stands, its picture loaded
// unseen: shown for the first time it arrives whole, without a second of fade-in frames.
TEST_F(CarouselTest, TheNextSlideIsReadyWithItsPictureBeforeItsFirstStep)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *carousel = new ZuvoCarouselSlider(slides(3));
    root.pushPage(carousel);
    auto loadedCovers = [&] {
        int n = 0;
        for (auto *cover : carousel->findChildren<ZuvoCachedNetworkImage *>())
            n += cover->phase() == ZuvoCachedNetworkImage::Phase::loaded
                    && !cover->isShowingPlaceholder()
                ? 1
                : 0;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return loadedCovers() == 2; }, 5000));
    CarouselPaints paints;
    carousel->next();
    ASSERT_TRUE(waitUntil([&] { return carousel->currentSlide()->isVisible(); }));
    test::spin(600);
    auto *arrived = carousel->currentSlide()->findChild<ZuvoCachedNetworkImage *>();
    EXPECT_EQ(arrived->phase(), ZuvoCachedNetworkImage::Phase::loaded);
    // Both slides caught once for the cross-fade, then the arriving one drawn once as itself.
    EXPECT_LE(paints.slides, 3);
    // The one after it is on its way in turn.
    EXPECT_TRUE(waitUntil([&] { return loadedCovers() == 3; }, 5000));
}

TEST_F(CarouselTest, OneItemStaysAndAShorterListClampsTheIndex)
{
    test::ThemedRoot root(true, "en", 1000, 700);
    auto *single = new ZuvoCarouselSlider(slides(1));
    root.pushPage(single);
    single->next();
    swipe(single, -120);
    EXPECT_EQ(single->index(), 0);
    EXPECT_EQ(single->dots()->active(), 0);

    auto *carousel = new ZuvoCarouselSlider(slides(5));
    root.pushPage(carousel);
    for (int i = 0; i < 4; ++i)
        carousel->next();
    ASSERT_EQ(carousel->index(), 4);
    carousel->setItems(slides(3));
    EXPECT_EQ(carousel->index(), 2);
    carousel->setItems({});
    EXPECT_EQ(carousel->index(), 0);
    EXPECT_EQ(carousel->sizeHint(), QSize(0, 0));
}

TEST_F(CarouselTest, TheSlideTextFollowsItsHeightAndDetailsOpensTheAnime)
{
    test::ThemedRoot root(true, "en", 500, 700);
    AnimeModel anime = sampleAnime("d1");
    anime.rating.external = 8.5;
    ItemCarouselSlider tall(anime, 337.5);
    EXPECT_EQ(tall.title()->maxLines(), 2);
    ASSERT_NE(tall.synopsis(), nullptr);
    EXPECT_EQ(tall.synopsis()->maxLines(), 2);
    EXPECT_TRUE(tall.showsRating());
    anime.rating.external.reset();
    ItemCarouselSlider small(anime, 200);
    EXPECT_EQ(small.title()->maxLines(), 1);
    EXPECT_EQ(small.synopsis(), nullptr);
    EXPECT_FALSE(small.showsRating());

    QStringList pushed;
    setPushLocationHandler([&](const QWidget *, const QString &l) { pushed << l; });
    tall.detailsButton()->config().onPressed();
    EXPECT_EQ(pushed, QStringList { "/mainWrapper/animeDetail?id=d1" });
}

} // namespace
