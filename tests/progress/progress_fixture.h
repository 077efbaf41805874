#pragma once
// The program's boxes in a temporary folder, the fake service on loopback with its progress
// route, an API client reaching it, and a session whose sign-in state the test sets.
#include "constants/app_constant.h"
#include "core/db/hive_boxes.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/session/auth_manager.h"
#include "core_di/di_fixture.h"
#include "core/model/user_response_model.h"
#include "core/utils/clock.h"
#include "features/episodes/data/datasource/episode_datasource.h"
#include "features/episodes/data/repository/episode_repository.h"
#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/progress_routes.h"

#include <QJsonDocument>
#include <QTest>

// Reports read as JSON in failure messages.
inline void PrintTo(const QJsonObject &object, std::ostream *out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

namespace zuvo::test {

class ScriptedSession : public IAuthManager
{
public:
    std::optional<QString> token;

    void setSignedIn(bool signedIn, std::optional<QString> accessToken = std::nullopt)
    {
        token = signedIn ? std::move(accessToken) : std::nullopt;
        m_signedIn = signedIn;
        m_notifier.setValue(signedIn);
    }

    // The service refused the session: signed out without the user's Log Out.
    void endByService()
    {
        token.reset();
        m_signedIn = false;
        m_notifier.setSignedOut(false);
    }

    QCoro::Task<bool> hasLogin() override { co_return m_signedIn; }
    QCoro::Task<std::optional<LoginModel>> getUserAuth() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getAccessToken() override
    {
        co_return std::optional<QString>(token);
    }
    QCoro::Task<std::optional<QString>> getRefreshToken() override { co_return std::nullopt; }
    QCoro::Task<void> saveAuth(LoginModel) override { co_return; }
    QCoro::Task<bool> logout() override { co_return true; }
    LoginNotifier *loginNotifier() override { return &m_notifier; }

private:
    bool m_signedIn = false;
    LoginNotifier m_notifier;
};

class ProgressFixture : public BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        // The boxes outlive a test: no user or record of an earlier one.
        HiveBoxes::userInformation().clear();
        HiveBoxes::watchProgressOutbox().clear();
        ASSERT_TRUE(service.start());
        setServiceOriginOverride(service.origin());
        progress = fake::registerProgressRoutes(service);
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        options.connectTimeout = options.sendTimeout = options.receiveTimeout
            = std::chrono::seconds(5);
        client = std::make_shared<HttpClient>(options);
        session = std::make_shared<ScriptedSession>();
    }

    void TearDown() override
    {
        setServiceOriginOverride(std::nullopt);
        BoxesFixture::TearDown();
    }

    std::shared_ptr<IEpisodeRepository> repository()
    {
        return std::make_shared<EpisodeRepositoryIMPL>(
            std::make_shared<EpisodeDatasourceIMPL>(client, session));
    }

    static QString outboxText(const QString &episodeId)
    {
        return HiveBoxes::watchProgressOutbox().get(BoxKey(episodeId)).toString();
    }

    static void storeUser(qint64 id)
    {
        UserModel user;
        user.id = id;
        HiveBoxes::userInformation().put(BoxKey(0u), QVariant::fromValue(user));
    }

    QList<QJsonObject> bodies() const
    {
        QList<QJsonObject> out;
        for (const auto &report : progress->received)
            out << report.body;
        return out;
    }

    static QJsonObject body(qint64 delta, qint64 position)
    {
        return QJsonObject { { "watch_delta_seconds", delta }, { "position_seconds", position } };
    }

    static QString record(qint64 userId, const char *episodeId, qint64 delta, qint64 position)
    {
        return QStringLiteral(
            R"({"userId":%1,"episodeId":"%2","watchDeltaSeconds":%3,"positionSeconds":%4})")
            .arg(userId)
            .arg(QString::fromLatin1(episodeId))
            .arg(delta)
            .arg(position);
    }

    fake::FakeService service;
    std::shared_ptr<fake::ProgressFakeState> progress;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<ScriptedSession> session;
};

// A signed-in user 42 with the progress sync over the fake service and trackers on a manual clock.
class TrackingFixture : public ProgressFixture
{
protected:
    void SetUp() override
    {
        ProgressFixture::SetUp();
        session->setSignedIn(true, QStringLiteral("tok"));
        storeUser(42);
        sync = std::make_shared<WatchProgressSync>(repository(), session);
        clock = std::make_shared<ManualClock>();
    }

    // Plays on for `seconds`, the position along, letting every report started on the way arrive.
    void play(EpisodeWatchProgressTracker &tracker, int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            tracker.position += std::chrono::seconds(1);
            clock->advance(std::chrono::seconds(1));
            // A full minute is on its way: let it arrive before counting on.
            if (tracker.pendingSeconds() >= EpisodeWatchProgressTracker::kChunkSeconds) {
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        return tracker.pendingSeconds()
                            < EpisodeWatchProgressTracker::kChunkSeconds;
                    },
                    30000));
            }
        }
    }

    std::shared_ptr<WatchProgressSync> sync;
    std::shared_ptr<ManualClock> clock;
};

} // namespace zuvo::test
