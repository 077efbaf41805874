/*
 * Declares the program's route tree, maps each route name to the function that builds its screen,
 * and wires both into a navigator and router. Names tie the parts together: a definition in
 * routes() finds its screen through the builder stored under the same name. Builders take
 * route-owned holders from the page's RouteScope and shared ones from the service registry, which
 * they ask when a page is built. createRouter() attaches observers, guard, refresh signal and the
 * push handler before it starts the first navigation. The observers, the remembered extras and the
 * route models are function-local statics, so every navigator and rebuild shares them.
 */
#include "routers/app_routers.h"

#include "core/widgets/navigation_hook.h"
#include "core/widgets/zuvo_feedback_states.h"

#include "core/auth/profile_completion_gate.h"
#include "core/db/settings_readers.h"
#include "core/desktop/file_picker.h"
#include "core/desktop/platform_services.h"
#include "core/desktop/share.h"
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "features/airing_schedule/airing_schedule_screen.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/checkout_payment/checkout_payment_screen.h"
#include "features/download/bloc/download_bloc.h"
#include "features/download/download_screen.h"
#include "features/download/local/download_local_anime_detail_screen.h"
#include "features/download/local/download_local_screen.h"
#include "features/episodes/episodes_screen.h"
#include "features/home_section_list/home_section_list_screen.h"
#include "features/login/bloc/login_bloc.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/payment/presentation/cubit/payment_cubit.h"
#include "features/payment/presentation/pages/payment_page.h"
#include "features/player/zuvo_player_entry.h"
#include "features/profile/profile_details_screen.h"
#include "features/profile_completion/profile_completion_screen.h"
#include "features/search/genre_search_screen.h"
#include "features/settings/settings_screen.h"
#include "features/splash/force_update_screen.h"
#include "features/splash/splash_screen.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/support_gate_screen.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "features/tickets/create_ticket_screen.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/tickets_list_screen.h"
#include "routers/route_page.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/playback/data/repository/player_servers_repository.h"

#include <QLabel>

namespace zuvo {

// The page is held by a QPointer and drops out of the notifications by itself once destroyed. The
// subscriber is a plain pointer that this list doesn't own, so it must be unsubscribed before it
// dies while its page lives on. Subscribing twice adds two entries and so two calls per event.
void RouteAwareObserver::subscribe(QWidget *page, Subscriber *subscriber)
{
    m_subscribers.append({ QPointer<QWidget>(page), subscriber });
}

// Removes every entry of this subscriber, whichever pages they were made for; an unknown
// subscriber changes nothing.
void RouteAwareObserver::unsubscribe(Subscriber *subscriber)
{
    m_subscribers.removeIf([subscriber](const auto &entry) { return entry.second == subscriber; });
}

// The page told is the one being covered, which is why entries are compared with the previous page
// and not the new one. The test for null comes first because a destroyed page's cleared pointer
// would otherwise equal a null previous page, as on a first push.
void RouteAwareObserver::didPush(QWidget *page, QWidget *previous)
{
    Q_UNUSED(page)
    for (const auto &[subscribed, subscriber] : std::as_const(m_subscribers))
        if (subscribed && subscribed == previous)
            subscriber->didPushNext();
}

// Here the previous page is the one that comes back into view, so its subscribers learn that they
// are shown again. The popped page's own subscribers hear nothing.
void RouteAwareObserver::didPop(QWidget *page, QWidget *previous)
{
    Q_UNUSED(page)
    for (const auto &[subscribed, subscriber] : std::as_const(m_subscribers))
        if (subscribed && subscribed == previous)
            subscriber->didPopNext();
}

// Each model is built at the first call and then kept, so the returned reference stays valid and
// callers may hold it. The variadic part lets a route give its name alone or a name with a full
// path.
#define ZUVO_ROUTE_MODEL(function, ...)                                                            \
    const RouteModel &AppRouters::function()                                                       \
    {                                                                                              \
        static const RouteModel model { __VA_ARGS__ };                                             \
        return model;                                                                              \
    }

namespace {
// Gives the full path of a shell child: "tickets" becomes "/mainWrapper/tickets". The route tree
// itself uses only the last segment, as the parent supplies the rest.
QString underMainWrapper(const char *name)
{
    return QStringLiteral("/mainWrapper/") + QString::fromLatin1(name);
}
} // namespace

// A route given a path through underMainWrapper must also stand among the shell's children in
// routes(). The path here and the position there are written separately, and locations are matched
// against the tree.
ZUVO_ROUTE_MODEL(rootRouter, QString())
ZUVO_ROUTE_MODEL(loginRouter, QStringLiteral("login"))
ZUVO_ROUTE_MODEL(forceUpdateRouter, QStringLiteral("forceUpdate"))
ZUVO_ROUTE_MODEL(profileCompletionRouter, QStringLiteral("profileCompletion"))
ZUVO_ROUTE_MODEL(mainWrapperRouter, QStringLiteral("mainWrapper"))
ZUVO_ROUTE_MODEL(animeDetailRouter, QStringLiteral("animeDetail"), underMainWrapper("animeDetail"))
ZUVO_ROUTE_MODEL(
    checkoutPaymentRouter, QStringLiteral("checkoutPayment"), underMainWrapper("checkoutPayment"))
ZUVO_ROUTE_MODEL(paymentRouter, QStringLiteral("payment"), underMainWrapper("payment"))
ZUVO_ROUTE_MODEL(
    airingScheduleRouter, QStringLiteral("airingSchedule"), underMainWrapper("airingSchedule"))
ZUVO_ROUTE_MODEL(
    homeSectionListRouter, QStringLiteral("homeSectionList"), underMainWrapper("homeSectionList"))
ZUVO_ROUTE_MODEL(genreSearchRouter, QStringLiteral("genreSearch"), underMainWrapper("genreSearch"))
ZUVO_ROUTE_MODEL(
    profileDetailsRouter, QStringLiteral("profileDetails"), underMainWrapper("profileDetails"))
ZUVO_ROUTE_MODEL(settingsRouter, QStringLiteral("settings"), underMainWrapper("settings"))
ZUVO_ROUTE_MODEL(supportRouter, QStringLiteral("support"), underMainWrapper("support"))
ZUVO_ROUTE_MODEL(ticketsRouter, QStringLiteral("tickets"), underMainWrapper("tickets"))
ZUVO_ROUTE_MODEL(animeEpisodesRouter, QStringLiteral("animeEpisodes"))
ZUVO_ROUTE_MODEL(playerRouter, QStringLiteral("player"))
ZUVO_ROUTE_MODEL(downloadRouter, QStringLiteral("download"))
ZUVO_ROUTE_MODEL(downloadLocalAnimeRouter, QStringLiteral("downloadLocalAnime"))
ZUVO_ROUTE_MODEL(downloadLocalAnimeDetailRouter, QStringLiteral("downloadLocalAnimeDetail"))

#undef ZUVO_ROUTE_MODEL

MyRouteObserver &AppRouters::myRouteObserver()
{
    // One observer serves the navigators of both createRouter() and createNavigator(), and it
    // outlives them because it is a static.
    static MyRouteObserver observer;
    return observer;
}

RouteAwareObserver &AppRouters::routeObserver()
{
    // Screens and navigators must meet at the same instance: a screen subscribes here, and the
    // navigators report their pushes and pops here.
    static RouteAwareObserver observer;
    return observer;
}

// Each remembering route has a store of its own, so one route's arguments can't be offered to
// another. The store outlives the page, which is what lets a rebuilt page get its arguments back.
RememberedExtra &AppRouters::homeSectionListExtra()
{
    static RememberedExtra extra;
    return extra;
}

RememberedExtra &AppRouters::profileDetailsExtra()
{
    static RememberedExtra extra;
    return extra;
}

RememberedExtra &AppRouters::animeEpisodesExtra()
{
    static RememberedExtra extra;
    return extra;
}

// Builds a fresh tree at each call. Each name in it needs an entry in builders() under the same
// text; without one the router shows a page that has no screen.
QList<RouteDefinition> AppRouters::routes()
{
    // Top-level routes carry the model's full path, since no parent adds a prefix.
    auto top = [](const RouteModel &model) {
        return RouteDefinition { model.path, model.name, {} };
    };
    // Children of the shell: the name is the path segment under /mainWrapper.
    auto child = [](const RouteModel &model) {
        return RouteDefinition { model.name, model.name, {} };
    };

    // The ticket routes nest one level deeper: "/mainWrapper/tickets/create" opens the form, and
    // "/mainWrapper/tickets/7" opens the detail with id "7".
    RouteDefinition tickets = child(ticketsRouter());
    // "create" is declared first so that it is matched before the id.
    tickets.children
        = { RouteDefinition { QStringLiteral("create"), QStringLiteral("ticketsCreate"), {} },
              RouteDefinition { QStringLiteral(":id"), QStringLiteral("ticketDetail"), {} } };

    RouteDefinition mainWrapper = top(mainWrapperRouter());
    // The list copies the tickets definition, so its children have to be filled in before this
    // point; later additions would not reach the tree.
    mainWrapper.children = { child(animeDetailRouter()), child(checkoutPaymentRouter()),
        child(paymentRouter()), child(airingScheduleRouter()), child(homeSectionListRouter()),
        child(genreSearchRouter()), child(profileDetailsRouter()), child(settingsRouter()),
        child(supportRouter()), tickets };

    return { top(rootRouter()), top(loginRouter()), top(forceUpdateRouter()),
        top(profileCompletionRouter()), mainWrapper, top(animeEpisodesRouter()),
        top(playerRouter()), top(downloadRouter()), top(downloadLocalAnimeRouter()),
        top(downloadLocalAnimeDetailRouter()) };
}

namespace {

// A paid checkout's reload of the shared profile holder (showing its busy state).
std::function<void()> checkoutProfileReload()
{
    // The registry is asked when the checkout calls this, not when the page is built, and nothing
    // happens if no profile holder is registered then. The function captures nothing, so it
    // depends on no page.
    return [] {
        if (sl().isRegistered<ProfileBloc>())
            sl().get<ProfileBloc>()->add(ProfileRequestEvent { false });
    };
}

// The support screens' premium test: the shared profile holder's user first, read at each
// test, then the stored flag.
SupportPremiumTest supportPremiumTest(std::weak_ptr<ProfileBloc> profile)
{
    // The weak pointer keeps this test from prolonging the holder's life. A holder with a
    // non-premium user gives false, while a missing holder or user leaves the value unset; the two
    // must stay distinct, as only the unset case calls for the stored flag.
    return [profile] {
        std::optional<bool> own;
        if (const std::shared_ptr<ProfileBloc> holder = profile.lock();
            holder && holder->state().user)
            own = holder->state().user->isPremium;
        return supportPremium(own, SettingsReaders::premiumStatus());
    };
}
// Defined with the route guard below.
QCoro::Task<bool> signedIn();

// The registry's download manager; none before the registry holds one.
std::shared_ptr<DownloadManagerIMPL> registeredDownloadManager()
{
    // The result is also null when the registered manager is of another type, because the cast
    // then fails. The local download screens receive that null as it is.
    return sl().isRegistered<IDownloadManager>()
        ? std::dynamic_pointer_cast<DownloadManagerIMPL>(sl().get<IDownloadManager>())
        : nullptr;
}

// A route rebuilt with nothing remembered to show: only the way back.
QWidget *nothingRememberedPage()
{
    ZuvoErrorStateConfig config;
    config.showBack = true;
    return new ZuvoErrorState(std::move(config));
}

} // namespace

// The builders capture nothing and look their services up when a page is built, so this table can
// be made before those services are registered. AppRouter::buildPage() calls them with the state
// and scope of the new page.
QHash<QString, AppRouter::Builder> AppRouters::builders()
{
    QHash<QString, AppRouter::Builder> b;
    b.insert(rootRouter().name, [](const RouteState &, RouteScope &scope) -> QWidget * {
        // Each build checks anew with a holder of its own.
        scope.provideNew<SplashBloc>();
        return new SplashScreen(scope.read<SplashBloc>(), SplashServices::fromRegistry());
    });
    b.insert(loginRouter().name, [](const RouteState &, RouteScope &scope) -> QWidget * {
        // The holder is provided before it is read, since the read draws on what the scope has
        // been given. The other builders with holders of their own keep the same order.
        scope.provideNew<LoginBloc>();
        return new LoginScreen(scope.read<LoginBloc>(), LoginScreenServices::fromRegistry());
    });
    b.insert(forceUpdateRouter().name, [](const RouteState &state, RouteScope &) {
        // An extra that is absent or of another type falls back to default arguments, so the
        // screen can also be opened by location alone.
        return new ForceUpdateScreen(
            extraAs<AppUpdateArgs>(state.extra).value_or(AppUpdateArgs {}));
    });
    b.insert(profileCompletionRouter().name, [](const RouteState &state, RouteScope &) {
        // The shared holder, never closed with the route.
        return new ProfileCompletionScreen(
            sl().find<ProfileBloc>(),
            RouteArguments::profileCompletionUser(state), ProfileCompletionServices::fromRegistry());
    });
    b.insert(mainWrapperRouter().name, [](const RouteState &state, RouteScope &) {
        const auto arguments = MainWrapperArguments::from(state);
        // The update arguments travel inside the route's extra as an untyped value. If they aren't
        // AppUpdateArgs, the screen gets an empty optional and still opens.
        return new MainWrapperScreen(arguments.page, extraAs<AppUpdateArgs>(arguments.updateArgs),
            MainWrapperServices::fromRegistry());
    });
    b.insert(animeDetailRouter().name, [](const RouteState &state, RouteScope &scope) -> QWidget * {
        // A holder of its own, created at first use and closed with the route.
        scope.provideNew<AnimeDetailBloc>();
        // The id comes from the query: "/mainWrapper/animeDetail?id=42" gives "42", and a location
        // without it gives an empty string. The sign-in test is passed as a function, so the
        // answer is fetched when the screen asks and not frozen at build time.
        return new AnimeDetailScreen(
            state.queryOrEmpty(QStringLiteral("id")), scope.read<AnimeDetailBloc>(),
            [] { return signedIn(); }, platformService<IShare>());
    });
    b.insert(checkoutPaymentRouter().name, [](const RouteState &state, RouteScope &) {
        return new CheckoutPaymentScreen(
            RouteArguments::checkoutDetails(state), checkoutProfileReload());
    });
    b.insert(paymentRouter().name, [](const RouteState &, RouteScope &scope) -> QWidget * {
        // Created when the page first asks for it, closed with the route.
        scope.provideNew<PaymentCubit>();
        // The scope belongs to the route page that will hold this screen, so the pointer remains
        // usable while the screen is on that page. It must not be kept beyond the page.
        RouteScope *owner = &scope;
        return new PaymentPage([owner] { return owner->read<PaymentCubit>(); });
    });
    b.insert(airingScheduleRouter().name, [](const RouteState &, RouteScope &scope) -> QWidget * {
        // A holder of its own, closed with the route.
        scope.provideNew<AiringScheduleBloc>();
        return new AiringScheduleScreen(scope.read<AiringScheduleBloc>());
    });
    b.insert(
        homeSectionListRouter().name, [](const RouteState &state, RouteScope &scope) -> QWidget * {
            // Resolving settles on the extra that came with this navigation or the remembered one,
            // so a rebuild without an extra can still show the list.
            const std::any arguments = homeSectionListExtra().resolve(state.extra);
            const auto args = extraAs<HomeSectionListArgs>(arguments);
            // Leaving before the holder is provided means that a page with nothing to show creates
            // none.
            if (!args)
                return nothingRememberedPage();
            scope.provideNew<HomeSectionListBloc>();
            return new HomeSectionListScreen(*args, scope.read<HomeSectionListBloc>());
        });
    b.insert(genreSearchRouter().name, [](const RouteState &state, RouteScope &scope) -> QWidget * {
        const auto arguments = GenreSearchArguments::from(state);
        // A search of its own, closed with the route.
        scope.provideNew<SearchBloc>();
        return new GenreSearchScreen(
            arguments.genreId, arguments.genreLabel, scope.read<SearchBloc>());
    });
    b.insert(profileDetailsRouter().name, [](const RouteState &state, RouteScope &) {
        const auto user = extraAs<UserModel>(profileDetailsExtra().resolve(state.extra));
        // Both the user and the shared profile holder are needed. Either one missing leads to the
        // page with only a way back.
        if (!user || !sl().isRegistered<ProfileBloc>())
            return nothingRememberedPage();
        // This lambda has no declared return type, so both returns must have the same one. The
        // cast matches the QWidget pointer of the return above.
        return static_cast<QWidget *>(new ProfileDetailsScreen(*user, sl().get<ProfileBloc>()));
    });
    b.insert(settingsRouter().name, [](const RouteState &, RouteScope &) {
        // Without a registered repository the screen is given null, so SettingsScreen has to cope
        // with having none.
        return new SettingsScreen(sl().isRegistered<IPlayerServersRepository>()
                ? sl().get<IPlayerServersRepository>()
                : nullptr);
    });
    b.insert(supportRouter().name, [](const RouteState &state, RouteScope &scope) -> QWidget * {
        scope.provideNew<FaqBloc>();
        scope.provideNew<TicketBloc>();
        // Shared: the route never closes it.
        if (sl().isRegistered<ProfileBloc>())
            scope.handOver(sl().get<ProfileBloc>());
        // The form flag comes from the route's state, while the premium test is a function because
        // the profile may change while the gate is open.
        return new SupportGateScreen(RouteArguments::supportOpensCreateForm(state),
            scope.read<TicketBloc>(), scope.read<FaqBloc>(),
            supportPremiumTest(scope.read<ProfileBloc>()));
    });
    b.insert(ticketsRouter().name, [](const RouteState &, RouteScope &scope) -> QWidget * {
        // The request is bound to the new holder's setup, so the list is asked for without a call
        // from the screen. Each visit has a new holder and therefore asks again.
        scope.provideNew<TicketBloc>(
            [](TicketBloc &bloc) { bloc.add(TicketListRequestEvent { false }); });
        return new TicketsListScreen(scope.read<TicketBloc>());
    });
    b.insert(QStringLiteral("ticketsCreate"), [](const RouteState &, RouteScope &scope) {
        scope.provideNew<TicketBloc>();
        // The result set below reaches a caller waiting in AppRouter::pushNamedForResult() once
        // this page leaves. The screen is both sender and context of the connection, so the
        // connection ends with it.
        auto *screen = new CreateTicketScreen(scope.read<TicketBloc>(), installedFilePicker);
        // Whoever opened the form learns the new ticket's id.
        QObject::connect(screen, &CreateTicketScreen::ticketCreated, screen,
            [screen](const QString &id) { setRouteResult(screen, id); });
        return screen;
    });
    b.insert(QStringLiteral("ticketDetail"),
        [](const RouteState &state, RouteScope &scope) -> QWidget * {
            // The id is the path segment matched by ":id". It is copied into the callback because
            // the state is only a reference to the router's data.
            const QString id = state.pathParameters.value(QStringLiteral("id"));
            scope.provideNew<TicketBloc>(
                [id](TicketBloc &bloc) { bloc.add(TicketDetailRequestEvent { id }); });
            return new TicketDetailScreen(id, scope.read<TicketBloc>(), installedFilePicker);
        });
    b.insert(
        animeEpisodesRouter().name, [](const RouteState &state, RouteScope &scope) -> QWidget * {
            // The whole anime model travels as the extra and not in the location, so the page
            // can't be rebuilt from its path alone. It needs the extra or the remembered copy.
            const auto anime = extraAs<AnimeDetailModel>(animeEpisodesExtra().resolve(state.extra));
            if (!anime)
                return nothingRememberedPage();
            scope.provideNew<EpisodeBloc>();
            return new EpisodesScreen(*anime, scope.read<EpisodeBloc>());
        });
    b.insert(playerRouter().name, [](const RouteState &state, RouteScope &scope) {
        const auto arguments = PlayerRouteArguments::from(state);
        // One loader per player page, closed with it.
        scope.provideNew<ZuvoPlayerBloc>();
        // The loader is passed in, so the player and the route's scope share one instance and the
        // scope decides when it closes.
        return buildZuvoPlayer(arguments.episodeId, arguments.info, arguments.startPositionSeconds,
            arguments.title, scope.read<ZuvoPlayerBloc>());
    });
    b.insert(downloadRouter().name, [](const RouteState &state, RouteScope &scope) -> QWidget * {
        const auto arguments = DownloadRouteArguments::from(state);
        // One holder per page, closed with it.
        scope.provideNew<DownloadBloc>();
        return new DownloadScreen(
            arguments.title, arguments.jsonPlayer, scope.read<DownloadBloc>());
    });
    b.insert(downloadLocalAnimeRouter().name, [](const RouteState &state, RouteScope &) {
        // The manager is looked up at each build, so a page opened after registration finds it
        // even if an earlier one got null.
        return new DownloadLocalScreen(registeredDownloadManager(),
            RouteArguments::isTrue(state, QStringLiteral("offline")));
    });
    b.insert(downloadLocalAnimeDetailRouter().name, [](const RouteState &state, RouteScope &) {
        const auto arguments = DownloadLocalAnimeDetailArguments::from(state);
        return new DownloadLocalAnimeDetailScreen(arguments.animeId, arguments.title,
            arguments.offline, registeredDownloadManager());
    });
    return b;
}

std::shared_ptr<IAuthManager> AppRouters::authManager()
{
    return sl().find<IAuthManager>();
}

std::shared_ptr<ProfileCompletionGate> AppRouters::profileCompletionGate()
{
    return sl().find<ProfileCompletionGate>();
}

namespace {

// Each call asks the session manager anew, so a login or logout counts from the next test on. The
// local shared pointer keeps the manager alive while its answer is awaited.
QCoro::Task<bool> signedIn()
{
    // Without a session manager (the registry's first pass failed) nobody counts as signed in.
    const std::shared_ptr<IAuthManager> manager = AppRouters::authManager();
    if (!manager)
        co_return false;
    co_return co_await manager->hasLogin();
}

} // namespace

// The guard gets two questions to ask, not two values, so each redirect sees the current state.
// When no gate is registered the second answer is unset, which differs from a definite true or
// false.
RouteGuard AppRouters::guard()
{
    return RouteGuard([] { return signedIn(); },
        []() -> std::optional<bool> {
            const auto gate = profileCompletionGate();
            return gate ? gate->value() : std::nullopt;
        });
}

namespace {
// Clears itself when the router is destroyed along with its navigator, so router() then returns
// null and not a stale pointer.
QPointer<AppRouter> g_router;
} // namespace

// The order matters: observers, refresh signal, global pointer and push handler are in place
// before the first navigation starts, so none of them misses it.
AppRouter *AppRouters::createRouter(QWidget *parent)
{
    auto *navigator = new AppNavigator(parent);
    navigator->addObserver(&myRouteObserver());
    navigator->addObserver(&routeObserver());
    // The navigator is passed twice, as the stack to drive and as the parent. The parent role lets
    // AppRouter::of() find the router and ends the router's life with the navigator's.
    auto *router = new AppRouter(RouteTable(routes()), builders(), guard(), navigator, navigator);
    auto *refresh = new RouterRefresh(router);
    // Services are looked up once here. One registered later isn't listened to, so the session
    // manager and the gate must be in the registry before this call for their changes to refresh
    // the route.
    if (const auto manager = authManager())
        refresh->listenTo(manager->loginNotifier());
    if (const auto gate = profileCompletionGate())
        refresh->listenTo(gate.get());
    router->setRefreshSignal(refresh);
    g_router = router;
    // Shared controls (cards, the carousel) open locations through this router.
    QPointer<AppRouter> weak(router);
    // The handler may outlive the router, hence the weak pointer; after the router is gone a
    // control's push does nothing. The widget argument is ignored, so the location opens in this
    // router wherever the control sits.
    setPushLocationHandler([weak](const QWidget *, const QString &location) {
        if (weak)
            detach(weak->push(location), "push from a control");
    });
    // The start location passes the guard like any other and may end elsewhere. The task is
    // detached, so the caller gets the router without waiting for the first page.
    detach(router->go(rootRouter().path), "initial route");
    return router;
}

AppRouter *AppRouters::router()
{
    return g_router;
}

// No router is attached, so AppRouter::of() gives null for widgets inside this navigator unless
// one is added as its child.
AppNavigator *AppRouters::createNavigator(QWidget *parent)
{
    auto *navigator = new AppNavigator(parent);
    navigator->addObserver(&myRouteObserver());
    navigator->addObserver(&routeObserver());
    // The first route until the splash screen exists.
    auto *root = new QLabel(QStringLiteral("zuvo"));
    root->setObjectName(QStringLiteral("rootRoute"));
    root->setAlignment(Qt::AlignCenter);
    // Pushed after the observers are added, so this first page is reported to them too.
    navigator->push(root);
    return navigator;
}

} // namespace zuvo
