// The player screen on the real engine against the fake service: a resume on a server whose
// files answer 404 offers another server, which plays on from the resume position; a quality
// choice keeps the position.
#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/utils/clock.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core_di/di_fixture.h"
#include "features/player/bloc/playback_module_loader.h"
#include "features/player/zuvo_player_entry.h"
#include "share/playback/data/datasource/player_servers_datasource.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/player_routes.h"

#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// C linkage makes the linker look for this exact unmangled name; the returned module is installed
// in SetUp and asked for engines in open().
extern "C" zuvo::IPlaybackModule *zuvo_playback_module();

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

// An upper bound rather than a pause: qWaitFor returns as soon as its condition holds, so only a
// failing run spends the full minute.
constexpr int kFailoverWaitMs = 60000;

// Each test gets its own service, media state and host window. SetUp must finish before open(),
// because the dependencies built there use the overridden origin and the installed playback
// module.
class PlayerFailoverTest : public test::BoxesFixture
{
protected:
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, so it has
    // to cope with a host that was never made.
    void SetUp() override
    {
        BoxesFixture::SetUp();
        ASSERT_TRUE(service.start());
        media = fake::registerMediaRoutes(service);
        QFile clip(QStringLiteral(ZUVO_TEST_CLIP));
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
        media->mediaBytes = clip.readAll();
        // The service's default server (m2) has lost its files.
        media->mirrorFailure.insert(QStringLiteral("m2"), 404);
        fake::registerPlayerRoutes(service);
        setServiceOriginOverride(service.origin());
        PlaybackModuleLoader::instance().install(zuvo_playback_module());
    }

    // The player goes first, while the origin override it was opened under is still in force;
    // resetting a null host does nothing.
    void TearDown() override
    {
        host.reset();
        setServiceOriginOverride(std::nullopt);
        BoxesFixture::TearDown();
    }

    // The returned player is a child of host and must not be deleted by the caller. A second call
    // replaces host and so destroys the player of the first.
    DesktopVideoPlayer *open(qint64 startSeconds)
    {
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        // 20 s per phase stays well under the 60 s wait, so a request that times out can still
        // show its result before the test gives up.
        options.connectTimeout = options.sendTimeout = options.receiveTimeout = 20s;
        DesktopVideoPlayerState::Dependencies deps;
        // The module is looked up when the player asks for an engine, not when the dependencies
        // are filled in.
        deps.createEngine = [] { return PlaybackModuleLoader::instance().module().createEngine(); };
        deps.clock = SystemClock::instance();
        // The window floor plays no part here, so the coroutine finishes at once without touching
        // a window.
        deps.setWindowMinimumSize = [](int, int) -> QCoro::Task<void> { co_return; };
        deps.servers = std::make_shared<PlayerServersRepositoryIMPL>(
            std::make_shared<PlayerServersDatasourceIMPL>(
                std::make_shared<HttpClient>(options), CacheOptions {}),
            PlayerServerModel::builtIn());
        EpisodeVideoQualities qualities;
        // The links name m1 although the test expects m2 to be tried first, so the host written in
        // a link does not settle which server is used.
        const QString base = QStringLiteral("https://m1.") + QUrl(AppConstant::baseDomainUrl).host()
            + QStringLiteral("/media/s1/e1-");
        qualities.link(EpisodeVideoQuality::p720) = base + QStringLiteral("720.mp4");
        qualities.link(EpisodeVideoQuality::p480) = base + QStringLiteral("480.mp4");
        // The ending starts at 02:20, so a resume at 40 s is kept as it is.
        auto info = std::make_shared<HardSubPlayerInfo>(qualities, std::nullopt, std::nullopt,
            QList<EpisodeSegmentModel> {}, std::nullopt, QStringLiteral("02:20"));
        host = std::make_unique<QWidget>();
        host->resize(800, 450);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *player = new DesktopVideoPlayer(QStringLiteral("e1"), info, startSeconds,
            QStringLiteral("Episode 1"), std::make_shared<ZuvoPlayerBloc>(nullptr), std::move(deps),
            host.get());
        layout->addWidget(player);
        host->show();
        return player;
    }

    // Plays on the engine at a position in [from, to) seconds.
    static bool playsBetween(DesktopVideoPlayer *player, int from, int to)
    {
        // An engine that does not exist yet counts as not playing, which lets the waits poll this
        // from the moment the player is made.
        IPlaybackEngine *engine = player->state()->player();
        if (!engine || !engine->isPlaying())
            return false;
        // Read once, so both bounds are checked against the same moment of a moving position.
        const auto at = engine->position();
        return at >= std::chrono::seconds(from) && at < std::chrono::seconds(to);
    }

    // Keeps the first label of each media request's host, so a host beginning "m2." gives "m2".
    // Repeats are dropped and the order of first use stays.
    QStringList mediaHosts() const
    {
        QStringList hosts;
        for (const fake::FakeRequest &request : service.requests()) {
            if (request.path.startsWith(QLatin1String("/media/")))
                hosts << request.host().section(u'.', 0, 0);
        }
        hosts.removeDuplicates();
        return hosts;
    }

    fake::FakeService service;
    std::shared_ptr<fake::MediaFakeState> media;
    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(PlayerFailoverTest, A404ServerOffersAnotherThatPlaysFromTheResumePosition)
{
    DesktopVideoPlayer *player = open(40);
    // The overlay is already a child of the player before any error, only hidden; its button may
    // not exist yet, hence the null check in the wait.
    ErrorOverlay *overlay = player->findChild<ErrorOverlay *>();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return overlay->isVisible() && overlay->anotherServerButton()
                && overlay->anotherServerButton()->isVisible();
        },
        kFailoverWaitMs));
    // A failure alone does not switch servers: m2 stays selected until the viewer clicks. The
    // request list shows that m2 was really asked.
    EXPECT_EQ(player->state()->selection()->currentServerId, QStringLiteral("m2"));
    EXPECT_TRUE(mediaHosts().contains(QStringLiteral("m2")));

    QTest::mouseClick(overlay->anotherServerButton(), Qt::LeftButton);
    // The lower bound is inclusive, so a player that has just arrived at 40 s passes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return playsBetween(player, 40, 60); }, kFailoverWaitMs));
    EXPECT_EQ(player->state()->selection()->currentServerId, QStringLiteral("m1"));
    EXPECT_FALSE(overlay->isVisible());

    // Another quality reopens where the episode is.
    player->state()->selection()->chooseQualityLabel(QStringLiteral("480p"));
    // The range is wider than before because the episode has been playing on since the server
    // change. The selected quality may be null, so it is checked before its label.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QualityEntryPtr chosen = player->state()->selection()->selectedQuality();
            return chosen && chosen->label == QLatin1String("480p") && playsBetween(player, 40, 80);
        },
        kFailoverWaitMs));
    // Only the file name is compared, since the host part of the link may differ with the server.
    EXPECT_TRUE(player->state()->selection()->selectedQuality()->link.contains(
        QStringLiteral("e1-480.mp4")));
}
