/*
 * Drives an AppRouter inside a throwaway host widget and checks which screen a location opens,
 * with which arguments, and when the state holders behind it close. RouterFixture resets the
 * service locator for each test; appRouter() then fills it with holders whose repositories mostly
 * return tasks that stay suspended until teardown, so screens can be built without a service. A
 * test steers the guard through the shared Session, and registers its own holder before
 * appRouter() so that the silent one is skipped. Smaller tests use hand-made routes or a bare
 * navigator to check results, modal sheets and destruction order.
 */
#include "core/auth/profile_completion_gate.h"
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "core/utils/bloc.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "features/airing_schedule/airing_schedule_screen.h"
#include "features/airing_schedule/bloc/airing_schedule_bloc.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/anime_detail/bloc/anime_detail_bloc.h"
#include "features/anime_detail/data/repository/anime_detail_repository.h"
#include "features/download/bloc/download_bloc.h"
#include "features/download/data/repository/download_repository.h"
#include "features/download/download_screen.h"
#include "features/download/local/download_local_anime_detail_screen.h"
#include "features/download/local/download_local_screen.h"
#include "features/episodes/data/repository/episode_repository.h"
#include "features/episodes/episodes_screen.h"
#include "features/home_section_list/bloc/home_section_list_bloc.h"
#include "features/home_section_list/home_section_list_screen.h"
#include "features/login/bloc/login_bloc.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/player/zuvo_player_entry.h"
#include "features/profile_completion/profile_completion_screen.h"
#include "features/search/bloc/search_bloc.h"
#include "features/search/data/repository/search_repository.h"
#include "features/search/genre_search_screen.h"
#include "features/settings/settings_screen.h"
#include "features/splash/bloc/splash_bloc.h"
#include "features/splash/data/repository/splash_repository.h"
#include "features/splash/splash_screen.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/data/repository/faq_repository.h"
#include "features/support/support_gate_screen.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "share/tickets/data/repository/ticket_repository.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/tickets_list_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/route_arguments.h"
#include "routers/route_page.h"
#include "share/catalogue/data/repository/home_repository.h"
#include "share/catalogue/data/repository/home_section_list_repository.h"
#include "support/wait.h"

#include <QCoroTimer>

#include <QTest>
#include <QTimer>

#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "features/checkout_payment/checkout_payment_screen.h"
#include "features/payment/data/datasource/payment_remote_data_source.h"
#include "features/payment/data/repository/payment_repository_impl.h"
#include "features/payment/domain/usecases/payment_usecases.h"
#include "features/payment/presentation/cubit/payment_cubit.h"
#include "features/payment/presentation/pages/payment_page.h"
#include "features/profile/profile_details_screen.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/account/data/repository/profile_repository.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/payment_routes.h"
#include <gmock/gmock.h>

#include <QTest>

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace zuvo;
using zuvo::test::wait;

namespace {

// Wraps a value that is already known in a task, because the guard awaits its sign-in check while
// it reads the gate directly.
QCoro::Task<bool> answer(bool value)
{
    co_return value;
}

// Holds the sign-in check open until the signal fires and then answers "signed out". A QCoro task
// starts running when it is called, so it is already listening before the test emits.
QCoro::Task<bool> answerWhenFired(zuvo::detail::AsyncSignal *signal)
{
    co_await qCoro(signal, &zuvo::detail::AsyncSignal::fired);
    co_return false;
}

// Joins two tasks that are already running into one that wait() can take. The order here is the
// order of waiting, not of starting.
QCoro::Task<void> inTurn(QCoro::Task<void> first, QCoro::Task<void> second)
{
    co_await std::move(first);
    co_await std::move(second);
}

// The session as the guard sees it, changeable by the test.
struct Session
{
    LoginNotifier notifier;
    ProfileCompletionGate gate;

    // The callbacks capture this Session and read its values at each check, so a change needs no
    // new guard. The Session has to outlive the router that holds the guard.
    RouteGuard guard()
    {
        return RouteGuard(
            [this] { return answer(notifier.value()); }, [this] { return gate.value(); });
    }
};

// Fired when a test is over: the answers that never came fail then, so no request stays
// suspended past the test.
zuvo::detail::AsyncSignal &silentAnswersEnd()
{
    // Allocated on first use and not freed, so it outlives the tests and is not torn down during
    // static destruction while something may still refer to it.
    static auto *end = new zuvo::detail::AsyncSignal;
    return *end;
}

class RouterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from an empty locator: registerUnlessGiven() skips a type that is already
        // registered, so a leftover from an earlier test would silently replace the holder this
        // test expects.
        sl().reset();
        // The sign-in screen reads a new holder; these routes never send it an event.
        sl().registerFactory<LoginBloc>([] { return std::make_shared<LoginBloc>(nullptr); });
    }
    void TearDown() override
    {
        // The order matters. The host goes first, taking the screens with it, so the failures
        // released by the next line have no screen left to update; the locator is emptied last. A
        // test that made no host leaves a null pointer, which delete accepts.
        delete m_host;
        emit silentAnswersEnd().fired();
        sl().reset();
    }

    // Builds a host, a navigator, a router and the refresh signal in the order they depend on each
    // other. Each hangs off the one before, so deleting m_host takes the whole chain down.
    AppRouter *makeRouter(
        QList<RouteDefinition> routes, QHash<QString, AppRouter::Builder> builders)
    {
        // Overwrites the pointer, so a test that needs a second router has to delete the first
        // host before it calls this again.
        m_host = new QWidget;
        auto *navigator = new AppNavigator(m_host);
        // These observers belong to AppRouters and are shared between tests, so a subscriber added
        // by a test has to be removed by it.
        navigator->addObserver(&AppRouters::myRouteObserver());
        navigator->addObserver(&AppRouters::routeObserver());
        auto *router = new AppRouter(RouteTable(std::move(routes)), std::move(builders),
            m_session.guard(), navigator, navigator);
        auto *refresh = new RouterRefresh(router);
        // Listening to both parts of the session lets a change of either re-run the redirect for
        // the page on show.
        refresh->listenTo(&m_session.notifier);
        refresh->listenTo(&m_session.gate);
        router->setRefreshSignal(refresh);
        return router;
    }

    // Every route's holder, unless the test registered its own first.
    static void registerSilentHolders();

    AppRouter *appRouter()
    {
        // The silent holders are registered at this point, so a test that wants its own has to
        // register it before calling appRouter().
        registerSilentHolders();
        return makeRouter(AppRouters::routes(), AppRouters::builders());
    }

    // Outlives TearDown(), which deletes the router, so the guard's pointer to it stays valid for
    // as long as the router can ask.
    Session m_session;
    // Owns everything on screen and is deleted in TearDown(). A test that deletes it earlier must
    // set it to null.
    QWidget *m_host = nullptr;
};

// An answer that never comes while the test runs: the screens stay as they are built and
// nothing reaches a service.
template <typename T> QCoro::Task<DataState<T>> never()
{
    // Suspends until TearDown() fires the shared signal, then ends with a failure that has empty
    // texts. T only sets the type of the answer, so one template serves all the silent
    // repositories.
    co_await qCoro(&silentAnswersEnd(), &zuvo::detail::AsyncSignal::fired);
    co_return DataState<T>::failure(ZuvoException::custom(QString(), QString()));
}

// Records what the ticket screens ask and never answers.
class SilentTicketRepository : public ITicketRepository
{
public:
    // Holds one entry for each list or detail request, in call order: "list", or "detail 42" for
    // ticket 42. The other requests are not recorded.
    QStringList asked;

    QCoro::Task<DataState<QList<TicketModel>>> getTickets() override
    {
        asked << QStringLiteral("list");
        return never<QList<TicketModel>>();
    }
    QCoro::Task<DataState<TicketModel>> getTicket(QString id) override
    {
        asked << QStringLiteral("detail ") + id;
        return never<TicketModel>();
    }
    QCoro::Task<DataState<TicketModel>> createTicket(
        QStringList, std::optional<QString>, std::optional<QString>, QString) override
    {
        return never<TicketModel>();
    }
    QCoro::Task<DataState<TicketMessageModel>> replyTicket(
        QStringList, QString, std::optional<QString>) override
    {
        return never<TicketMessageModel>();
    }
    QCoro::Task<DataState<TicketModel>> closeTicket(QString) override
    {
        return never<TicketModel>();
    }
    QCoro::Task<DataState<TicketModel>> rateTicket(QString, qint64, std::optional<QString>) override
    {
        return never<TicketModel>();
    }
};

// The version check stays pending, so the splash holder gets no outcome while a test runs.
class SilentSplashRepository : public ISplashRepository
{
public:
    QCoro::Task<DataState<VersionCheckModel>> checkWindowsVersion(QString, QString) override
    {
        return never<VersionCheckModel>();
    }
};

// Each request gets a suspended task of its own, so the detail screen can send several at once and
// teardown ends them all with the same signal.
class SilentAnimeDetailRepository : public IAnimeDetailRepository
{
public:
    QCoro::Task<DataState<AnimeDetailModel>> animeDetail(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        return never<AnimeDetailModel>();
    }
    QCoro::Task<DataState<FavoriteStatusModel>> getFavoriteStatus(QString) override
    {
        return never<FavoriteStatusModel>();
    }
    QCoro::Task<DataState<FavoriteStatusModel>> addToFavorite(QString) override
    {
        return never<FavoriteStatusModel>();
    }
    QCoro::Task<DataState<bool>> removeFromFavoriteByAnimeId(QString) override
    {
        return never<bool>();
    }
    QCoro::Task<DataState<UserRatingStatusModel>> getUserRating(QString) override
    {
        return never<UserRatingStatusModel>();
    }
    QCoro::Task<DataState<UserRatingStatusModel>> submitUserRating(QString, double) override
    {
        return never<UserRatingStatusModel>();
    }
    QCoro::Task<DataState<UserRatingStatusModel>> removeUserRating(QString) override
    {
        return never<UserRatingStatusModel>();
    }
    QCoro::Task<DataState<AnimeDetailDlModel>> animeDetailCatch(QString) override
    {
        return never<AnimeDetailDlModel>();
    }
};

class SilentPlans : public GetPlansUseCase
{
public:
    // The base gets no repository. That is enough because call() is overridden and does not use
    // it.
    SilentPlans()
        : GetPlansUseCase(nullptr)
    { }
    QCoro::Task<DataState<QList<PlanEntity>>> call(QString) override
    {
        return never<QList<PlanEntity>>();
    }
};

class SilentHomeRepository : public IHomeRepository
{
public:
    QCoro::Task<DataState<QList<AnimeModel>>> slider(QString, bool) override
    {
        return never<QList<AnimeModel>>();
    }
    QCoro::Task<DataState<AnimeHomeModel>> fetchHomeSections(QString, bool) override
    {
        return never<AnimeHomeModel>();
    }
    QCoro::Task<DataState<QList<AnimeModel>>> fetchAiringDay(QString, QString, bool) override
    {
        return never<QList<AnimeModel>>();
    }
};

class SilentSectionList : public IHomeSectionListRepository
{
public:
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadInitial(QString, HomeListQuery) override
    {
        return never<PaginationModel<AnimeModel>>();
    }
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadNext(QString, HomeListQuery) override
    {
        return never<PaginationModel<AnimeModel>>();
    }
    // Says that nothing is being fetched even while a load is suspended, so whoever asks the
    // repository is not told to hold back.
    bool isFetching() const override { return false; }
};

class SilentSearchRepository : public ISearchRepository
{
public:
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchInitial(
        QString, QString, SearchFilters) override
    {
        return never<PaginationModel<AnimeModel>>();
    }
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> searchNext(QString, QString) override
    {
        return never<PaginationModel<AnimeModel>>();
    }
    QCoro::Task<DataState<QList<GenreModel>>> getGenres(QString) override
    {
        return never<QList<GenreModel>>();
    }
    QCoro::Task<DataState<QList<AnimeModel>>> getPopular(QString) override
    {
        return never<QList<AnimeModel>>();
    }
    // Resetting and cancelling do nothing here: a suspended search ends when teardown fires the
    // shared signal, not through these calls.
    void resetSearchSession() override { }
    void cancelInFlightSearch() override { }
    bool isFetching() const override { return false; }
};

class SilentFaqRepository : public IFaqRepository
{
public:
    QCoro::Task<DataState<QList<FaqModel>>> getFaqs(QString) override
    {
        return never<QList<FaqModel>>();
    }
};

class SilentDownloadRepository : public IDownloadRepository
{
public:
    QCoro::Task<DataState<HardsubPlayerModel>> getUrl(QString) override
    {
        return never<HardsubPlayerModel>();
    }
};

class SilentProfileRepository : public IProfileRepository
{
public:
    QCoro::Task<DataState<UserModel>> getProfile() override { return never<UserModel>(); }
    QCoro::Task<DataState<UserModel>> updateProfile(
        std::optional<QString>, std::optional<QString>, std::optional<QString>) override
    {
        return never<UserModel>();
    }
    QCoro::Task<DataState<OtpChallengeResponse>> phoneAddStart(QString, QString) override
    {
        return never<OtpChallengeResponse>();
    }
    QCoro::Task<DataState<OtpChallengeResponse>> emailAddStart(QString) override
    {
        return never<OtpChallengeResponse>();
    }
    QCoro::Task<DataState<OtpChallengeResponse>> contactOtpResend(QString) override
    {
        return never<OtpChallengeResponse>();
    }
    // An EmptyDataState is made from a DataState of std::monostate, which is why the calls without
    // a payload name that type for never().
    QCoro::Task<EmptyDataState> phoneAddVerify(QString, QString) override
    {
        return never<std::monostate>();
    }
    QCoro::Task<EmptyDataState> emailAddVerify(QString, QString) override
    {
        return never<std::monostate>();
    }
    QCoro::Task<EmptyDataState> changePassword(QString, QString, QString) override
    {
        return never<std::monostate>();
    }
    QCoro::Task<EmptyDataState> uploadAvatar(QString) override { return never<std::monostate>(); }
    QCoro::Task<EmptyDataState> setAvatarBySlug(QString) override
    {
        return never<std::monostate>();
    }
    QCoro::Task<DataState<QList<DefaultAvatarModel>>> getDefaultAvatars() override
    {
        return never<QList<DefaultAvatarModel>>();
    }
    QCoro::Task<EmptyDataState> claimBirthdayGift(QString) override
    {
        return never<std::monostate>();
    }
    QCoro::Task<EmptyDataState> setDateOfBirth(QString) override
    {
        return never<std::monostate>();
    }
};

// An episode list that never arrives: the screen only needs its holder.
class SilentEpisodes : public IEpisodeRepository
{
public:
    // Completes at once with a successful empty list, unlike the stubs built on never(), so a
    // holder that asks has its answer without waiting for teardown.
    QCoro::Task<DataState<QList<AnimeEpisodeModel>>> episodes(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<QList<AnimeEpisodeModel>>::success({});
    }
    QCoro::Task<bool> sendWatchProgress(QString, EpisodeProgressRequest) override
    {
        co_return false;
    }
    // Reports a failed delivery straight away. The callback is ignored and never run.
    QCoro::Task<WatchProgressDelivery> deliverWatchProgress(
        QString, EpisodeProgressRequest, std::function<void()>) override
    {
        co_return WatchProgressDelivery::failed;
    }
};

// Registers the factory unless the test already gave one for this holder. Holder must be named by
// the caller, since it cannot be deduced from a lambda passed as std::function.
template <typename Holder> void registerUnlessGiven(std::function<std::shared_ptr<Holder>()> make)
{
    if (!sl().isRegistered<Holder>())
        sl().registerFactory<Holder>(std::move(make));
}

// Each factory builds a new holder on a new silent repository, so two pages that read the same
// type do not share state. A test that wants to look into a repository has to register its own
// factory with an instance it keeps.
void RouterFixture::registerSilentHolders()
{
    registerUnlessGiven<SplashBloc>([] {
        return std::make_shared<SplashBloc>(
            AppVersionInfo {}, std::make_shared<SilentSplashRepository>(), nullptr);
    });
    registerUnlessGiven<AnimeDetailBloc>([] {
        return std::make_shared<AnimeDetailBloc>(std::make_shared<SilentAnimeDetailRepository>());
    });
    registerUnlessGiven<PaymentCubit>(
        [] { return std::make_shared<PaymentCubit>(std::make_shared<SilentPlans>()); });
    registerUnlessGiven<AiringScheduleBloc>([] {
        return std::make_shared<AiringScheduleBloc>(std::make_shared<SilentHomeRepository>());
    });
    registerUnlessGiven<HomeSectionListBloc>([] {
        return std::make_shared<HomeSectionListBloc>(std::make_shared<SilentSectionList>());
    });
    registerUnlessGiven<SearchBloc>(
        [] { return std::make_shared<SearchBloc>(std::make_shared<SilentSearchRepository>()); });
    registerUnlessGiven<FaqBloc>(
        [] { return std::make_shared<FaqBloc>(std::make_shared<SilentFaqRepository>()); });
    registerUnlessGiven<TicketBloc>(
        [] { return std::make_shared<TicketBloc>(std::make_shared<SilentTicketRepository>()); });
    registerUnlessGiven<DownloadBloc>([] {
        return std::make_shared<DownloadBloc>(std::make_shared<SilentDownloadRepository>());
    });
    registerUnlessGiven<EpisodeBloc>(
        [] { return std::make_shared<EpisodeBloc>(std::make_shared<SilentEpisodes>()); });
    registerUnlessGiven<ZuvoPlayerBloc>([] { return std::make_shared<ZuvoPlayerBloc>(nullptr); });
    registerUnlessGiven<ProfileBloc>(
        [] { return std::make_shared<ProfileBloc>(std::make_shared<SilentProfileRepository>()); });
}

// Only the id and the name are set; the other fields keep their defaults. The tests recognise a
// user by these two.
UserModel user(qint64 id, const char *name)
{
    UserModel model;
    model.id = id;
    model.username = QString::fromLatin1(name);
    return model;
}

// Only the id is set, which is what the episode screen is checked for.
AnimeDetailModel anime(const char *id)
{
    AnimeDetailModel model;
    model.id = QString::fromLatin1(id);
    return model;
}

// The screen's arguments as text, or nothing when the page holds another screen.
using ScreenReading = std::function<std::optional<QString>(QWidget *)>;

// Builds a check for one screen type. With no reader given, the right screen reads as an empty
// text, while another screen reads as no value at all, so even a case that expects "" fails when
// the wrong screen opens.
template <typename Screen>
ScreenReading screenOf(std::function<QString(const Screen &)> arguments = {})
{
    return [arguments](QWidget *widget) -> std::optional<QString> {
        // Gives null for another screen type and for a null widget, so both end in the empty
        // optional below.
        const auto *screen = qobject_cast<Screen *>(widget);
        if (!screen)
            return std::nullopt;
        return arguments ? arguments(*screen) : QString();
    };
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Pushes one location after another on a single router without popping, so the stack keeps
// growing. Each check therefore looks at the current page and not at the depth.
TEST_F(RouterFixture, EveryNamedRouteResolvesToItsScreenAndArguments)
{
    // Signed in, gate not yet known: the guard lets every location through.
    m_session.notifier.setValue(true);
    // The ticket screens' requests are recorded; every other holder stays silent.
    auto tickets = std::make_shared<SilentTicketRepository>();
    // Registered before appRouter(), so the default ticket holder is skipped. All ticket holders
    // made here share one repository, which lets the test read afterwards what the screens asked.
    sl().registerFactory<TicketBloc>([tickets] { return std::make_shared<TicketBloc>(tickets); });
    AppRouter *router = appRouter();
    HomeSectionListArgs section;
    section.query = HomeListQuery::latestEpisode;
    section.title = QStringLiteral("Latest");
    struct Case
    {
        QString location;
        std::any extra;
        const char *route;
        ScreenReading read;
        QString arguments;
    };
    // Query values are decoded exactly once: "a%2520b.json" must arrive as "a%20b.json", while a
    // second pass would turn it into a space. A missing genreId reads as empty, but a missing
    // genreLabel as no value, shown as "none". The intent is compared with its case, so "Create"
    // does not open the form.
    const QList<Case> cases = {
        { "/", {}, "/", screenOf<SplashScreen>(), "" },
        { "/mainWrapper/animeDetail?id=123", {}, "animeDetail",
            screenOf<AnimeDetailScreen>([](const auto &s) { return s.animeId(); }), "123" },
        { "/mainWrapper/payment", {}, "payment", screenOf<PaymentPage>(), "" },
        { "/mainWrapper/airingSchedule", {}, "airingSchedule", screenOf<AiringScheduleScreen>(),
            "" },
        { "/mainWrapper/homeSectionList", section, "homeSectionList",
            screenOf<HomeSectionListScreen>([](const auto &s) { return s.args().title; }),
            "Latest" },
        // An extra that is not a section has nothing to list.
        { "/mainWrapper/homeSectionList", std::any(1), "homeSectionList",
            screenOf<ZuvoErrorState>(), "" },
        { "/mainWrapper/genreSearch?genreLabel=Action", {}, "genreSearch",
            screenOf<GenreSearchScreen>(
                [](const auto &s) { return s.genreId() + '|' + s.genreLabel().value_or("none"); }),
            "|Action" },
        { "/mainWrapper/genreSearch?genreId=4", {}, "genreSearch",
            screenOf<GenreSearchScreen>(
                [](const auto &s) { return s.genreId() + '|' + s.genreLabel().value_or("none"); }),
            "4|none" },
        { "/mainWrapper/support?intent=create", {}, "support",
            screenOf<SupportGateScreen>([](const auto &s) { return yesNo(s.opensCreateForm()); }),
            "yes" },
        { "/mainWrapper/support", {}, "support",
            screenOf<SupportGateScreen>([](const auto &s) { return yesNo(s.opensCreateForm()); }),
            "no" },
        { "/mainWrapper/support?intent=Create", {}, "support",
            screenOf<SupportGateScreen>([](const auto &s) { return yesNo(s.opensCreateForm()); }),
            "no" },
        { "/mainWrapper/tickets", {}, "tickets", screenOf<TicketsListScreen>(), "" },
        { "/mainWrapper/tickets/42", {}, "ticketDetail",
            screenOf<TicketDetailScreen>([](const auto &s) { return s.ticketId(); }), "42" },
        { "/download?title=T&jsonPlayer=https%3A%2F%2Fm%2Fa%2520b.json", {}, "download",
            screenOf<DownloadScreen>(
                [](const auto &s) { return s.title() + '|' + s.jsonPlayer(); }),
            "T|https://m/a%20b.json" },
        { "/download", {}, "download", screenOf<DownloadScreen>([](const auto &s) {
             // Without a query the download screen still opens with two empty texts, so the
             // separator is all that is left.
             return s.title() + '|' + s.jsonPlayer();
         }),
            "|" },
    };
    for (const Case &c : cases) {
        wait(router->push(c.location, c.extra));
        // Read only after wait() has returned, because the guard's check is asynchronous and the
        // page does not exist before it has answered.
        RoutePage *page = router->currentPage();
        ASSERT_NE(page, nullptr) << c.location.toStdString();
        EXPECT_EQ(page->state().name, QString::fromLatin1(c.route)) << c.location.toStdString();
        EXPECT_EQ(c.read(page->screen()), std::optional(c.arguments)) << c.location.toStdString();
    }
    // The ticket screens' routes send their first requests.
    EXPECT_TRUE(tickets->asked.contains("list"));
    // Shows that the id travelled from the path through the screen and its holder to the
    // repository, not just into the screen.
    EXPECT_TRUE(tickets->asked.contains("detail 42"));

    // The profile details show the user they were opened with.
    wait(router->push(QStringLiteral("/mainWrapper/profileDetails"), user(3, "ali")));
    auto *details = qobject_cast<ProfileDetailsScreen *>(router->currentPage()->screen());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->shownUser().username, QStringLiteral("ali"));

    // The offline library's screens are real: the flag reaches the library as given.
    for (const auto &[location, offline] : { std::pair { "/downloadLocalAnime?offline=true", true },
             std::pair { "/downloadLocalAnime?offline=1", false } }) {
        // Only the text "true" turns the flag on in these two cases; "1" opens the same screen
        // with the flag off.
        wait(router->push(QString::fromLatin1(location)));
        auto *library = qobject_cast<DownloadLocalScreen *>(router->currentPage()->screen());
        ASSERT_NE(library, nullptr) << location;
        EXPECT_EQ(library->offline(), offline) << location;
    }
    wait(router->push(QStringLiteral("/downloadLocalAnimeDetail?animeId=a1&offline=true")));
    EXPECT_NE(
        qobject_cast<DownloadLocalAnimeDetailScreen *>(router->currentPage()->screen()), nullptr);

    // The player is a real screen: its arguments reach it as given.
    wait(router->push(
        QStringLiteral("/player?localVideoPath=%2Fv%2Fe1.mp4&jsonPlayer=https%3A%2F%2Fm"
                       "%2Fl.json&title=Ep%201&episodeId=e1&startPositionSeconds=30"),
        HardSubPlayerInfo()));
    auto *player = qobject_cast<DesktopVideoPlayer *>(router->currentPage()->screen());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->episodeId, QStringLiteral("e1"));
    // The concrete type of info tells which source was chosen. The local file wins here although
    // the query also names a jsonPlayer and a HardSubPlayerInfo came as the extra.
    auto *local = dynamic_cast<LocalPlayerInfo *>(player->info.get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->localVideoPath, QStringLiteral("/v/e1.mp4"));
    EXPECT_EQ(player->startPositionSeconds, 30);
    EXPECT_EQ(player->title, QStringLiteral("Ep 1"));
    wait(router->push(QStringLiteral("/player")));
    player = qobject_cast<DesktopVideoPlayer *>(router->currentPage()->screen());
    ASSERT_NE(player, nullptr);
    // With no arguments the player still opens: no episode, an online source, and "-" for the
    // title.
    EXPECT_EQ(player->episodeId, std::nullopt);
    EXPECT_NE(dynamic_cast<HardSubPlayerInfo *>(player->info.get()), nullptr);
    EXPECT_EQ(player->title, QStringLiteral("-"));
    wait(router->push(QStringLiteral("/mainWrapper/settings")));
    ASSERT_NE(router->currentPage(), nullptr);
    EXPECT_NE(qobject_cast<SettingsScreen *>(router->currentPage()->screen()), nullptr);

    // The user is signed in, but the gate is still unknown, so the guard leaves the login page
    // open. With the gate set to false it would redirect to the main wrapper.
    wait(router->push(QStringLiteral("/login")));
    ASSERT_NE(router->currentPage(), nullptr);
    EXPECT_NE(qobject_cast<LoginScreen *>(router->currentPage()->screen()), nullptr);

    // The holder comes from the factory registered in SetUp(), reached through the scope of the
    // page.
    EXPECT_NE(router->currentPage()->scope().read<LoginBloc>(), nullptr);

    // The completion step starts from the extra when it is a user.
    const std::pair<std::any, std::optional<qint64>> completions[]
        = { { user(7, "sara"), 7 }, { std::any(QStringLiteral("not a user")), std::nullopt } };
    for (const auto &[extra, id] : completions) {
        wait(router->push(QStringLiteral("/profileCompletion"), extra));
        auto *completion = qobject_cast<ProfileCompletionScreen *>(router->currentPage()->screen());
        ASSERT_NE(completion, nullptr);
        EXPECT_EQ(router->currentPage()->state().name, QStringLiteral("profileCompletion"));
        // Compares the ids as optionals, so the row with a text as its extra must give no start
        // user instead of one with a default id.
        EXPECT_EQ(
            completion->startUser() ? std::optional(completion->startUser()->id) : std::nullopt,
            id);
    }

    // Every route of the tree was reached by name too.
    for (const QString &name : router->table().names()) {
        // The same id is passed for each name. The ticket detail needs it to fill its path, and
        // the routes without a parameter must open with it all the same, so the loop needs no
        // special cases.
        const QMap<QString, QString> parameters { { QStringLiteral("id"), QStringLiteral("1") } };
        wait(router->pushNamed(name, parameters));
        ASSERT_NE(router->currentPage(), nullptr);
        EXPECT_EQ(router->currentPage()->state().name, name);
    }
}

TEST_F(RouterFixture, GoStacksTheShellUnderItsChildAndPopReturnsToIt)
{
    m_session.notifier.setValue(true);
    AppRouter *router = appRouter();
    wait(router->go(QStringLiteral("zuvo://anime/77")));
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/mainWrapper/animeDetail?id=77"));
    // The link is first rewritten to "/mainWrapper/animeDetail?id=77". Going there builds the
    // whole branch, so the stack holds two pages: the shell and the detail above it.
    EXPECT_EQ(router->navigator()->depth(), 2);
    router->pop();
    EXPECT_NE(qobject_cast<MainWrapperScreen *>(router->currentPage()->screen()), nullptr);
    // Only the shell is left, and the bottom page cannot be popped.
    EXPECT_FALSE(router->canPop());
}

TEST_F(RouterFixture, EachPlayerPageHasItsOwnLoaderClosedWithIt)
{
    sl().registerFactory<ZuvoPlayerBloc>([] { return std::make_shared<ZuvoPlayerBloc>(nullptr); });
    AppRouter *router = appRouter();
    // Gives null when the top page is not a player, so the polling below can also run while the
    // pages change.
    auto loaderOf = [router] {
        auto *player = qobject_cast<DesktopVideoPlayer *>(router->currentPage()->screen());
        return player ? QPointer<ZuvoPlayerBloc>(player->loader()) : nullptr;
    };
    wait(router->push(QStringLiteral("/player?episodeId=e1&title=One")));
    // A QPointer turns null when its object is deleted, so the test can ask about a loader that
    // may be gone without keeping it alive.
    const QPointer<ZuvoPlayerBloc> first = loaderOf();
    ASSERT_TRUE(first);
    wait(router->push(QStringLiteral("/player?episodeId=e2&title=Two")));
    const QPointer<ZuvoPlayerBloc> second = loaderOf();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // The player refuses the pop and leaves through its own exit.
    router->pop();
    // Right after the pop the second player is still on top, since it has only begun to leave.
    EXPECT_EQ(loaderOf(), second);
    // Runs the event loop in steps of 10 ms, at most 500 times, so the exit has about 5 seconds to
    // bring the first player back.
    for (int i = 0; i < 500 && loaderOf() != first; ++i)
        QTest::qWait(10);
    // The loader may be closed and already deleted, or closed and still waiting for deletion; both
    // count as gone.
    EXPECT_TRUE(!second || second->isClosed());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isClosed());
    EXPECT_EQ(loaderOf(), first);
}

// An extra given to a route is kept for that route and used when the route is later opened without
// one. The first half checks the pages with nothing remembered, the second half that the memories
// do not overwrite each other.
TEST_F(RouterFixture, RememberedExtrasAreKeptPerRoute)
{
    sl().registerFactory<EpisodeBloc>(
        [] { return std::make_shared<EpisodeBloc>(std::make_shared<SilentEpisodes>()); });
    m_session.notifier.setValue(true);
    AppRouter *router = appRouter();
    // Without anything remembered the list and the profile details have nothing to show but the
    // way back, which leaves them.
    m_host->resize(800, 600);
    // The host has to be visible because the test clicks a real button further down.
    m_host->show();
    wait(router->push(QStringLiteral("/animeEpisodes")));
    ASSERT_TRUE(router->currentPage());
    EXPECT_TRUE(qobject_cast<ZuvoErrorState *>(router->currentPage()->screen()));
    // Taken with the empty episode page on top. The profile page then adds one to it, so returning
    // to this number proves that the click removed exactly that page.
    const int depth = router->navigator()->depth();
    // An extra that is no user replaces whatever an earlier test left remembered.
    wait(router->push(QStringLiteral("/mainWrapper/profileDetails"), std::any(3)));
    auto *nothing = qobject_cast<ZuvoErrorState *>(router->currentPage()->screen());
    ASSERT_TRUE(nothing);
    ASSERT_TRUE(nothing->backButton());
    // A click needs a button that is already laid out and shown, so the test waits for it, up to
    // 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([nothing] { return nothing->backButton()->isVisible(); }, 30000));
    QTest::mouseClick(nothing->backButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [router, depth] { return router->navigator()->depth() == depth; }, 30000));
    // A location no route knows shows the same.
    wait(router->push(QStringLiteral("/mainWrapper/nowhere")));
    EXPECT_TRUE(qobject_cast<ZuvoErrorState *>(router->currentPage()->screen()));
    // Removes the page of the unknown location, so the remaining pushes start from the episode
    // page again.
    router->pop();
    wait(router->push(QStringLiteral("/animeEpisodes"), anime("first")));
    wait(router->push(QStringLiteral("/mainWrapper/profileDetails"), user(5, "neda")));
    // An extra of an unrelated type on a third route must disturb neither the remembered anime nor
    // the remembered user.
    wait(router->push(QStringLiteral("/mainWrapper/homeSectionList"), std::any(3)));
    wait(router->push(QStringLiteral("/animeEpisodes")));
    auto *episodes = qobject_cast<EpisodesScreen *>(router->currentPage()->screen());
    ASSERT_TRUE(episodes);
    // Opened without an extra after two other routes were given theirs, the list still shows the
    // anime from its own last push.
    EXPECT_EQ(episodes->anime().id, QStringLiteral("first"));
    wait(router->push(QStringLiteral("/mainWrapper/profileDetails")));
    auto *details = qobject_cast<ProfileDetailsScreen *>(router->currentPage()->screen());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->shownUser().username, QStringLiteral("neda"));
}

// Goes straight from a matched location to the player's arguments, without a router or a screen,
// to fix which source wins and which defaults apply.
TEST(PlayerRouteArguments, SourceChoiceAndTitle)
{
    // Carries its own start position of 12, which differs from the 40 in the query, so the cases
    // can tell which of the two was used where.
    HardSubPlayerInfo given(EpisodeVideoQualities {}, QStringLiteral("https://m/given.json"), 12);
    struct Case
    {
        QString query;
        std::any extra;
        QString expectedSource;
        std::optional<qint64> start;
        QString title;
    };
    // A local path beats everything else. Next comes a HardSubPlayerInfo extra: it keeps its own
    // address and position 12, while the page's start 40 and title "E" still come from the query.
    // Without it the query fills the source, so 40 appears in both places. "4.5" is no whole
    // number and gives no start, and an empty local path or an extra of another type is ignored.
    const QList<Case> cases = {
        { "localVideoPath=/v.mp4&jsonPlayer=j", given, "local:/v.mp4", std::nullopt, "-" },
        { "jsonPlayer=j&startPositionSeconds=40&title=E", given, "online:https://m/given.json:12",
            40, "E" },
        { "jsonPlayer=https%3A%2F%2Fm%2Fl.json&startPositionSeconds=40", {},
            "online:https://m/l.json:40", 40, "-" },
        { "startPositionSeconds=4.5", {}, "online:none:none", std::nullopt, "-" },
        { "localVideoPath=", std::any(QStringLiteral("other")), "online:none:none", std::nullopt,
            "-" },
    };
    const RouteTable table(
        { RouteDefinition { QStringLiteral("/player"), QStringLiteral("player"), {} } });
    for (const Case &c : cases) {
        // The match carries the query and the extra together, so the arguments are built from the
        // same leaf that a page would get.
        const auto match = table.match(QStringLiteral("/player?") + c.query, c.extra);
        ASSERT_TRUE(match);
        const auto arguments = PlayerRouteArguments::from(match->leaf());
        QString source;
        if (auto *local = dynamic_cast<LocalPlayerInfo *>(arguments.info.get())) {
            source = QStringLiteral("local:") + local->localVideoPath;
        } else {
            auto *online = dynamic_cast<HardSubPlayerInfo *>(arguments.info.get());
            ASSERT_NE(online, nullptr);
            EXPECT_FALSE(online->qualities.hasAny());
            EXPECT_TRUE(online->episodes.isEmpty());
            source = QStringLiteral("online:") + online->jsonPlayer.value_or(QStringLiteral("none"))
                + QLatin1Char(':')
                + (online->startPositionSeconds ? QString::number(*online->startPositionSeconds)
                                                : QStringLiteral("none"));
        }
        EXPECT_EQ(source, c.expectedSource) << c.query.toStdString();
        EXPECT_EQ(arguments.startPositionSeconds, c.start) << c.query.toStdString();
        EXPECT_EQ(arguments.title, c.title) << c.query.toStdString();
    }
}

// A state holder with nothing to do but be created and closed.
struct ProbeState
{
    // The state has no members, so any two compare equal.
    bool operator==(const ProbeState &) const = default;
};
struct ProbeEvent
{
};
class ProbeBloc : public Bloc<ProbeState, std::variant<ProbeEvent>>
{
public:
    ProbeBloc()
        : Bloc(ProbeState {})
    {
        ++created;
    }
    // Counts constructions across all instances, so a test has to set it back to zero before it
    // relies on it.
    static inline int created = 0;
    // Raised by the callback given to provideNew(), to show that it ran, and how often, for this
    // instance.
    int firstEvents = 0;
};

TEST_F(RouterFixture, HoldersCreatedByARouteCloseWithItAndSharedOnesStayOpen)
{
    sl().registerFactory<ProbeBloc>([] { return std::make_shared<ProbeBloc>(); });
    auto shared = std::make_shared<ProbeBloc>();
    // Reset after the shared holder is made, so the count covers only the holders that the routes
    // create.
    ProbeBloc::created = 0;

    std::shared_ptr<ProbeBloc> read;
    QHash<QString, AppRouter::Builder> builders;
    builders.insert(
        QStringLiteral("home"), [](const RouteState &, RouteScope &) { return new QWidget; });
    builders.insert(QStringLiteral("owner"), [&read](const RouteState &, RouteScope &scope) {
        // Registers how to make the holder; it is made when something first reads it. The callback
        // then runs on the new instance, which is why firstEvents is 1 after the read below.
        scope.provideNew<ProbeBloc>([](ProbeBloc &bloc) { ++bloc.firstEvents; });
        read = scope.read<ProbeBloc>();
        return new QWidget;
    });
    builders.insert(QStringLiteral("unread"), [](const RouteState &, RouteScope &scope) {
        // Provided in the same way but not read, so the factory must not run for this route.
        scope.provideNew<ProbeBloc>();
        return new QWidget;
    });
    builders.insert(
        QStringLiteral("borrower"), [shared, &read](const RouteState &, RouteScope &scope) {
            // The scope only borrows this one: reads give the same instance, and the end of the
            // route must not close it.
            scope.handOver(shared);
            read = scope.read<ProbeBloc>();
            return new QWidget;
        });
    AppRouter *router
        = makeRouter({ { "/", "home", {} }, { "/owner", "owner", {} }, { "/unread", "unread", {} },
                         { "/borrower", "borrower", {} } },
            builders);
    wait(router->go(QStringLiteral("/")));

    wait(router->push(QStringLiteral("/owner")));
    ASSERT_NE(read, nullptr);
    // A reference of the test's own keeps the holder alive after its route has gone, so it can
    // still be asked whether it was closed.
    const std::shared_ptr<ProbeBloc> owned = read;
    EXPECT_EQ(owned->firstEvents, 1) << "the first event follows the creation";
    EXPECT_FALSE(owned->isClosed());
    router->pop();
    EXPECT_TRUE(owned->isClosed());

    wait(router->push(QStringLiteral("/unread")));
    router->pop();
    // The one creation belongs to the owner route. A holder made for the unread route would raise
    // the count to 2.
    EXPECT_EQ(ProbeBloc::created, 1) << "a holder the screen never read is never created";

    wait(router->push(QStringLiteral("/borrower")));
    EXPECT_EQ(read, shared);
    router->pop();
    EXPECT_FALSE(shared->isClosed());
}

TEST_F(RouterFixture, RefreshReRunsTheRedirectWhenTheSessionOrTheGateChanges)
{
    m_session.notifier.setValue(true);
    AppRouter *router = appRouter();
    wait(router->go(QStringLiteral("/login")));
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/login")) << "gate unknown: stays";

    // Runs the refresh and waits for it to end, so the checks do not depend on when the refresh
    // started by the signal itself finishes.
    auto settle = [router] { wait(router->refresh()); };
    m_session.gate.setValue(true);
    settle();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/profileCompletion"));

    // A gate of false means the completion step has nothing left to ask, so the guard moves the
    // user on to the main wrapper.
    m_session.gate.setValue(false);
    settle();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/mainWrapper"));

    wait(router->go(QStringLiteral("/mainWrapper/animeDetail?id=5")));
    m_session.gate.setValue(true); // the error interceptor's profile-incomplete signal
    settle();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/profileCompletion"));

    // The gate is still true and the page is the completion step, which is the one place a
    // signed-out user is sent away from.
    m_session.notifier.setValue(false);
    settle();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/login"));

    // Signing out elsewhere leaves the user where they are.
    m_session.gate.setValue(std::nullopt);
    wait(router->go(QStringLiteral("/mainWrapper/settings")));
    // The notifier is already false, so it is set to true first; going back to false is then a
    // real sign-out and not a repeated value.
    m_session.notifier.setValue(true);
    m_session.notifier.setValue(false);
    settle();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/mainWrapper/settings"));
}

TEST_F(RouterFixture, ARouterDestroyedWhileNavigationsWaitLetsThemEnd)
{
    // Declared before the router and the tasks that wait on it, so it is still there when they
    // resume.
    zuvo::detail::AsyncSignal answered;
    m_host = new QWidget;
    registerSilentHolders();
    // Built by hand because makeRouter() would use the session's guard, which answers at once. The
    // router gets no owner here, so it can be deleted alone while the host and its navigator stay.
    auto *router = new AppRouter(RouteTable(AppRouters::routes()), AppRouters::builders(),
        RouteGuard([&answered] { return answerWhenFired(&answered); },
            [] { return std::optional<bool>(); }),
        new AppNavigator(m_host));
    // The first holds the navigation lock while the sign-in check runs; the second waits for it.
    QCoro::Task<void> first = router->go(QStringLiteral("/"));
    QCoro::Task<void> second = router->push(QStringLiteral("/mainWrapper"));
    // Both navigations are suspended at this point, one on the sign-in check and one on the lock.
    // When they resume they have to notice that the router is gone and end.
    delete router;
    // Fires from the event loop, so the answer comes while wait() is already running and not
    // before it.
    QTimer::singleShot(0, &answered, [&answered] { emit answered.fired(); });
    wait(inTurn(std::move(first), std::move(second)));
    // The released navigation must not have opened a page in the surviving host.
    EXPECT_EQ(m_host->findChildren<RoutePage *>().size(), 0);
}

// The coroutine holds its own reference to out, so the slot is still there when the router dies
// first. It stays empty until a result arrives, which lets the test tell "not yet" from "arrived".
// The router is used only to start the call, before the task suspends.
static QCoro::Task<void> awaitFormResult(
    AppRouter *router, std::shared_ptr<std::optional<std::any>> out)
{
    *out = co_await router->pushNamedForResult(QString::fromLatin1("form"));
}

// Whoever waits for a route's result learns it however the route goes: popped with its result,
// or taken away with the router and its page before anyone popped it.
TEST_F(RouterFixture, AWaitedResultArrivesWhenTheRouteIsPoppedOrTheRouterGoes)
{
    QHash<QString, AppRouter::Builder> builders;
    for (const char *name : { "home", "form" })
        builders.insert(QString::fromLatin1(name),
            [](const RouteState &, RouteScope &) -> QWidget * { return new QWidget; });
    for (const bool popped : { true, false }) {
        SCOPED_TRACE(popped ? "popped" : "router destroyed");
        AppRouter *router = makeRouter({ { "/", "home", {} }, { "/form", "form", {} } }, builders);
        wait(router->go(QStringLiteral("/")));
        auto result = std::make_shared<std::optional<std::any>>();
        QCoro::Task<void> waiting = awaitFormResult(router, result);
        // The push is still under way when the call returns, so the test waits for the location
        // before it touches the page.
        ASSERT_TRUE(test::waitUntil([&] { return router->currentLocation() == "/form"; }));
        // The result is attached to the screen before the route goes, so in both rounds there is
        // something to deliver.
        setRouteResult(router->currentPage()->screen(), QStringLiteral("saved"));
        // In the first round the pop delivers the result. In the second the page is destroyed with
        // the host and its result has to arrive all the same.
        if (popped)
            router->pop();
        delete m_host;
        // Keeps TearDown() from deleting the same host twice and leaves the pointer free for the
        // next round.
        m_host = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return result->has_value(); }));
        EXPECT_EQ(std::any_cast<QString>(**result), QStringLiteral("saved"));
    }
}

TEST_F(RouterFixture, GateFollowsTheSignalWithoutBeingAskedTo)
{
    m_session.notifier.setValue(true);
    AppRouter *router = appRouter();
    // This path is gated, unlike "/downloadLocalAnime", so a later change of the gate has to move
    // the user away from it.
    wait(router->go(QStringLiteral("/downloadLocalAnimeDetail?animeId=1")));
    m_session.gate.setValue(true);
    // The refresh runs detached; wait for the navigation it causes.
    QEventLoop loop;
    QObject::connect(router, &AppRouter::navigated, &loop, &QEventLoop::quit);
    // The location is checked after connecting. If the navigation is already over its signal has
    // passed, and starting the loop would then wait for one that does not come.
    if (router->currentLocation() != QStringLiteral("/profileCompletion"))
        loop.exec();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/profileCompletion"));
}

struct Watcher : RouteAwareObserver::Subscriber
{
    // Keeps both kinds of call in one list, so their order is checked as well as their number.
    QStringList calls;
    void didPushNext() override { calls << QStringLiteral("covered"); }
    void didPopNext() override { calls << QStringLiteral("shown again"); }
};

TEST_F(RouterFixture, ASheetOverAPageIsARouteForTheObserver)
{
    m_session.notifier.setValue(true);
    AppRouter *router = appRouter();
    wait(router->go(QStringLiteral("/mainWrapper")));
    Watcher watcher;
    AppRouters::routeObserver().subscribe(router->currentPage(), &watcher);

    auto *sheet = new QWidget(m_host);
    sheet->show();
    router->navigator()->pushModal(sheet);
    // The stack holds a single page, so it is the sheet alone that makes a pop possible.
    EXPECT_TRUE(router->canPop());
    router->pop(); // Escape closes the sheet, not the page
    // The pop removed the sheet and left the page stack as it was, since modals are counted apart
    // from pages.
    EXPECT_EQ(router->navigator()->depth(), 1);
    EXPECT_EQ(router->navigator()->modalCount(), 0);

    auto *dialog = new QWidget(m_host);
    dialog->show();
    router->navigator()->pushModal(dialog);
    // Deleted directly instead of popped. The page below must hear that it is shown again in this
    // case too.
    delete dialog;

    wait(router->push(QStringLiteral("/mainWrapper/settings")));
    router->pop();
    // Three pairs of calls: one for the popped sheet, one for the deleted dialog and one for the
    // settings page.
    EXPECT_EQ(watcher.calls,
        (QStringList {
            "covered", "shown again", "covered", "shown again", "covered", "shown again" }));
    // The observer outlives this test while the watcher is a local variable, so it has to be
    // removed before the function returns.
    AppRouters::routeObserver().unsubscribe(&watcher);
}

} // namespace

namespace {

TEST_F(RouterFixture, ControlsOpenLocationsThroughTheRootRouter)
{
    // Assigned to the fixture's pointer so that TearDown() deletes it, since createRouter() is
    // given the host and does not go through makeRouter().
    m_host = new QWidget;
    registerSilentHolders();
    AppRouter *router = AppRouters::createRouter(m_host);
    // createRouter() starts the first navigation itself, so the test waits until a page is there
    // before it pushes another.
    ASSERT_TRUE(QTest::qWaitFor([router] { return router->currentPage() != nullptr; }, 30000));
    // What a card does when it is tapped.
    pushLocation(nullptr, animeDetailLocation(QStringLiteral("42")));
    // The call hands back no task to await, so the test polls the location instead.
    EXPECT_TRUE(QTest::qWaitFor(
        [router] {
            return router->currentLocation() == QStringLiteral("/mainWrapper/animeDetail?id=42");
        },
        30000));
    // The handler is global and leads to this router, so it is cleared before TearDown() deletes
    // the host.
    setPushLocationHandler(nullptr);
}

} // namespace

namespace {

// A gmock version of the profile repository, used to count how often the profile is loaded. Only
// getProfile() gets an expectation below; gmock would report a call to another method as
// uninteresting.
class CountingProfileRepository : public IProfileRepository
{
public:
    MOCK_METHOD(QCoro::Task<DataState<UserModel>>, getProfile, (), (override));
    MOCK_METHOD(QCoro::Task<DataState<UserModel>>, updateProfile,
        (std::optional<QString>, std::optional<QString>, std::optional<QString>), (override));
    MOCK_METHOD(QCoro::Task<DataState<OtpChallengeResponse>>, phoneAddStart, (QString, QString),
        (override));
    MOCK_METHOD(QCoro::Task<DataState<OtpChallengeResponse>>, emailAddStart, (QString), (override));
    MOCK_METHOD(
        QCoro::Task<DataState<OtpChallengeResponse>>, contactOtpResend, (QString), (override));
    MOCK_METHOD(QCoro::Task<EmptyDataState>, phoneAddVerify, (QString, QString), (override));
    MOCK_METHOD(QCoro::Task<EmptyDataState>, emailAddVerify, (QString, QString), (override));
    MOCK_METHOD(
        QCoro::Task<EmptyDataState>, changePassword, (QString, QString, QString), (override));
    MOCK_METHOD(QCoro::Task<EmptyDataState>, uploadAvatar, (QString), (override));
    MOCK_METHOD(QCoro::Task<EmptyDataState>, setAvatarBySlug, (QString), (override));
    MOCK_METHOD(
        QCoro::Task<DataState<QList<DefaultAvatarModel>>>, getDefaultAvatars, (), (override));
    MOCK_METHOD(QCoro::Task<EmptyDataState>, claimBirthdayGift, (QString), (override));
    MOCK_METHOD(QCoro::Task<EmptyDataState>, setDateOfBirth, (QString), (override));
};

// Ends at once with a failure. The test counts the request and does not look at its outcome. It is
// called from a lambda in the expectation, so the task is made when the request comes in; a
// QCoro::Task cannot be copied.
QCoro::Task<DataState<UserModel>> profileAnswer()
{
    co_return DataState<UserModel>::failure(ZuvoException::custom("offline", "offline"));
}

TEST_F(RouterFixture, CheckoutLinkOpensTheResultScreen)
{
    auto profiles = std::make_shared<CountingProfileRepository>();
    // A paid outcome reloads the shared profile exactly once; other outcomes never.
    EXPECT_CALL(*profiles, getProfile()).Times(1).WillOnce([] { return profileAnswer(); });
    auto profile = std::make_shared<ProfileBloc>(profiles);
    // Registered before appRouter(), so the screen reloads this very instance and the expectation
    // sees the call.
    sl().registerSingleton<ProfileBloc>(profile);
    m_session.notifier.setValue(true);
    AppRouter *router = appRouter();
    // "Paid" with a capital letter does not count as a paid outcome, so this visit must not use up
    // the one allowed reload. The next link, with "paid", does.
    wait(router->go(QStringLiteral("zuvo://checkout/result?status=Paid")));
    ASSERT_NE(qobject_cast<CheckoutPaymentScreen *>(router->currentPage()->screen()), nullptr);
    wait(router->go(QStringLiteral("zuvo://checkout/result?status=paid&amount=150000")));
    ASSERT_NE(router->currentPage(), nullptr);
    auto *screen = qobject_cast<CheckoutPaymentScreen *>(router->currentPage()->screen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->details().status, PaymentStatus::paid);
    EXPECT_EQ(screen->details().amount, QStringLiteral("150000"));
    // The link names no order, so its rewriting adds "order=-1", and the screen's details turn
    // that into no order at all.
    EXPECT_EQ(screen->details().order, std::nullopt);
}

TEST_F(RouterFixture, PaymentRouteShowsTheFakeServicesPlans)
{
    fake::FakeService service;
    ASSERT_TRUE(service.start());
    // Set before the client is made and the page opens, so the requests go to the fake service. It
    // applies to the whole process and is taken back at the end of the test.
    setServiceOriginOverride(service.origin());
    fake::registerPaymentRoutes(service);
    HttpClientOptions options;
    options.baseUrl = AppConstant::baseUrl;
    auto client = std::make_shared<HttpClient>(options);
    // Filled by the factory below and emptied when the cubit is deleted, so the test can follow
    // the page's holder without owning it.
    QPointer<PaymentCubit> made;
    // Builds the full chain from the cubit down to the HTTP client, so the plans shown have passed
    // through the real repository and data source.
    sl().registerFactory<PaymentCubit>([client, &made] {
        auto cubit = std::make_shared<PaymentCubit>(
            std::make_shared<GetPlansUseCase>(std::make_shared<PaymentRepositoryImpl>(
                std::make_shared<PaymentRemoteDataSourceImpl>(client, CacheOptions {}, nullptr))));
        made = cubit.get();
        return cubit;
    });
    m_session.notifier.setValue(true);
    AppRouter *router = appRouter();
    m_host->resize(1000, 800);
    m_host->show();
    // Reached as the profile tab will: the shell beneath the page.
    wait(router->go(QStringLiteral("/mainWrapper/payment")));
    auto *page = qobject_cast<PaymentPage *>(router->currentPage()->screen());
    ASSERT_NE(page, nullptr);
    // Keeps checking while the event loop runs, because the plans arrive through an asynchronous
    // request.
    QTRY_COMPARE(page->body(), PaymentPage::Body::content);
    ASSERT_NE(page->plansSection(), nullptr);
    // The number of cards has to match the plans served by the registered payment routes.
    EXPECT_EQ(page->plansSection()->cards().size(), 4);
    ASSERT_TRUE(made);
    // Leaving closes the page's own holder.
    router->pop();
    // Objects given to deleteLater() are destroyed once their deferred event is handled, so those
    // events are sent now instead of waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The holder may be deleted already or merely closed; both mean that the page let go of it.
    EXPECT_TRUE(!made || made->isClosed());
    // Later tests in the same process must not be sent to the origin of a service that ends with
    // this test.
    setServiceOriginOverride(std::nullopt);
}

} // namespace

namespace {

struct PopRecorder : RouteObserver
{
    // Raised for each pop the navigator reports, whichever widgets are involved.
    int pops = 0;
    void didPop(QWidget *, QWidget *) override { ++pops; }
};

// Closing the window with a sheet open deletes the sheet with the navigator: that is no pop, and
// the sheet must not call back into a navigator that is half destroyed.
TEST(AppNavigatorTeardown, ASheetDeletedWithTheNavigatorIsNoPop)
{
    // Declared before the window, so it is still valid when the navigator is destroyed and might
    // report to it.
    PopRecorder recorder;
    auto *window = new QWidget;
    auto *navigator = new AppNavigator(window);
    navigator->addObserver(&recorder);
    navigator->push(new QWidget);
    window->show();
    for (int i = 0; i < 3; ++i) {
        // The sheets are children of the navigator, so they are destroyed as part of its own
        // destruction. Several are used so that each one deleted leaves others still on the
        // overlay stack.
        auto *sheet = new QWidget(navigator);
        sheet->show();
        navigator->pushOverlay(sheet);
    }
    // The dialog hangs off the window instead, so it is destroyed beside the navigator and not as
    // part of it.
    auto *dialog = new QWidget(window);
    dialog->show();
    navigator->pushModal(dialog);
    delete window;
    // Three sheets and one dialog were open. Counting their deletion as pops would raise this
    // above zero.
    EXPECT_EQ(recorder.pops, 0);
}

} // namespace
