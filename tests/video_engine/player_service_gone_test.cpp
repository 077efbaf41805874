// The player of the local demo when the service goes away or answers late, and the faces its
// texts are drawn in, through the real start-up, registry and engine.
#include "demo_road_fixture.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/player/widgets/desktop_player_chrome.h"
#include "features/player/widgets/player_overlays.h"
#include "features/player/widgets/player_skip_overlays.h"
#include "features/player/zuvo_player_entry.h"
#include "style/app_fonts.h"
#include "style/theme_controller.h"
#include "support/click_in_window.h"

#include <QApplication>
#include <QFontInfo>
#include <QJsonObject>
#include <QLabel>

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

class PlayerServiceGoneTest : public DemoRoadTest
{
protected:
    // Signed in as the demo account, the sample title's list shown; null when it does not come.
    EpisodesScreen *showEpisodes()
    {
        MyApp *root = start();
        root->resize(1280, 800);
        root->show();
        QApplication::setActiveWindow(root);
        if (!demoRoadWait(
                [&] { return root->router()->currentLocation().startsWith(u"/mainWrapper"); }))
            return nullptr;
        signInAsDemo();
        return openEpisodes(root->router());
    }

    // The row's picture clicked where the list shows it; the player once it is on screen.
    DesktopVideoPlayer *play(EpisodesScreen *list, int row)
    {
        EpisodesItem *item = list->rows().at(row);
        QWidget *thumbnail = item->findChild<QWidget *>(QStringLiteral("episodeThumbnail"));
        demoRoadWait([&] {
            list->list()->ensureWidgetVisible(item);
            return test::receivesClicksAtCentre(thumbnail);
        });
        test::clickInWindow(thumbnail);
        DesktopVideoPlayer *player = nullptr;
        demoRoadWait([&] {
            player = demoRoadScreen<DesktopVideoPlayer>(m_root->router());
            return player && player->isVisible();
        });
        return player;
    }

    // The list shown and the row's episode played until it plays; none when a step failed.
    DesktopVideoPlayer *playing(int row)
    {
        EpisodesScreen *list = showEpisodes();
        DesktopVideoPlayer *player = list ? play(list, row) : nullptr;
        if (!player || !demoRoadWait([&] { return player->state()->playing(); }))
            return nullptr;
        return player;
    }
};

} // namespace

// The third episode resumes a second before its ending; the service stops once it offers to go
// on. The offer moves to the fourth, whose media cannot be reached: the player stays on its error
// until the viewer chooses, and the episode that never played is in no record.
TEST_F(PlayerServiceGoneTest, AnEpisodeThatNeverPlayedStaysOnItsErrorAndRecordsNothing)
{
    DesktopVideoPlayer *player = playing(2);
    ASSERT_TRUE(player);
    DesktopVideoPlayerState *state = player->state();
    ASSERT_EQ(state->episodeId(), "a1-s2-e3");
    ASSERT_TRUE(demoRoadWait([&] {
        const std::optional<PlayerSkipCta> offer = state->skipOffer();
        return offer && offer->kind == PlayerSkipCtaKind::goToNextEpisode && player->skipButton();
    })) << "position "
        << state->position().count() << " ms, ended " << state->episodeEnded();
    m_service.stop();
    test::clickInWindow(player->skipButton());
    ASSERT_TRUE(demoRoadWait([&] {
        return state->episodeId() == "a1-s2-e4" && state->playbackError() && !state->buffering();
    })) << state->episodeId().value_or(QString()).toStdString();
    auto *error = player->findChild<ErrorOverlay *>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(demoRoadWait([&] { return error->isVisible(); }));
    // The poll goes on under the error: whatever the engine held of the third episode stays there.
    EXPECT_FALSE(demoRoadWait(
        [&] {
            return state->skipOffer() || state->autoNextPending()
                || state->episodeId() != "a1-s2-e4";
        },
        2000))
        << "position " << state->position().count() << " ms, duration " << state->duration().count()
        << " ms";
    EXPECT_EQ(state->position(), 0ms);
    EXPECT_TRUE(error->isVisible());

    // Leaving closes the fourth episode's records before the list comes back.
    QTest::keyClick(
        QApplication::focusWidget() ? QApplication::focusWidget() : m_root.get(), Qt::Key_Escape);
    ASSERT_TRUE(demoRoadWait([&] { return demoRoadScreen<EpisodesScreen>(m_root->router()); }));
    Box &outbox = HiveBoxes::watchProgressOutbox();
    EXPECT_TRUE(outbox.containsKey(BoxKey(QStringLiteral("a1-s2-e3"))))
        << "the episode that played is kept for the service's return";
    EXPECT_FALSE(outbox.containsKey(BoxKey(QStringLiteral("a1-s2-e4"))))
        << outbox.get(BoxKey(QStringLiteral("a1-s2-e4"))).toString().toStdString();
}

// The service answers the progress reports of the playing episode late. "Next episode" on the
// chrome: that episode's last report goes out first, with where it was left, and the next
// episode's file is asked for without waiting for the report's answer.
TEST_F(PlayerServiceGoneTest, TheNextFileIsAskedForBeforeTheLastReportIsAnswered)
{
    DesktopVideoPlayer *player = playing(0);
    ASSERT_TRUE(player);
    DesktopVideoPlayerState *state = player->state();
    const QString episode = state->episodeId().value_or(QString());
    const std::optional<AnimeEpisodeModel> next = state->nextEpisode();
    ASSERT_TRUE(next);
    const std::chrono::milliseconds started = state->position();
    ASSERT_TRUE(demoRoadWait([&] { return state->position() >= started + 3s; }));
    // Far longer than the test waits below, and than the client waits for any answer.
    const QString reports = QStringLiteral("/api/v1/episodes/") + episode + "/progress";
    m_service.delayAnswers(reports, 120000);

    QWidget *button = player->chrome()->nextEpisodeButton();
    ASSERT_TRUE(button);
    ASSERT_TRUE(demoRoadWait([&] {
        QTest::mouseMove(button->window()->windowHandle(), test::pointInWindow(button));
        return player->chrome()->barsClickable() && test::receivesClicksAtCentre(button);
    }));
    const qint64 leftAt = std::chrono::duration_cast<std::chrono::seconds>(state->position()).count();
    test::clickInWindow(button);

    const QString nextFile = QStringLiteral("e%1-").arg(next->episodeNumber);
    auto indexOf = [&](auto matches) -> qsizetype {
        const QList<fake::FakeRequest> &requests = m_service.requests();
        for (qsizetype i = 0; i < requests.size(); ++i)
            if (matches(requests.at(i)))
                return i;
        return -1;
    };
    auto isNextFile = [&](const fake::FakeRequest &request) {
        return request.method == "GET" && request.path.startsWith(u"/media/")
            && request.path.section(QLatin1Char('/'), -1).startsWith(nextFile);
    };
    auto isReport = [&](const fake::FakeRequest &request) {
        return request.method == "POST" && request.path == reports;
    };
    ASSERT_TRUE(demoRoadWait([&] { return indexOf(isNextFile) >= 0; }, 30000))
        << "the next episode's file was not asked for while the report waited for its answer";
    const qsizetype report = indexOf(isReport);
    ASSERT_GE(report, 0) << "no report of the episode left";
    EXPECT_LT(report, indexOf(isNextFile)) << "the report went out after the next file";
    const QJsonObject body = m_service.requests().at(report).jsonBody();
    EXPECT_NEAR(body.value("position_seconds").toInteger(), leftAt, 1);
    EXPECT_GE(body.value("watch_delta_seconds").toInteger(), 2);
    EXPECT_EQ(state->episodeId(), next->id);
}

// The chrome and the error card are made before the player joins the themed page: on its first
// open their texts are drawn in the theme's face all the same.
TEST_F(PlayerServiceGoneTest, ThePlayersTextsAreInTheThemesFaceOnItsFirstOpen)
{
    EpisodesScreen *list = showEpisodes();
    ASSERT_TRUE(list);
    DesktopVideoPlayer *player = play(list, 0);
    ASSERT_TRUE(player);
    auto *title = player->chrome()->titleBar()->findChild<QLabel *>();
    auto *error = player->findChild<ErrorOverlay *>();
    ASSERT_TRUE(title && error);
    ASSERT_TRUE(demoRoadWait([&] { return title->isVisible() && !title->text().isEmpty(); }));
    const ThemeController *theme = ThemeController::of(title);
    ASSERT_TRUE(theme);
    const QString family = drawnFamily(theme->theme().fontFamily);
    EXPECT_EQ(family, QStringLiteral("Vazir")) << "Persian by default";
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pixelSize(), 15);
    const std::pair<const char *, QWidget *> texts[] = {
        { "the title", title },
        { "the speed button", player->chrome()->speedButton() },
        { "the error card's text", error->errorText() },
    };
    for (const auto &[name, widget] : texts)
        EXPECT_EQ(QFontInfo(widget->font()).family().toStdString(), family.toStdString()) << name;
}
