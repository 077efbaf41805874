/*
 * Exercises the download manager, the server-list repository, the playback and download settings,
 * the watch-progress outbox and the payment result parser against real boxes or scripted answers.
 * Most tests put raw values into a box, read them back through the class under test and compare;
 * failures that are swallowed are checked through the captured messages. The boxes and that
 * message list are shared by the whole program, so a test that depends on an empty box has to
 * clear it first.
 */
#include "core/db/hive_boxes.h"
#include "di_fixture.h"
#include "features/checkout_payment/domain/payment_result_details.h"
#include "features/player/data/watch_progress/watch_progress_outbox.h"
#include "share/download_manager/download_manager.h"
#include "share/download_manager/download_settings.h"
#include "share/playback/data/datasource/player_servers_datasource.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "share/playback/data/settings/player_playback_settings.h"

#include <QCoroTimer>
#include <QTimer>

using namespace zuvo;
using zuvo::test::wait;

namespace {

class NeighbourServices : public test::BoxesFixture
{
};

// The paths are made from the episode id, so two tasks with different ids never share a file name
// or save path.
DownloadTaskModel taskFor(const QString &episodeId)
{
    return DownloadTaskModel { .url = QStringLiteral("https://m1.example/v.mp4"),
        .fileName = episodeId + QStringLiteral(".mp4"),
        .animeId = QStringLiteral("a1"),
        .episodeId = episodeId,
        .savePath = QStringLiteral("/tmp/") + episodeId };
}

// Suspends for one zero-length timer, which lets the event loop turn before the caller goes on.
QCoro::Task<void> settle()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

TEST_F(NeighbourServices, DownloadManagerLoadsItsTaskBoxAndRefusesTransfers)
{
    // Written straight to the box, so that loadFromDB has something to find that the manager did
    // not store itself.
    HiveBoxes::taskDownloadManger().put(
        BoxKey(QStringLiteral("e2")), QVariant::fromValue(taskFor("e2")));
    HiveBoxes::taskDownloadManger().put(
        BoxKey(QStringLiteral("e1")), QVariant::fromValue(taskFor("e1")));
    DownloadManagerIMPL manager(nullptr);
    wait(manager.loadFromDB());
    ASSERT_EQ(manager.tasks().size(), 2);
    EXPECT_TRUE(manager.task(QStringLiteral("e1")));

    // The deletion has to reach the box as well as the manager's memory, or the task would be back
    // after the next load.
    wait(manager.deleteTask(QStringLiteral("e1")));
    EXPECT_FALSE(HiveBoxes::taskDownloadManger().containsKey(BoxKey(QStringLiteral("e1"))));

    // Caught by hand instead of with EXPECT_THROW because the text of the error matters too.
    try {
        wait(manager.add(DownloadAddRequest { .episodeId = QStringLiteral("e3") }));
        ADD_FAILURE() << "add must fail";
    } catch (const DownloadUnsupportedError &error) {
        EXPECT_STREQ(error.what(), "Downloads are not supported on this platform.");
    }
    // Task e2 is still loaded, since only e1 was deleted, so the refusal here is not about an
    // unknown id.
    EXPECT_THROW(wait(manager.start(QStringLiteral("e2"))), DownloadUnsupportedError);
    EXPECT_EQ(linesContaining(QStringLiteral(
                  "Download add failed: Downloads are not supported on this platform.")),
        1);
    // The start message names the task, while the add message above has no id in it.
    EXPECT_EQ(linesContaining(QStringLiteral("Download start failed (e2): ")), 1);
    EXPECT_FALSE(manager.task(QStringLiteral("e3"))) << "a refused add leaves no task";
}

TEST_F(NeighbourServices, CompletionsBeforeTheHandlerAreReplayedInOrderAndLaterOnesRunAtOnce)
{
    DownloadManagerIMPL manager(nullptr);
    // The ids arrive out of alphabetical order, so a replay that sorted them would show up as a,
    // b, c.
    manager.notifyTaskCompleted(QStringLiteral("b"));
    manager.notifyTaskCompleted(QStringLiteral("a"));
    manager.notifyTaskCompleted(QStringLiteral("c"));

    auto seen = std::make_shared<QStringList>();
    // The handler fails on the middle id: c must still be delivered after a has thrown.
    manager.setTaskCompletedHandler([seen](QString id) -> QCoro::Task<void> {
        seen->append(id);
        if (id == QStringLiteral("a"))
            throw std::runtime_error("seeding failed");
        co_return;
    });
    // No loop has turned yet, so the replay ran inside setTaskCompletedHandler itself.
    EXPECT_EQ(*seen, (QStringList { "b", "a", "c" }));
    EXPECT_TRUE(manager.pendingCompletions().isEmpty());

    manager.notifyTaskCompleted(QStringLiteral("d"));
    EXPECT_EQ(seen->last(), QStringLiteral("d"));
    // Gives the loop a turn before the printed failure is counted.
    wait(settle());
    EXPECT_EQ(linesContaining(QStringLiteral("seeding failed")), 1)
        << "the guard prints the handler's failure";
}

// Answers each fetch with the next scripted function, which may return a list or throw. A test
// must script at least as many answers as it makes fetches, because takeFirst needs a non-empty
// list.
class ScriptedServers : public IPlayerServersDatasource
{
public:
    QList<std::function<QList<PlayerServerModel>()>> answers;
    QCoro::Task<QList<PlayerServerModel>> fetchServers() override
    {
        auto next = answers.takeFirst();
        // The answer is produced after a suspension, so a scripted exception reaches the
        // repository through the awaited task, as a network failure would.
        co_await settle();
        co_return next();
    }
};

PlayerServerModel server(const char *id)
{
    PlayerServerModel model;
    model.id = QString::fromLatin1(id);
    model.isAvailable = model.isSelectable = true;
    return model;
}

TEST_F(NeighbourServices, ServerListNeverFailsItsCaller)
{
    auto datasource = std::make_shared<ScriptedServers>();
    // Used up in order: an empty list, then one server, then a failure.
    datasource->answers = {
        [] { return QList<PlayerServerModel> {}; },
        [] { return QList<PlayerServerModel> { server("s1") }; },
        []() -> QList<PlayerServerModel> { throw std::runtime_error("offline"); },
    };
    const QList<PlayerServerModel> builtIn = PlayerServerModel::builtIn();
    PlayerServersRepositoryIMPL repository(datasource, builtIn);
    ASSERT_EQ(builtIn.size(), 5);

    EXPECT_EQ(wait(repository.getServers()), builtIn) << "an empty answer gives the built-in list";
    // This answer becomes the remembered list, which the next call, the failing one, falls back to
    // instead of the five built-in servers.
    EXPECT_EQ(wait(repository.getServers()), QList<PlayerServerModel> { server("s1") });
    EXPECT_EQ(wait(repository.getServers()), QList<PlayerServerModel> { server("s1") })
        << "a failure answers the last list";
    EXPECT_EQ(repository.lastServers().size(), 1);
}

TEST_F(NeighbourServices, PlayerAndDownloadSettingsFallBackToTheirDefaults)
{
    PlayerPlaybackSettings player;
    EXPECT_EQ(player.quality(), EpisodeVideoQuality::p480);
    struct QualityCase
    {
        const char *stored;
        EpisodeVideoQuality expected;
    };
    // A stored name and a label with blanks around it are both understood; an unknown text such as
    // 8k falls back to p480.
    for (const QualityCase &c : { QualityCase { "p720", EpisodeVideoQuality::p720 },
             QualityCase { " 1080p ", EpisodeVideoQuality::p1080 },
             QualityCase { "8k", EpisodeVideoQuality::p480 } }) {
        HiveBoxes::playerLastQuality().put(BoxKey(0u), QString::fromLatin1(c.stored));
        EXPECT_EQ(player.quality(), c.expected) << c.stored;
    }
    // A label that cannot be read must leave the box alone, so the 8k from the last case above is
    // still there.
    player.setQualityFromLabel(QStringLiteral("nonsense"));
    EXPECT_EQ(HiveBoxes::playerLastQuality().get(BoxKey(0u)).toString(), QStringLiteral("8k"));
    // The label 720p is stored under the value's name, p720, not as it was given.
    player.setQualityFromLabel(QStringLiteral("720p"));
    EXPECT_EQ(HiveBoxes::playerLastQuality().get(BoxKey(0u)).toString(), QStringLiteral("p720"));

    // A blank id counts as no server, and blanks around a real id are cut off.
    player.setServer(QStringLiteral("   "));
    EXPECT_FALSE(player.serverId());
    player.setServer(QStringLiteral(" m2 "));
    EXPECT_EQ(player.serverId(), QStringLiteral("m2"));

    DownloadedPlaybackSettings downloaded;
    HiveBoxes::downloadedPlaybackMode().put(BoxKey(0u), QStringLiteral(" offline "));
    EXPECT_EQ(downloaded.mode(), DownloadedPlaybackMode::offline);
    // Blanks are forgiven but upper case is not: Offline is no known mode and reads as
    // askEveryTime.
    HiveBoxes::downloadedPlaybackMode().put(BoxKey(0u), QStringLiteral("Offline"));
    EXPECT_EQ(downloaded.mode(), DownloadedPlaybackMode::askEveryTime);

    DownloadMethodSettings method;
    method.setMode(DownloadMethodMode::external);
    EXPECT_EQ(method.mode(), DownloadMethodMode::external);

    DownloadSettings settings;
    // Loading tasks earlier in the run took ids; the allocator starts afresh from an empty box.
    HiveBoxes::downloadNotificationId().clear();
    // Numbering starts at 4200, and the box holds the id to be handed out next.
    EXPECT_EQ(wait(settings.allocateNotificationId()), 4200);
    EXPECT_EQ(wait(settings.allocateNotificationId()), 4201);
    // 2147483646 is still handed out, one below the largest 32-bit signed integer; after it the
    // numbering goes back to 4200 instead of running past the range.
    HiveBoxes::downloadNotificationId().put(BoxKey(0u), qint64(2147483646));
    EXPECT_EQ(wait(settings.allocateNotificationId()), 2147483646);
    EXPECT_EQ(wait(settings.allocateNotificationId()), 4200);
    // No sort of the anime list's own has been set at this point, so the shared one shows through
    // until setAnimeListSort stores another.
    HiveBoxes::downloadListSort().put(BoxKey(0u), QStringLiteral("byName"));
    EXPECT_EQ(settings.animeListSort(), DownloadListSortMode::byName)
        << "the shared sort is the fallback";
    wait(settings.setAnimeListSort(DownloadListSortMode::status));
    EXPECT_EQ(settings.animeListSort(), DownloadListSortMode::status);

    // Has to come last, as the box reads above need open boxes. The stored quality is p720 by now,
    // so getting p480 shows that the failed read was answered with the default.
    BoxStore::instance().closeAll();
    EXPECT_EQ(player.quality(), EpisodeVideoQuality::p480) << "an unreadable box gives the default";
    EXPECT_EQ(linesContaining(QStringLiteral("Read last player quality failed:")), 1);
}

TEST_F(NeighbourServices, WatchProgressOutboxMergesAndReadsTolerantly)
{
    WatchProgressOutbox outbox;
    // The arguments are the episode, the position, the user and the seconds watched since the last
    // report. Seconds add up while the position is replaced: 20 + 45 gives 65, and 100 becomes
    // 130.
    wait(outbox.merge(QStringLiteral("ep2"), 100, 7, 20));
    const auto merged = wait(outbox.merge(QStringLiteral("ep2"), 130, 7, 45));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->watchDeltaSeconds, 65);
    EXPECT_EQ(merged->positionSeconds, 130);
    // Pins the stored text down to the order of its members, so a change of the format shows here.
    EXPECT_EQ(HiveBoxes::watchProgressOutbox().get(BoxKey(QStringLiteral("ep2"))).toString(),
        QStringLiteral(
            R"({"userId":7,"episodeId":"ep2","watchDeltaSeconds":65,"positionSeconds":130})"));
    // The two numbers are treated differently: the delta of -10 is ignored and leaves 65, while
    // the position of -5 is raised to 0.
    const auto negative = wait(outbox.merge(QStringLiteral("ep2"), -5, 7, -10));
    EXPECT_EQ(negative->watchDeltaSeconds, 65) << "a negative delta adds nothing";
    EXPECT_EQ(negative->positionSeconds, 0);

    Box &box = HiveBoxes::watchProgressOutbox();
    // A fractional number is cut to 3 and the absent members read as an empty text and zeros, so
    // this is still a record.
    box.put(BoxKey(QStringLiteral("ep1")), QStringLiteral(R"({"userId":3.9})"));
    box.put(BoxKey(QStringLiteral("ep3")), QStringLiteral(R"({"episodeId":5})"));
    box.put(BoxKey(QStringLiteral("ep4")), QStringLiteral("not json"));
    const auto onlyUser = outbox.get(QStringLiteral("ep1"));
    ASSERT_TRUE(onlyUser);
    EXPECT_EQ(*onlyUser, (PendingWatchProgress { 3, QString(), 0, 0 }));

    // Four entries are stored and two survive. They come back by key, ep1 before ep2, although ep2
    // was written first.
    const QList<PendingWatchProgress> all = outbox.values();
    ASSERT_EQ(all.size(), 2) << "a wrongly typed member and a non-JSON text are no records";
    EXPECT_EQ(all[0].userId, 3);
    EXPECT_EQ(all[1].episodeId, QStringLiteral("ep2"));
    // One line is printed although two entries were dropped.
    EXPECT_EQ(linesContaining(QStringLiteral("Read watch-progress outbox failed:")), 1);

    wait(outbox.clear());
    EXPECT_TRUE(outbox.values().isEmpty());
}

// A damaged outbox may hold any number: huge counts read as the nearest end of the range, never
// as a wrapped negative, and merging more seconds into the largest count keeps it there.
TEST_F(NeighbourServices, WatchProgressOutboxHoldsHugeCountsAtTheEndsOfTheRange)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    // 9223372036854775808 is one above the largest value and 18446744073709551615 is far above it,
    // so both read as the largest. -9.3e18 lies just below the smallest, about -9.22e18. The third
    // case holds the exact ends, which must come through unchanged, and 4.5 is cut to 4.
    const struct
    {
        const char *stored;
        qint64 delta;
        qint64 position;
    } cases[] = {
        { R"({"watchDeltaSeconds":1e300,"positionSeconds":-1e300})", largest, smallest },
        { R"({"watchDeltaSeconds":9223372036854775808,"positionSeconds":18446744073709551615})",
            largest, largest },
        { R"({"watchDeltaSeconds":9223372036854775807,"positionSeconds":-9223372036854775808})",
            largest, smallest },
        { R"({"watchDeltaSeconds":-9.3e18,"positionSeconds":4.5})", smallest, 4 },
    };
    WatchProgressOutbox outbox;
    Box &box = HiveBoxes::watchProgressOutbox();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        box.put(BoxKey(QStringLiteral("ep1")), QString::fromLatin1(c.stored));
        const auto read = outbox.get(QStringLiteral("ep1"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->watchDeltaSeconds, c.delta);
        EXPECT_EQ(read->positionSeconds, c.position);
    }

    box.put(BoxKey(QStringLiteral("ep1")), QStringLiteral(R"({"watchDeltaSeconds":1e300})"));
    // Adding 60 to a delta already at the largest value would overflow a signed integer; the sum
    // has to stop at the end instead.
    const auto merged = wait(outbox.merge(QStringLiteral("ep1"), 30, 0, 60));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->watchDeltaSeconds, largest);
    // What merge returns must equal what a later read finds in the box.
    EXPECT_EQ(outbox.get(QStringLiteral("ep1")), merged);
}

TEST(PaymentResultDetails, FirstUsableMemberOfEachField)
{
    // Several names can fill one field, and an unusable value passes the turn to the next name:
    // order is -1, so order_id gives 77 without its blanks, and the empty price gives way to
    // final_price.
    const QMap<QString, QString> query {
        { "status", "success" },
        { "order", "-1" },
        { "order_id", " 77 " },
        { "price", "" },
        { "final_price", "1200" },
        { "authority", "A9" },
        { "plan_name", "gold" },
        { "expires_at", "2026-01-01" },
    };
    const PaymentResultDetails details = PaymentResultDetails::fromQueryParameters(query);
    EXPECT_EQ(details.status, PaymentStatus::paid);
    EXPECT_EQ(details.order, QStringLiteral("77"));
    EXPECT_EQ(details.amount, QStringLiteral("1200"));
    // Nothing in the query names a currency, so the field stays unset instead of getting a
    // default.
    EXPECT_FALSE(details.currency);
    EXPECT_EQ(details.trackingCode, QStringLiteral("A9"));
    EXPECT_EQ(details.plan, QStringLiteral("gold"));
    EXPECT_EQ(details.premiumUntil, QStringLiteral("2026-01-01"));

    struct StatusCase
    {
        std::optional<QString> text;
        PaymentStatus status;
    };
    // The match is exact: a capital letter or a leading blank is enough to make paid read as
    // failed, and so does a missing text.
    for (const StatusCase &c : { StatusCase { "created", PaymentStatus::created },
             StatusCase { "pending", PaymentStatus::pending },
             StatusCase { "paid", PaymentStatus::paid },
             StatusCase { "canceled", PaymentStatus::canceled },
             StatusCase { "Paid", PaymentStatus::failed },
             StatusCase { " paid", PaymentStatus::failed },
             StatusCase { "unknown", PaymentStatus::failed },
             StatusCase { std::nullopt, PaymentStatus::failed } })
        EXPECT_EQ(PaymentStatusParser::fromString(c.text), c.status)
            << c.text.value_or("none").toStdString();
}

} // namespace
