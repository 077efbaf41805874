// The picture-enhance matrix, its reveal curve and the stored switch.
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "core/playback/video_enhance_matrix.h"
#include "features/player/widgets/player_enhance_band.h"
#include "support/fake_engine.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

// Handling one event can post another, so a single round may not be enough; the fixed number of
// rounds also keeps the wait bounded.
void enhanceSettle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Uses a real box store in a temporary folder, so the stored switch is written and read as in the
// app, while the sweep follows a manual clock.
class PlayerEnhanceTest : public ::testing::Test
{
protected:
    // Without a value the box is opened but left empty, like on a first start. The switch lives
    // under key 0.
    void openSwitchBox(std::optional<bool> stored)
    {
        Box &box = m_store.openBox(
            QString::fromLatin1(HiveBoxNames::playerVideoEnhanceKey), QMetaType::fromType<bool>());
        if (stored)
            box.put(BoxKey(0u), *stored);
    }
    DesktopVideoPlayerState &make()
    {
        DesktopVideoPlayerState::Dependencies deps;
        deps.createEngine = [] { return std::make_unique<test::FakeEngine>(); };
        deps.clock = m_clock;
        // A plain pointer: the store is declared before the state and so outlives it.
        deps.boxStore = &m_store;
        m_state = std::make_unique<DesktopVideoPlayerState>(
            DesktopVideoPlayerState::RouteInput {
                QStringLiteral("e1"), std::make_shared<HardSubPlayerInfo>(), std::nullopt, {} },
            std::move(deps));
        m_state->initState();
        enhanceSettle();
        return *m_state;
    }
    void advance(std::chrono::milliseconds by)
    {
        m_clock->advance(by);
        enhanceSettle();
    }

    QTemporaryDir m_dir;
    // Built from the folder's path, so it has to be declared after the folder; it is then also
    // destroyed before the folder is removed.
    BoxStore m_store { m_dir.path() };
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::unique_ptr<DesktopVideoPlayerState> m_state;
};

} // namespace

TEST(VideoEnhanceMatrix, PixelsThroughTheFullMatrix)
{
    const ColorMatrix full = interpolateEnhanceMatrix(1.0);
    auto grey = [&](double v) { return applyColorMatrix(full, v, v, v, 255); };
    // For grey the full matrix comes to 1.04 times the value minus 12: 128 gives 133.12 - 12 =
    // 121.12, and 255 gives 253.2. Black would land at -12 and is held at 0, as pure red is held
    // at 255.
    EXPECT_NEAR(grey(128)[0], 121.12, 1e-9);
    EXPECT_NEAR(grey(255)[1], 253.2, 1e-9);
    EXPECT_EQ(grey(0), (std::array<double, 4> { 0, 0, 0, 255 }));
    EXPECT_EQ(applyColorMatrix(full, 255, 0, 0, 255), (std::array<double, 4> { 255, 0, 0, 255 }));
    // A dull red moves away from grey: its red gains on green and blue.
    const auto dull = applyColorMatrix(full, 150, 80, 80, 255);
    // The gap between red and green, as a share of red, starts at 70 / 150, about 0.47, and has to
    // grow.
    EXPECT_GT((dull[0] - dull[1]) / dull[0], (150.0 - 80.0) / 150.0);
    EXPECT_EQ(dull[1], dull[2]);
    EXPECT_EQ(interpolateEnhanceMatrix(0.0), kIdentityColorMatrix);
    // Halfway between the identity and the full matrix: 1 + 0.28 / 2 = 1.14, and the offset is
    // half of -12.
    EXPECT_NEAR(interpolateEnhanceMatrix(0.5)[0], 1.14, 1e-12);
    EXPECT_NEAR(interpolateEnhanceMatrix(0.5)[4], -6, 1e-12);
}

TEST(VideoEnhanceMatrix, EaseAndBandIntensity)
{
    EXPECT_EQ(enhanceEaseOutCubic(0), 0);
    // 1 - (1 - 0.5)^3 = 0.875: most of the way is covered in the first half.
    EXPECT_EQ(enhanceEaseOutCubic(0.5), 0.875);
    EXPECT_EQ(enhanceEaseOutCubic(1), 1);
    // The intensity rises evenly up to 0.55 and falls over the remaining 0.45, so 0.275 and 0.775
    // are each halfway. Progress beyond 1 stays dark.
    const std::pair<double, double> cases[]
        = { { 0, 0 }, { 0.275, 0.5 }, { 0.55, 1 }, { 0.775, 0.5 }, { 1, 0 }, { 1.2, 0 } };
    for (const auto &[progress, intensity] : cases)
        EXPECT_NEAR(enhanceBandIntensity(progress), intensity, 1e-12) << progress;
}

TEST_F(PlayerEnhanceTest, SwitchingOnSweepsOffStopsAtOnceAndTheSwitchIsStored)
{
    openSwitchBox(std::nullopt);
    auto &state = make();
    EXPECT_FALSE(state.videoEnhanceEnabled());
    state.toggleVideoEnhance();
    EXPECT_TRUE(state.videoEnhanceEnabled());
    EXPECT_TRUE(state.enhanceRevealRunning());
    EXPECT_EQ(state.enhanceRevealValue(), 0);
    // 260 ms is about half of the sweep. The tolerance is there because the value moves in ticks
    // and need not hit the middle exactly.
    advance(260ms);
    EXPECT_NEAR(state.enhanceRevealValue(), 0.5, 0.05);
    EXPECT_EQ(HiveBoxes::playerVideoEnhance(&m_store).get(BoxKey(0u)), QVariant(true));
    state.toggleVideoEnhance();
    EXPECT_FALSE(state.videoEnhanceEnabled());
    EXPECT_FALSE(state.enhanceRevealRunning());
    EXPECT_EQ(state.enhanceRevealValue(), 0);
    EXPECT_EQ(HiveBoxes::playerVideoEnhance(&m_store).get(BoxKey(0u)), QVariant(false));
    state.toggleVideoEnhance();
    EXPECT_EQ(state.enhanceRevealValue(), 0) << "the sweep starts again";
    // Longer than the whole sweep, so the value must stop at 1 and the animation must end by
    // itself.
    advance(600ms);
    EXPECT_EQ(state.enhanceRevealValue(), 1);
    EXPECT_FALSE(state.enhanceRevealRunning());
}

TEST_F(PlayerEnhanceTest, TheStoredSwitchAtStart)
{
    {
        SCOPED_TRACE("stored on: the full filter without a sweep");
        openSwitchBox(true);
        auto &state = make();
        EXPECT_TRUE(state.videoEnhanceEnabled());
        EXPECT_EQ(state.enhanceRevealValue(), 1);
        EXPECT_FALSE(state.enhanceRevealRunning());
        // Lets go of the first state before the boxes it uses are closed.
        m_state.reset();
    }
    {
        SCOPED_TRACE("a box that cannot be read: off");
        m_store.closeAll();
        auto &state = make();
        EXPECT_FALSE(state.videoEnhanceEnabled());
        // Storing fails too; the switch on the screen still turns.
        state.toggleVideoEnhance();
        EXPECT_TRUE(state.videoEnhanceEnabled());
    }
}

// The filter on the view and the band over it follow the switch: off removes both at once.
TEST_F(PlayerEnhanceTest, TheViewsFilterAndTheBandFollowTheSwitch)
{
    openSwitchBox(std::nullopt);
    auto &state = make();
    QWidget page;
    auto *view = new QWidget(&page);
    auto *band = new EnhanceRevealBand(&page);
    // The view comes back itself, not inside a new parent: the filter is handed over as a property
    // on it.
    EXPECT_EQ(wrapVideoWithEnhanceFilter(&state, view, band), view);
    page.show();
    auto matrixOnView = [&] { return view->property(kVideoColorMatrixProperty).toList(); };
    EXPECT_TRUE(matrixOnView().isEmpty());
    EXPECT_FALSE(band->isVisible());

    state.toggleVideoEnhance();
    advance(260ms);
    // Four rows of five numbers; an empty list means that no filter is set.
    ASSERT_EQ(matrixOnView().size(), 20);
    const double eased = enhanceEaseOutCubic(state.enhanceRevealValue());
    // The first entry runs from 1 to 1.28 along the eased curve. Halfway through the sweep the
    // eased value is near 0.875, which gives about 1.245.
    EXPECT_NEAR(matrixOnView().at(0).toDouble(), 1 + 0.28 * eased, 1e-9);
    EXPECT_TRUE(band->isVisible());
    // The band lies over the video, so clicks have to pass through to what is beneath it.
    EXPECT_TRUE(band->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NEAR(band->progress(), eased, 1e-9);

    state.toggleVideoEnhance();
    EXPECT_TRUE(matrixOnView().isEmpty());
    EXPECT_FALSE(band->isVisible());

    state.toggleVideoEnhance();
    advance(600ms);
    EXPECT_EQ(matrixOnView().at(0).toDouble(), 1.28);
    EXPECT_FALSE(band->isVisible()) << "the sweep is over: the full filter stays alone";
}

TEST(DesktopEnhanceRevealPainter, TheBandWidensFromTheCentre)
{
    auto paint = [](double progress) {
        // Starts fully transparent, so any alpha found later was painted by the band.
        QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DesktopEnhanceRevealPainter { progress }.paint(painter, image.size());
        return image;
    };
    // Counts the columns with any alpha in row 10, the middle of the 20 rows; its growth stands
    // for the band's width.
    auto litColumns = [](const QImage &image) {
        int lit = 0;
        for (int x = 0; x < image.width(); ++x)
            lit += qAlpha(image.pixel(x, 10)) > 0;
        return lit;
    };
    EXPECT_EQ(litColumns(paint(0)), 0);
    const QImage early = paint(0.3);
    EXPECT_GT(litColumns(early), 0);
    EXPECT_EQ(qAlpha(early.pixel(10, 10)), 0) << "the edges are still dark";
    EXPECT_GT(litColumns(paint(0.6)), litColumns(early));
    EXPECT_EQ(litColumns(paint(1.0)), 0) << "widest at the end, but faded out";
    // The same progress would paint the same picture, so a repaint is asked for just when the
    // value differs.
    EXPECT_TRUE((DesktopEnhanceRevealPainter { 0.5 }.shouldRepaint({ 0.4 })));
    EXPECT_FALSE((DesktopEnhanceRevealPainter { 0.5 }.shouldRepaint({ 0.5 })));
}
