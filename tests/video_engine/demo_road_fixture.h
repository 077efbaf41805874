/*
 * Lets a test drive the whole application inside its own process. SetUp empties the process-wide
 * stores and points them at a temporary directory and a fake service; start() then runs the
 * start-up against these, and TearDown undoes it in turn. Signing in and opening the episode list
 * need the services that start() registers, so they come after it. Waiting goes through
 * demoRoadWait, which keeps the event loop turning while it polls.
 */
#pragma once
// The local demo in one process: the real start-up and service registry against the fake
// service with every sample route and the generated clip on its mirrors, signed in as the demo
// account when a test asks.
#include "build_config.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/di/service_locator.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/session/auth_manager.h"
#include "engine/channels.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/episodes/episodes_screen.h"
#include "features/player/bloc/playback_module_loader.h"
#include "my_app.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "startup.h"
#include "support/fake_service/clip_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/wait.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

extern "C" zuvo::IPlaybackModule *zuvo_playback_module();

namespace zuvo {

// The condition is tested before the deadline, so one that already holds succeeds even with a zero
// timeout. Each round runs the event loop for 10 ms; a blocking sleep would stall the very work
// waited for.
inline bool demoRoadWait(const std::function<bool()> &condition, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Answers true to whatever window call arrives. The parameters are taken by value because a
// coroutine may outlive its caller's arguments.
inline QCoro::Task<QVariant> demoRoadWindowCall(QString, QVariant)
{
    co_return QVariant(true);
}

// Null both when there is no page and when the page shows another screen, so the result can serve
// directly as a wait condition.
template <typename Screen> Screen *demoRoadScreen(AppRouter *router)
{
    RoutePage *page = router->currentPage();
    return page ? qobject_cast<Screen *>(page->screen()) : nullptr;
}

class DemoRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_support.isValid());
        qputenv("ZUVO_APP_SUPPORT_DIR", m_support.path().toUtf8());
        // The box store and the registry are singletons that outlive a test, so whatever an
        // earlier one left in them is cleared first.
        BoxStore::instance().closeAll();
        sl().reset();
        fake::registerAllRoutes(m_service);
        ASSERT_TRUE(fake::registerMediaClip(m_service, QStringLiteral(ZUVO_TEST_CLIP)));
        ASSERT_TRUE(m_service.start());
        // The origin is asked of the running service, and must be overridden before start() builds
        // anything that connects.
        setServiceOriginOverride(m_service.origin());
        Messenger::instance().setMethodHandler(
            QStringLiteral("window_manager"), [](QString method, QVariant args) {
                return demoRoadWindowCall(std::move(method), std::move(args));
            });
    }
    void TearDown() override
    {
        // The widgets go first, while the boxes and services they may use still exist.
        m_root.reset();
        Messenger::instance().setMethodHandler(QStringLiteral("window_manager"), nullptr);
        BoxStore::instance().closeAll();
        sl().reset();
        setServiceOriginOverride(std::nullopt);
        qunsetenv("ZUVO_APP_SUPPORT_DIR");
    }

    MyApp *start()
    {
        StartupSteps steps = defaultStartupSteps(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
        // Two steps are replaced: the playback module is the one linked into the test, and the
        // desktop window is left unconfigured.
        steps.initPlaybackEngine = []() -> QCoro::Task<void> {
            PlaybackModuleLoader::instance().install(zuvo_playback_module());
            co_return;
        };
        steps.configureDesktopWindow = []() -> QCoro::Task<void> { co_return; };
        m_root.reset(test::wait(runStartup(std::move(steps))));
        return m_root.get();
    }

    // The demo account through the service's own sign-in answer.
    void signInAsDemo()
    {
        RequestOptions options;
        const HttpResponse answer
            = test::wait(sl().get<HttpClient>()->post(QStringLiteral("auth/login"),
                QVariant(QVariantMap { { QStringLiteral("identifier"), QStringLiteral("demo") },
                    { QStringLiteral("password"), QStringLiteral("Demo1234!") } }),
                options));
        const QJsonObject tokens = QJsonDocument::fromJson(answer.rawBody).object();
        // A failed assertion leaves only this helper, before an empty token is saved.
        ASSERT_FALSE(tokens.value("access").toString().isEmpty());
        test::wait(sl().get<IAuthManager>()->saveAuth(LoginModel { QStringLiteral("Welcome"),
            std::nullopt, tokens.value("access").toString(), tokens.value("refresh").toString() }));
        // The premium flag is written straight into its box; the sign-in answer is not consulted
        // for it.
        HiveBoxes::premiumStatus().put(BoxKey(0u), true);
    }

    // The sample title's episode list, as its detail page's Watch Now opens it; null when it does
    // not come.
    EpisodesScreen *openEpisodes(AppRouter *router)
    {
        test::wait(router->pushNamed(QStringLiteral("animeDetail"), {}, { { "id", "a1" } }));
        AnimeDetailScreen *detail = nullptr;
        // The screen is looked up anew in each round, since the current page can change while
        // waiting.
        if (!demoRoadWait([&] {
                detail = demoRoadScreen<AnimeDetailScreen>(router);
                return detail && detail->body() == AnimeDetailScreen::Body::loaded;
            }))
            return nullptr;
        auto *watchNow = detail->findChild<QWidget *>(QStringLiteral("watchNow"));
        if (!watchNow)
            return nullptr;
        // By keyboard: the page's drag-to-scroll gesture re-delivers a delayed press to whatever
        // window is at its screen position, which on the X server the parallel tests share can be
        // another test's window.
        QTest::keyClick(watchNow, Qt::Key_Return);
        EpisodesScreen *list = nullptr;
        // The wait's result is dropped on purpose: after a timeout the row count is tested again
        // below, and anything but 11 rows gives null.
        demoRoadWait([&] {
            list = demoRoadScreen<EpisodesScreen>(router);
            return list && list->body() == list->list() && list->rows().size() == 11;
        });
        return list && list->rows().size() == 11 ? list : nullptr;
    }

    // Returns copies in the order of the service's log, so requests arriving later do not change
    // the result.
    QList<fake::FakeRequest> requestsUnder(const QString &prefix) const
    {
        QList<fake::FakeRequest> out;
        for (const fake::FakeRequest &request : m_service.requests())
            if (request.path.startsWith(prefix))
                out << request;
        return out;
    }

    // Members are destroyed in reverse order, so a root still held goes before the service and the
    // directory. A test that hands the root to a window releases it here first, and TearDown then
    // resets a null pointer.
    QTemporaryDir m_support;
    fake::FakeService m_service;
    std::unique_ptr<MyApp> m_root;
};

} // namespace zuvo
