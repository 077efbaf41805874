/*
 * Brings up the dependency container stage by stage and checks what its last stage, initBloc, sets
 * going. A finished download and an unsent progress record are put in place before that stage, and
 * both must then reach the fake service in a fixed order. The local boxes are checked afterwards,
 * along with which registrations share one instance.
 */
#include "core/di/injection.h"
#include "features/player/data/watch_progress/download_watch_progress_seeder.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "progress_fixture.h"
#include "share/download_manager/download_manager.h"

using namespace zuvo;
using zuvo::test::wait;

namespace {

class ClosingPass : public test::ProgressFixture
{
protected:
    void SetUp() override
    {
        ProgressFixture::SetUp();
        ASSERT_TRUE(configDir.isValid());
        // Set before any test body runs, so the container's set-up already sees the temporary
        // directory.
        qputenv("ZUVO_CONFIG_DIR", configDir.path().toUtf8());
    }

    void TearDown() override
    {
        // A test that stopped early may not have registered the manager. The logout runs while the
        // directory setting still holds.
        if (sl().isRegistered<IAuthManager>())
            wait(sl().get<IAuthManager>()->logout());
        qunsetenv("ZUVO_CONFIG_DIR");
        ProgressFixture::TearDown();
    }

    QTemporaryDir configDir;
};

TEST_F(ClosingPass, InstallsTheSeederAndReplaysAnEarlierCompletionIntoAZeroReport)
{
    wait(di::init(&sl()));
    wait(di::initDatasource(&sl()));
    wait(di::initRepository(&sl()));
    auto manager = std::dynamic_pointer_cast<DownloadManagerIMPL>(sl().get<IDownloadManager>());
    ASSERT_NE(manager, nullptr);
    // No handler is installed yet, so the manager keeps this completion pending until initBloc
    // provides one.
    manager->notifyTaskCompleted(QStringLiteral("ep9"));
    // The access token saved here is the one expected in the Authorization header below.
    wait(sl().get<IAuthManager>()->saveAuth(LoginModel { QStringLiteral("Welcome"), std::nullopt,
        QStringLiteral("acc-1"), QStringLiteral("ref-1") }));
    HiveBoxes::watchProgressOutbox().put(BoxKey(QStringLiteral("ep1")), record(0, "ep1", 10, 100));

    wait(di::initBloc(&sl()));
    EXPECT_EQ(linesContaining(QStringLiteral("=============di")), 0)
        << test::capturedMessages().join('\n').toStdString();
    EXPECT_TRUE(manager->pendingCompletions().isEmpty()) << "the handler took the completion";

    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->received.size() == 2; }, 30000))
        << progress->receivedEpisodes().join(',').toStdString();
    // The seeding was started first, so the lock gives it the first turn.
    EXPECT_EQ(progress->receivedEpisodes(), (QStringList { "ep9", "ep1" }));
    EXPECT_EQ(progress->received.first().body,
        (QJsonObject { { "watch_delta_seconds", 0 }, { "position_seconds", 0 } }));
    EXPECT_EQ(progress->received.first().authorization, QByteArray("Bearer acc-1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return HiveBoxes::downloadWatchProgressSeeded().get(BoxKey(QStringLiteral("ep9")))
                == QVariant(true);
        },
        30000));
    EXPECT_TRUE(
        QTest::qWaitFor([] { return HiveBoxes::watchProgressOutbox().keys().isEmpty(); }, 30000))
        << "the start-up flush delivered the earlier run's record";

    EXPECT_EQ(sl().get<WatchProgressSync>(), sl().get<WatchProgressSync>());
    EXPECT_EQ(sl().get<DownloadWatchProgressSeeder>(), sl().get<DownloadWatchProgressSeeder>());
    EXPECT_EQ(sl().kindOf<IEpisodeRepository>(), ServiceLocator::Kind::factory);
    // Both results are alive during the comparison, so different pointers do mean two objects.
    EXPECT_NE(sl().get<IEpisodeDatasource>(), sl().get<IEpisodeDatasource>());
}

} // namespace
