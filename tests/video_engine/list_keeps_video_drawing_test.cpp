// Back from the player on the episode list, the window keeps the OpenGL drawing the video brought
// (the list is still; the next episode finds the compositor running); leaving the list for the
// detail page gives the window its raster drawing back.
#include "demo_road_fixture.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/player/zuvo_player_entry.h"
#include "share/playback/spare_playback_engine.h"

#include <QWindow>

using namespace zuvo;

namespace {

class EpisodeListAhead : public DemoRoadTest
{
protected:
    void startSignedIn(MyApp *&root, AppRouter *&router)
    {
        root = start();
        root->resize(1280, 800);
        root->show();
        QApplication::setActiveWindow(root);
        router = root->router();
        ASSERT_TRUE(
            demoRoadWait([&] { return router->currentLocation().startsWith(u"/mainWrapper"); }));
        signInAsDemo();
    }

    // The list's own back arrow, clicked.
    static void backToTheDetailPage(EpisodesScreen *list, AppRouter *router)
    {
        QWidget *back = nullptr;
        for (auto *button : list->findChildren<QWidget *>())
            if (button->accessibleName() == QLatin1String("back") && button->isVisible())
                back = button;
        ASSERT_TRUE(back);
        QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
        ASSERT_TRUE(
            demoRoadWait([&] { return demoRoadScreen<AnimeDetailScreen>(router) != nullptr; }));
    }
};

} // namespace

TEST_F(EpisodeListAhead, TheEpisodeListKeepsTheVideoDrawingUntilItIsLeft)
{
    MyApp *root = nullptr;
    AppRouter *router = nullptr;
    ASSERT_NO_FATAL_FAILURE(startSignedIn(root, router));
    EpisodesScreen *list = openEpisodes(router);
    ASSERT_TRUE(list) << router->currentLocation().toStdString();
    const auto surface = [root] { return root->windowHandle()->surfaceType(); };
    ASSERT_EQ(surface(), QSurface::RasterSurface);

    test::wait(list->rows().at(0)->onRowPlayTap());
    ASSERT_TRUE(demoRoadWait([&] {
        auto *player = demoRoadScreen<DesktopVideoPlayer>(router);
        return player && player->state()->playing();
    })) << router->currentLocation().toStdString();
    ASSERT_EQ(surface(), QSurface::OpenGLSurface);
    const WId drawnIn = root->winId();

    QTest::keyClick(root, Qt::Key_Escape);
    ASSERT_TRUE(demoRoadWait([&] { return demoRoadScreen<EpisodesScreen>(router) == list; }));
    QTest::qWait(500);
    EXPECT_EQ(surface(), QSurface::OpenGLSurface);
    EXPECT_EQ(root->winId(), drawnIn) << "the window was made again on the list";

    ASSERT_NO_FATAL_FAILURE(backToTheDetailPage(list, router));
    EXPECT_TRUE(demoRoadWait([&] { return surface() == QSurface::RasterSurface; }, 10000))
        << "the detail page still draws through OpenGL";
    EXPECT_TRUE(root->isVisible());
}

// The list makes a playback engine ahead once it is drawn; play takes it, so the click does not
// wait for libmpv to start; back on the list another is made, and leaving the list lets it go.
TEST_F(EpisodeListAhead, TheEpisodeListMakesTheNextPlayersEngineAhead)
{
    MyApp *root = nullptr;
    AppRouter *router = nullptr;
    ASSERT_NO_FATAL_FAILURE(startSignedIn(root, router));
    SparePlaybackEngine &spare = SparePlaybackEngine::instance();
    EXPECT_FALSE(spare.holdsOne());
    EpisodesScreen *list = openEpisodes(router);
    ASSERT_TRUE(list) << router->currentLocation().toStdString();
    ASSERT_TRUE(demoRoadWait([&] { return spare.holdsOne(); }, 5000));

    test::wait(list->rows().at(0)->onRowPlayTap());
    ASSERT_TRUE(demoRoadWait([&] {
        auto *player = demoRoadScreen<DesktopVideoPlayer>(router);
        return player && player->state()->playing();
    })) << router->currentLocation().toStdString();
    EXPECT_FALSE(spare.holdsOne()) << "the player made its own engine";

    QTest::keyClick(root, Qt::Key_Escape);
    ASSERT_TRUE(demoRoadWait([&] { return demoRoadScreen<EpisodesScreen>(router) == list; }));
    EXPECT_TRUE(demoRoadWait([&] { return spare.holdsOne(); }, 5000));

    ASSERT_NO_FATAL_FAILURE(backToTheDetailPage(list, router));
    EXPECT_TRUE(demoRoadWait([&] { return !spare.holdsOne(); }, 10000));
}
