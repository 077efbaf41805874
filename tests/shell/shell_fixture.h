/*
 * Connects a real client, session manager, router and splash logic to an in-process service, so
 * that shell and splash tests run whole flows without a network or real splash timers. SetUp
 * starts the service, builds the shared objects, fills the registry and then installs the ticker
 * and launcher hooks. openApp builds a root view and navigates to the splash, whose timers land in
 * `tickers` for the test to fire. TearDown removes the view first and then undoes the process-wide
 * settings, since several of them point back to the fixture.
 */
#pragma once
// The boxes in a temporary folder, the fake service with its version and session routes, a real
// session manager with the profile-completion gate, the registry entries the splash and the
// shell ask for, a fake URL launcher, and a root view with the real route table.
#include "constants/app_constant.h"
#include "core/auth/profile_completion_gate.h"
#include "core/db/hive_boxes.h"
#include "core/extension/url_actions.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/security/credential_store.h"
#include "core/security/data_protection.h"
#include "core/session/auth_manager.h"
#include "core/widgets/zuvo_assets.h"
#include "core_di/di_fixture.h"
#include "engine/channels.h"
#include "features/splash/bloc/splash_bloc.h"
#include "features/splash/data/datasource/splash_datasource.h"
#include "features/splash/data/repository/splash_repository.h"
#include "features/splash/splash_ticker.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/route_page.h"
#include "share/account/data/datasource/profile_datasource.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/platform_service/platform_service.h"
#include "style/theme_controller.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/version_routes.h"

#include <QTest>
#include <QVBoxLayout>

namespace zuvo::test {

// A splash timer the test fires by hand; its state outlives it, emptied when it goes.
struct TickerState
{
    std::chrono::milliseconds interval { 0 };
    std::function<void()> callback;
    bool active = false;

    // Does nothing once the ticker is stopped or destroyed, so a late call from a test is
    // harmless.
    void fire()
    {
        if (active && callback) {
            // The callback may destroy its own ticker, whose destructor empties `callback`.
            // Running a copy keeps the function alive until it returns.
            const auto copy = callback;
            copy();
        }
    }
};

// start only records the interval and the callback; no time passes until the test calls fire on
// the shared state.
class ManualTicker : public SplashTicker
{
public:
    explicit ManualTicker(std::shared_ptr<TickerState> state)
        : m_state(std::move(state))
    { }
    // The fixture keeps the state after the splash is gone. Emptying it drops whatever the
    // callback captured and takes the ticker out of countdownTicker's search.
    ~ManualTicker() override
    {
        m_state->active = false;
        m_state->callback = nullptr;
    }
    void start(std::chrono::milliseconds interval, std::function<void()> onTick) override
    {
        m_state->interval = interval;
        m_state->callback = std::move(onTick);
        m_state->active = true;
    }
    // The callback is kept; the cleared flag alone is what makes fire do nothing.
    void stop() override { m_state->active = false; }
    bool isActive() const override { return m_state->active; }

private:
    std::shared_ptr<TickerState> m_state;
};

class ShellFixture : public BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        ASSERT_TRUE(m_config.isValid());
        qputenv("ZUVO_CONFIG_DIR", m_config.path().toUtf8());
        setAssetBundleRoot(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
        // These stored values steer the language, the update sheet and the greeting, so each test
        // starts without them. The base SetUp has to run before the boxes are touched.
        for (Box *box : { &HiveBoxes::language(), &HiveBoxes::dismissedFlexibleUpdateVersion(),
                 &HiveBoxes::birthdayGreetingYear(), &HiveBoxes::userInformation() })
            box->clear();
        ASSERT_TRUE(service.start());
        setServiceOriginOverride(service.origin());
        version = fake::registerVersionRoutes(service);
        session = fake::registerSessionRoutes(service);

        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        // requestTimeout is read here once. A derived fixture that wants another value must set it
        // before it calls this SetUp.
        options.connectTimeout = options.sendTimeout = options.receiveTimeout = requestTimeout;
        client = std::make_shared<HttpClient>(options);
        gate = std::make_shared<ProfileCompletionGate>();
        credentials = std::make_shared<CredentialStore>(
            m_config.filePath(QStringLiteral("credentials.dat")), createDataProtection());
        // The cache service answers null and no box store is passed, so this session manager works
        // with the credentials and the gate only.
        auth = std::make_shared<AuthManagerIMPL>(credentials,
            AuthManagerIMPL::Services { [g = gate] { return g; }, [] { return nullptr; } });

        ServiceLocator *locator = &sl();
        locator->registerSingleton<IPlatformService>(createPlatformService());
        // This is the version the splash sends in its check, and the one the tests look for in the
        // request body.
        locator->registerSingleton<AppVersionInfo>(std::make_shared<AppVersionInfo>(
            AppVersionInfo { QStringLiteral("1.0.0"), QStringLiteral("1") }));
        locator->registerSingleton<IAuthManager>(auth);
        locator->registerSingleton<ProfileCompletionGate>(gate);
        locator->registerSingleton<HttpClient>(client);
        locator->registerFactory<ISplashDatasource>(
            [c = client] { return std::make_shared<SplashDatasourceIMPL>(c, CacheOptions {}); });
        // The dependency is looked up when the factory is called, not when it is registered, so it
        // comes from whatever the registry holds at that time.
        locator->registerFactory<ISplashRepository>([locator] {
            return std::make_shared<SplashRepositoryIMPL>(locator->get<ISplashDatasource>());
        });
        locator->registerFactory<IProfileRepository>([c = client, a = auth] {
            return std::make_shared<IProfileRepositoryIMPL>(
                std::make_shared<ProfileDatasourceIMPL>(c, a));
        });
        locator->registerFactory<SplashBloc>([locator] {
            return std::make_shared<SplashBloc>(*locator->get<AppVersionInfo>(),
                locator->get<ISplashRepository>(), locator->get<IPlatformService>());
        });

        // Every ticker adds a new state at the end of the list, and old ones stay there. Searches
        // through `tickers` must therefore look at `active`. The lambda captures the fixture,
        // which is why TearDown puts the Qt factory back.
        splashTickerFactory() = [this]() -> std::unique_ptr<SplashTicker> {
            tickers.push_back(std::make_shared<TickerState>());
            return std::make_unique<ManualTicker>(tickers.back());
        };
        launcherAnswer = true;
        Messenger::instance().setMethodHandler(
            UrlActions::channel, [this](QString method, QVariant arguments) {
                // The coroutine is a static function whose arguments live in its own frame. A
                // coroutine lambda would instead depend on its closure still existing when it
                // resumes.
                return answerLauncher(std::move(method), std::move(arguments), this);
            });
    }

    void TearDown() override
    {
        // The view goes first, while the registry, the service and the session objects that its
        // pages use still exist.
        delete host;
        host = nullptr;
        // Pages deleted later release their holders before the registry goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        splashTickerFactory() = makeQtSplashTicker;
        Messenger::instance().setMethodHandler(UrlActions::channel, MethodHandler());
        setServiceOriginOverride(std::nullopt);
        qunsetenv("ZUVO_CONFIG_DIR");
        // Comes last because it takes down what the base SetUp prepared, and the steps above may
        // still need it.
        BoxesFixture::TearDown();
    }

    static QCoro::Task<QVariant> answerLauncher(
        QString method, QVariant arguments, ShellFixture *self)
    {
        // The call is noted before the failure is thrown, so `launched` also contains attempts
        // that failed. An entry is the method, a space and the argument.
        self->launched << method + QLatin1Char(' ') + arguments.toString();
        if (self->launcherThrows)
            throw ChannelError(
                QString::fromLatin1("launch_failed"), QString::fromLatin1("no browser"));
        co_return QVariant(self->launcherAnswer);
    }

    // A shown root view in the language and theme, with the real route table and its pages
    // built by `builders`, at no location yet.
    AppRouter *showRootView(const QString &language, bool dark, QSize size,
        const QHash<QString, AppRouter::Builder> &builders = AppRouters::builders())
    {
        // The earlier pointer is overwritten without a delete. A test that opens a second root
        // view must delete `host` itself first.
        host = new QWidget;
        host->resize(size);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new AppNavigator(host);
        layout->addWidget(navigator);
        ThemeController::install(host)->set(dark, language);
        // The observers are attached before any navigation, so they get to see the first page as
        // well.
        navigator->addObserver(&AppRouters::myRouteObserver());
        navigator->addObserver(&AppRouters::routeObserver());
        auto *router = new AppRouter(
            RouteTable(AppRouters::routes()), builders, AppRouters::guard(), navigator, navigator);
        // Login changes and gate changes are joined into one signal, so either of them can make
        // the router look at its current location again.
        auto *refresh = new RouterRefresh(router);
        refresh->listenTo(auth->loginNotifier());
        refresh->listenTo(gate.get());
        router->setRefreshSignal(refresh);
        host->show();
        return router;
    }

    // A root view in the language, with the real route table, opened at "/".
    AppRouter *openApp(const QString &language = QStringLiteral("fa"), QSize size = { 1200, 800 })
    {
        // The language applies to the interface only. The one sent with the version check comes
        // from the language box, which this call leaves alone.
        AppRouter *router = showRootView(language, true, size);
        navigationsAway = 0;
        // Connected before the first navigation, so that no move away from the splash is missed.
        // Moves to "/" itself are not counted.
        QObject::connect(router, &AppRouter::navigated, router, [this](const QString &location) {
            if (location != QLatin1String("/"))
                ++navigationsAway;
        });
        wait(router->go(QStringLiteral("/")));
        return router;
    }

    void signIn()
    {
        // The pair comes from the fake service, so it recognises the tokens later. Waiting for
        // saveAuth means they are stored when this returns.
        const auto [access, refresh] = session->issue();
        wait(auth->saveAuth(
            LoginModel { QStringLiteral("Welcome"), std::nullopt, access, refresh }));
    }

    template <typename Screen> static Screen *screenOf(AppRouter *router)
    {
        // Null means either that no page is shown or that the page on top has another type, which
        // lets tests use it as a wait condition.
        RoutePage *page = router->currentPage();
        return page ? qobject_cast<Screen *>(page->screen()) : nullptr;
    }

    // The running one-second countdown, or null.
    TickerState *countdownTicker() const
    {
        // The interval tells the countdown from the slideshow, which ticks every 300 ms. The
        // pointer stays usable after the countdown ends because `tickers` shares ownership of the
        // state.
        for (const auto &ticker : tickers)
            if (ticker->active && ticker->interval == std::chrono::milliseconds(1000))
                return ticker.get();
        return nullptr;
    }

    // Generous: a loaded machine may hold an answer of the in-process service for seconds.
    std::chrono::milliseconds requestTimeout { 20000 };
    QTemporaryDir m_config;
    fake::FakeService service;
    std::shared_ptr<fake::VersionFakeState> version;
    std::shared_ptr<fake::SessionFakeState> session;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<ProfileCompletionGate> gate;
    std::shared_ptr<CredentialStore> credentials;
    std::shared_ptr<AuthManagerIMPL> auth;
    std::vector<std::shared_ptr<TickerState>> tickers;
    QWidget *host = nullptr;
    // Navigations of the root view's router to somewhere other than the splash.
    int navigationsAway = 0;
    QStringList launched;
    bool launcherAnswer = true;
    bool launcherThrows = false;
};

} // namespace zuvo::test
