// The local demo's main road in one process, through the real start-up and service registry
// against the fake service with every sample route: an anime's detail page, "Watch Now", an
// episode row, the clip streamed from a mirror to its end, Escape back to the list, and the
// watch-progress report at the service.
#include "core/widgets/zuvo_bottom_sheet.h"
#include "demo_road_fixture.h"
#include "engine/engine.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/player/zuvo_player_entry.h"
#include "features/settings/settings_screen.h"
#include "routers/app_navigator.h"

#include <QPointer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <QWindow>

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

// The player under the pointer and the keyboard: a click on the seek bar moves the engine there,
// and Escape with the settings panel open closes the panel and leaves the player on screen.
void demoRoadPlayerMoves(AppRouter *router, DesktopVideoPlayer *player)
{
    DesktopVideoPlayerState *state = player->state();
    QWindow *window = player->window()->windowHandle();
    auto at = [player](
                  QWidget *widget, QPoint local) { return widget->mapTo(player->window(), local); };
    // The pointer over the deck brings the chrome back.
    QWidget *deck = player->chrome()->deck();
    QTest::mouseMove(window, at(deck, QPoint(deck->width() / 2, deck->height() - 4)));
    ASSERT_TRUE(demoRoadWait([&] { return player->chrome()->barsClickable(); }));
    ChromeSlider *bar = player->chrome()->seekBar();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
        at(bar, QPoint(qRound(bar->width() * 0.8), bar->height() / 2)));
    // At 80 % of the 150-second clip, behind where it played.
    ASSERT_TRUE(demoRoadWait([&] {
        const auto position = state->player()->position();
        return position > 115s && position < 125s;
    })) << state->player()->position().count();

    QWidget *settings = player->chrome()->settingsButton();
    ASSERT_TRUE(settings);
    QTest::mouseClick(
        window, Qt::LeftButton, Qt::NoModifier, at(settings, settings->rect().center()));
    ASSERT_TRUE(demoRoadWait([&] { return player->settingsDialog() != nullptr; }));
    // The shared X server may have handed its focus to another test's window meanwhile.
    QApplication::setActiveWindow(player->window());
    ASSERT_TRUE(QApplication::focusWidget());
    QPointer<DesktopVideoPlayer> alive(player);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(demoRoadWait([&] {
        return !alive || !alive->settingsDialog() || !alive->settingsDialog()->isVisible();
    }));
    ASSERT_TRUE(alive);
    EXPECT_EQ(demoRoadScreen<DesktopVideoPlayer>(router), player);
    EXPECT_FALSE(state->exiting());
    // Off the bars, so the chrome hides again while the episode plays on.
    QTest::mouseMove(window, at(player, player->rect().center()));
}

} // namespace

TEST_F(DemoRoadTest, FromTheDetailPageThroughAnEpisodeToItsEndAndBack)
{
    MyApp *root = start();
    root->resize(1280, 800);
    root->show();
    QApplication::setActiveWindow(root);
    AppRouter *router = root->router();
    // The splash hands over to the main shell first; what is pushed before that is replaced.
    ASSERT_TRUE(demoRoadWait([&] { return router->currentLocation().startsWith(u"/mainWrapper"); }))
        << router->currentLocation().toStdString();
    signInAsDemo();

    EpisodesScreen *list = openEpisodes(router);
    ASSERT_TRUE(list) << router->currentLocation().toStdString();
    // The third episode was watched past the ending's start (130 s): it resumes at 129 s.
    EpisodesItem *row = list->rows().at(2);
    ASSERT_EQ(row->episode().id, QStringLiteral("a1-s2-e3"));
    test::wait(row->onRowPlayTap());

    DesktopVideoPlayer *player = nullptr;
    ASSERT_TRUE(demoRoadWait([&] {
        player = demoRoadScreen<DesktopVideoPlayer>(router);
        return player && player->state()->playing();
    })) << router->currentLocation().toStdString();
    DesktopVideoPlayerState *state = player->state();
    EXPECT_GE(state->position(), 128s);
    demoRoadPlayerMoves(router, player);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(demoRoadWait([&] { return state->episodeEnded(); }, 90000));
    EXPECT_FALSE(state->playbackError());
    EXPECT_FALSE(state->playing());

    // The mirror's name reached the service as the Host header of the clip's requests.
    const QString baseHost = QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host();
    const QList<fake::FakeRequest> media = requestsUnder(QStringLiteral("/media/"));
    ASSERT_FALSE(media.isEmpty());
    for (const fake::FakeRequest &request : media)
        EXPECT_TRUE(request.host().endsWith(QLatin1Char('.') + baseHost))
            << request.host().toStdString();

    QTest::keyClick(root, Qt::Key_Escape);
    ASSERT_TRUE(demoRoadWait([&] { return demoRoadScreen<EpisodesScreen>(router) == list; }));
    ASSERT_TRUE(demoRoadWait([&] {
        return !requestsUnder(QStringLiteral("/api/v1/episodes/a1-s2-e3/progress")).isEmpty();
    }));
    const fake::FakeRequest report
        = requestsUnder(QStringLiteral("/api/v1/episodes/a1-s2-e3/progress")).last();
    EXPECT_EQ(report.method, "POST");
    EXPECT_GE(report.jsonBody().value("position_seconds").toDouble(), 140);
    EXPECT_TRUE(report.header("Authorization").startsWith("Bearer "));
}

namespace {

// The status line's code of a raw HEAD request for a media file under the given Host.
int demoRoadMediaStatus(const fake::FakeService &service, const QByteArray &host)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    if (!socket.waitForConnected(10000))
        return -1;
    socket.write(
        "HEAD /media/a1-s2/e3-720.mp4 HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    QDeadlineTimer deadline(10000);
    while (!answer.contains("\r\n") && !deadline.hasExpired()) {
        QTest::qWait(5);
        answer += socket.readAll();
    }
    return answer.split(' ').value(1).toInt();
}

} // namespace

// The local run's switch: a missing mirror's media files answer 404, the others the clip.
TEST(DemoRoadMirrors, AMissingMirrorAnswers404)
{
    fake::FakeService service;
    ASSERT_TRUE(
        fake::registerMediaClip(service, QStringLiteral(ZUVO_TEST_CLIP), { QStringLiteral("m2") }));
    ASSERT_TRUE(service.start());
    EXPECT_EQ(demoRoadMediaStatus(service, "m2.zuvo.example"), 404);
    EXPECT_EQ(demoRoadMediaStatus(service, "m1.zuvo.example"), 200);
}

namespace {

// Clicks the widget's centre once the screen shows it there: a sheet slides in first, and a
// scrolling page re-delivers a delayed press to whatever window the screen has at that point
// (another test's window, on the X server the parallel tests share).
bool demoRoadClick(QWidget *target)
{
    const QPoint centre = target->rect().center();
    if (!demoRoadWait(
            [&] {
                target->window()->raise();
                QWidget *hit = QApplication::widgetAt(target->mapToGlobal(centre));
                return hit && (hit == target || target->isAncestorOf(hit));
            },
            30000))
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, centre);
    return true;
}

template <typename Widget> Widget *demoRoadShown(QWidget *root, const char *name)
{
    Widget *found = nullptr;
    demoRoadWait(
        [&] {
            found = nullptr;
            for (Widget *w : root->findChildren<Widget *>(QLatin1String(name)))
                if (w->isVisible())
                    found = w;
            return found != nullptr;
        },
        30000);
    return found;
}

} // namespace

// A language or theme switch on the settings page rebuilds the root view; Escape, sent where the
// keyboard is, still goes back at once, whatever holds the root view in the window.
class DemoRoadSwitchTest : public DemoRoadTest
{
protected:
    // The window shown and active with the root view in place, the main shell on screen.
    MyApp *showIn(QWidget &window, const std::function<void(MyApp *)> &place)
    {
        window.resize(1280, 800);
        MyApp *root = start();
        place(root);
        static_cast<void>(m_root.release()); // the window owns it now
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window, 30000) || !demoRoadWait([&] {
                return root->router()->currentLocation().startsWith(u"/mainWrapper");
            }))
            return nullptr;
        return root;
    }

    void switchThenEscapeBack(MyApp *root);
};

TEST_F(DemoRoadSwitchTest, InTheEnginesView)
{
    QWidget window;
    MyApp *root = showIn(window, [&window](MyApp *root) {
        auto *engineView = new EngineView(&window);
        engineView->setGeometry(0, 0, 1280, 800);
        engineView->setRootView(root);
    });
    ASSERT_NE(root, nullptr);
    switchThenEscapeBack(root);
}

// A holder that takes the focus itself when a control inside lets it go.
TEST_F(DemoRoadSwitchTest, InAHolderThatTakesTheFocus)
{
    QWidget window;
    MyApp *root = showIn(window, [&window](MyApp *root) {
        auto *holder = new QWidget(&window);
        holder->setFocusPolicy(Qt::StrongFocus);
        holder->setGeometry(0, 0, 1280, 800);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
    });
    ASSERT_NE(root, nullptr);
    switchThenEscapeBack(root);
}

void DemoRoadSwitchTest::switchThenEscapeBack(MyApp *root)
{
    AppRouter *router = root->router();
    const QString shell = router->currentLocation();

    struct Switch
    {
        const char *name;
        std::function<bool(QWidget *root)> make;
        std::function<bool(MyApp *root)> applied;
    };
    const Switch switches[] = {
        { "language to English",
            [](QWidget *root) {
                auto *row = demoRoadShown<QWidget>(root, "languageRow");
                if (!row || !demoRoadClick(row))
                    return false;
                auto *english = demoRoadShown<QWidget>(root, "language_en");
                return english && demoRoadClick(english);
            },
            [](MyApp *root) { return root->language() == QLatin1String("en"); } },
        { "theme to light",
            [](QWidget *root) {
                auto *toggle = demoRoadShown<QWidget>(root, "darkModeSwitch");
                return toggle && demoRoadClick(toggle);
            },
            [](MyApp *root) { return !root->isDark(); } },
    };
    for (const Switch &change : switches) {
        test::wait(router->pushNamed(QStringLiteral("settings")));
        ASSERT_TRUE(demoRoadWait([&] { return demoRoadScreen<SettingsScreen>(router); }))
            << change.name;
        ASSERT_TRUE(change.make(root)) << change.name;
        ASSERT_TRUE(demoRoadWait([&] { return change.applied(root); })) << change.name;
        ASSERT_TRUE(demoRoadWait([&] {
            return !root->navigator()->findChild<ZuvoBottomSheet *>();
        })) << change.name;

        // The keyboard is back in the application's view, where Escape is handled. Tests run
        // side by side on one X server, where another test's window can take the activation.
        ASSERT_TRUE(demoRoadWait(
            [&] {
                if (QApplication::activeWindow() != root->window())
                    QApplication::setActiveWindow(root->window());
                QWidget *focus = QApplication::focusWidget();
                return focus && (focus == root || root->isAncestorOf(focus));
            },
            30000))
            << change.name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(demoRoadWait([&] { return router->currentLocation() == shell; }))
            << change.name << ": " << router->currentLocation().toStdString();
    }
}
