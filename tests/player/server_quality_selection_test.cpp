/*
 * Checks which server and quality the player opens, at which position, and what it stores. A
 * scripted host supplies positions and records each open, and a scripted repository supplies the
 * server list; the selection under test sits between them. Its two inputs, the server list and the
 * episode's links, may arrive in either order, and several tests turn on that order. Saved choices
 * and the premium flag live in the boxes the base fixture sets up, so they carry over from one
 * selection object to the next within a test.
 */
#include "constants/app_constant.h"
#include "core/db/hive_boxes.h"
#include "core_di/di_fixture.h"
#include "features/player/bloc/server_quality_selection.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "support/wait.h"

#include "build_config.h"

#include "support/mirror_labels.h"
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using zuvo::test::wait;

using namespace zuvo::test::mirrors;

namespace {

// Tests set the public fields to shape what the selection sees, then read the recorded opens.
class FakeHost : public IPlaybackHost
{
public:
    struct Open
    {
        QString link;
        // The seek pending at the moment of the open, or empty when playback starts without one.
        std::optional<milliseconds> at;
    };

    bool live = true;
    std::optional<milliseconds> engine;
    // Makes reading the engine throw, which is a different case from an engine that reports no
    // position.
    bool engineFails = false;
    milliseconds shown { 0 };
    std::optional<milliseconds> seek;
    QList<Open> opened;
    int errorsCleared = 0;

    bool isLive() const override { return live; }
    std::optional<milliseconds> enginePosition() override
    {
        if (engineFails)
            throw std::runtime_error("engine gone");
        return engine;
    }
    milliseconds shownPosition() const override { return shown; }
    std::optional<milliseconds> pendingSeek() const override { return seek; }
    void setPendingSeek(std::optional<milliseconds> position) override { seek = position; }
    // Copies the pending seek along with the link, so a position set only after the open would not
    // be recorded and the resume checks would fail.
    void open(const QString &link) override { opened.append({ link, seek }); }
    void clearPlaybackError() override { ++errorsCleared; }
};

class ListedServers : public IPlayerServersRepository
{
public:
    // Returned by getServers() as it stands at the time of the call, so a test may change it
    // between fetches.
    QList<PlayerServerModel> list;
    // Whether an earlier fetch (start-up's) already answered the list.
    bool answeredBefore = false;
    QCoro::Task<QList<PlayerServerModel>> getServers() override
    {
        QList<PlayerServerModel> copy = list;
        co_return copy;
    }
    QList<PlayerServerModel> lastServers() const override
    {
        // Before any fetch has answered, the caller gets the built-in list, as on a first start.
        return answeredBefore ? list : PlayerServerModel::builtIn();
    }
};

PlayerServerModel qualityServer(const QString &id, int order, bool available = true,
    bool selectable = true, bool isDefault = false, bool vipOnly = false)
{
    PlayerServerModel s;
    s.id = id;
    s.order = order;
    s.isAvailable = available;
    s.isSelectable = selectable;
    s.isDefault = isDefault;
    s.vipOnly = vipOnly;
    return s;
}

// Fills only the named qualities and leaves the rest unset. The host is none of the mirrors, so an
// opened link on a mirror proves that it was moved.
EpisodeVideoQualities links(std::initializer_list<EpisodeVideoQuality> present)
{
    EpisodeVideoQualities q;
    for (EpisodeVideoQuality quality : present)
        q.link(quality) = QStringLiteral("https://elsewhere.example/media/e1-")
            + EpisodeVideoQualityX::label(quality) + QStringLiteral(".mp4?t=1");
    return q;
}

// The expected link: the same address as links() builds, moved to the given mirror. The two
// strings have to stay identical.
QString on(const QString &mirror, EpisodeVideoQuality quality)
{
    return moveLinkToMirror(QStringLiteral("https://elsewhere.example/media/e1-")
            + EpisodeVideoQualityX::label(quality) + QStringLiteral(".mp4?t=1"),
        mirror);
}

class Selection : public test::BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        repository = std::make_shared<ListedServers>();
        // The second mirror is the list's default; the fifth is premium-only.
        repository->list = { qualityServer(m1, 1), qualityServer(m2, 2, true, true, true),
            qualityServer(m4, 4), qualityServer(m5, 5, true, true, false, true) };
        // The selection keeps a plain pointer to the host, which is declared before it and so is
        // destroyed after it.
        selection = std::make_unique<ServerQualitySelection>(&host, repository, true);
    }
    void setPremium(bool premium) { HiveBoxes::premiumStatus().put(BoxKey(0u), premium); }

    FakeHost host;
    std::shared_ptr<ListedServers> repository;
    std::unique_ptr<ServerQualitySelection> selection;
};

// A saved choice is used when it is possible; otherwise the server falls back to the list's
// default and the quality to what the episode offers.
TEST_F(Selection, FirstChoiceOfServerAndQuality)
{
    using Q = EpisodeVideoQuality;
    struct Case
    {
        const char *name;
        std::optional<QString> savedServer;
        std::optional<Q> savedQuality;
        bool premium;
        EpisodeVideoQualities present;
        QString expected;
    };
    // For a missing quality the next lower one is taken, so 1080p becomes 720p when 720p and 480p
    // are present. If nothing lower exists, the lowest present is used: 480p becomes 1080p when
    // only 4K and 1080p are offered.
    const Case cases[] = {
        { "saved premium-only server without premium: the list's default", m5, Q::p720, false,
            links({ Q::p1080, Q::p720 }), on(m2, Q::p720) },
        { "saved premium-only server with premium", m5, Q::p720, true, links({ Q::p1080, Q::p720 }),
            on(m5, Q::p720) },
        { "saved 1080p, only 720p and 480p: 720p", m4, Q::p1080, false, links({ Q::p720, Q::p480 }),
            on(m4, Q::p720) },
        { "saved 480p, only 4K and 1080p: the lowest present", m4, Q::p480, false,
            links({ Q::p4k, Q::p1080 }), on(m4, Q::p1080) },
        { "nothing saved: 480p on the default", std::nullopt, std::nullopt, false,
            links({ Q::p1080, Q::p480 }), on(m2, Q::p480) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, a case with nothing saved would see the choices of the case before it.
        HiveBoxes::playerLastServer().clear();
        HiveBoxes::playerLastQuality().clear();
        if (c.savedServer)
            selection->playbackSettings.setServer(*c.savedServer);
        if (c.savedQuality)
            selection->playbackSettings.setQuality(*c.savedQuality);
        setPremium(c.premium);
        host.opened.clear();
        // A new object has to find the choices in storage, since they were written through the
        // previous one.
        selection = std::make_unique<ServerQualitySelection>(&host, repository, true);
        // The list is loaded before the links arrive, so a single open is expected.
        wait(selection->loadPlayerServers());
        selection->onPlaybackSourcesLoaded(c.present);
        ASSERT_EQ(host.opened.size(), 1);
        EXPECT_EQ(host.opened.first().link, c.expected);
        // Falling back must not overwrite the user's choice: the premium-only server stays saved
        // while the default one plays.
        EXPECT_EQ(selection->playbackSettings.serverId(), c.savedServer) << "the saved one stays";
    }
}

TEST_F(Selection, ALateListMovingTheServerResumesWhereItWas)
{
    using Q = EpisodeVideoQuality;
    // Links come first here, so playback starts on the built-in default before the list is known.
    selection->onPlaybackSourcesLoaded(links({ Q::p1080, Q::p480 }));
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.opened.first().link, on(m1, Q::p480)) << "the built-in default";
    host.engine = 42s;
    wait(selection->loadPlayerServers());
    ASSERT_EQ(host.opened.size(), 2);
    EXPECT_EQ(host.opened.last().link, on(m2, Q::p480));
    EXPECT_EQ(host.opened.last().at, milliseconds(42s));
    // The first mirror was left because of the list, not a failure, so it does not count as tried
    // and remains available for a failover.
    EXPECT_EQ(selection->triedServerIds, QSet<QString> { m2 });
}

// Start-up fetched the list: sources arriving before the screen's own fetch answers open on the
// list's default at once, and that answer, naming the same server, opens nothing more.
TEST_F(Selection, AListFetchedBeforeTheScreenOpensTheRightServerOnce)
{
    using Q = EpisodeVideoQuality;
    repository->answeredBefore = true;
    // The selection from SetUp was made while the repository still gave the built-in list, so it
    // is replaced after the flag is set.
    selection = std::make_unique<ServerQualitySelection>(&host, repository, true);
    selection->onPlaybackSourcesLoaded(links({ Q::p1080, Q::p480 }));
    wait(selection->loadPlayerServers());
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.opened.first().link, on(m2, Q::p480));
}

TEST_F(Selection, TryAnotherServerAfterAFailedOpenKeepsTheShownPosition)
{
    using Q = EpisodeVideoQuality;
    wait(selection->loadPlayerServers());
    selection->onPlaybackSourcesLoaded(links({ Q::p720 }));
    // The open failed: the engine reports 0, the screen still shows 5:00.
    host.engine = 0ms;
    host.shown = 300s;
    ASSERT_TRUE(selection->hasAnotherServerToTry());
    selection->retryWithNextServer();
    EXPECT_EQ(selection->currentServerId, m4) << "the next selectable after the second mirror";
    EXPECT_EQ(host.opened.last().link, on(m4, Q::p720));
    EXPECT_EQ(host.opened.last().at, milliseconds(300s));
    EXPECT_FALSE(selection->playbackSettings.serverId()) << "a failover is not stored";
    EXPECT_GE(host.errorsCleared, 1);

    // The first mirror is the last untried one; after it, "Try Again" reopens the same link.
    selection->retryWithNextServer();
    EXPECT_EQ(selection->currentServerId, m1);
    EXPECT_FALSE(selection->hasAnotherServerToTry());
    host.shown = 310s;
    // With nothing left to try, the server stays the same and the link is opened again at the
    // newly shown position.
    selection->retryWithNextServer();
    EXPECT_EQ(host.opened.last().link, on(m1, Q::p720));
    EXPECT_EQ(host.opened.last().at, milliseconds(310s));
}

TEST_F(Selection, SettingsSheetChoices)
{
    using Q = EpisodeVideoQuality;
    wait(selection->loadPlayerServers());
    selection->onPlaybackSourcesLoaded(links({ Q::p1080, Q::p720 }));
    EXPECT_EQ(selection->qualityLabels(), (QStringList { "1080p", "720p" }));
    QStringList offered;
    for (const PlayerServerModel &s : selection->settingsServerOptions())
        offered << s.id;
    // The premium-only server is listed even without premium; the restriction applies when it is
    // chosen.
    EXPECT_EQ(offered, (QStringList { m1, m2, m4, m5 }));

    const qsizetype opens = host.opened.size();
    // Nothing is saved and 480p is absent, so the selection starts on 720p, and choosing that
    // again must not interrupt playback.
    selection->chooseQualityLabel(selection->selectedQuality()->label);
    EXPECT_EQ(host.opened.size(), opens) << "the selected quality reopens nothing";

    host.engine = 90s;
    selection->chooseQualityLabel(QStringLiteral("1080p"));
    EXPECT_EQ(host.opened.last().link, on(m2, Q::p1080));
    EXPECT_EQ(host.opened.last().at, milliseconds(90s));
    // A quality picked by the user is stored, as is the server further down, unlike a server
    // reached by failover.
    EXPECT_EQ(selection->playbackSettings.quality(), Q::p1080);

    selection->chooseServer(m5); // premium-only, no premium: ignored
    EXPECT_EQ(selection->currentServerId, m2);
    // From here the engine's position cannot be read, so the switch has to use the shown 95
    // seconds and not fail.
    host.engineFails = true;
    host.shown = 95s;
    selection->chooseServer(m4);
    EXPECT_EQ(host.opened.last().link, on(m4, Q::p1080)) << "the same quality on the new host";
    EXPECT_EQ(host.opened.last().at, milliseconds(95s)) << "an unreadable engine: the shown one";
    EXPECT_EQ(selection->playbackSettings.serverId(), m4);
    EXPECT_TRUE(selection->serverForced);
}

TEST_F(Selection, TheNextEpisodeKeepsServerAndQuality)
{
    using Q = EpisodeVideoQuality;
    wait(selection->loadPlayerServers());
    selection->onPlaybackSourcesLoaded(links({ Q::p1080, Q::p720 }));
    selection->switchServer(m4, false);
    selection->chooseQualityLabel(QStringLiteral("1080p"));
    // Sets by hand the two fields that carry the choice over to the next episode.
    selection->carriedQualityLabel = QStringLiteral("1080p");
    selection->reloadOnSources = true;
    // Drops the opens of the first episode, so the count below covers the next one alone.
    host.opened.clear();
    selection->onPlaybackSourcesLoaded(links({ Q::p1080, Q::p480 }));
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.opened.first().link, on(m4, Q::p1080));
    // Both fields are used up by one load; left set, they would also affect a later one.
    EXPECT_FALSE(selection->carriedQualityLabel);
    EXPECT_FALSE(selection->reloadOnSources);
}

// With a local file there is no mirror to move to, so no servers are offered even though links
// were delivered.
TEST_F(Selection, ADownloadedFileCannotSwitchServer)
{
    ServerQualitySelection local(&host, repository, false, QStringLiteral("/videos/e1.mp4"));
    local.onPlaybackSourcesLoaded(links({ EpisodeVideoQuality::p720 }));
    EXPECT_FALSE(local.canSwitchServer());
    EXPECT_TRUE(local.settingsServerOptions().isEmpty());
}

} // namespace
