/*
 * Wires the application together in four awaited passes over one service locator: shared services,
 * data sources, repositories, state holders. The first pass builds real objects at once; the
 * others store lambdas that fetch their dependencies with sl->get when a type is requested. A
 * request for a state holder therefore pulls in its repository, then that one's data source, then
 * the shared HttpClient. The fourth pass ends by requesting a few such objects itself. A failure
 * in the first three passes is printed and stops the sequence, while one in the fourth is printed
 * and swallowed.
 */
#include "core/di/injection.h"

#include "core/auth/auth_request_context.h"
#include "core/auth/profile_completion_gate.h"
#include "core/desktop/platform_services.h"
#include "core/di/service_locator.h"
#include "core/model/player_server_model.h"
#include "core/network/cache/cache_options.h"
#include "core/network/http_client.h"
#include "core/network/http_client_provider.h"
#include "core/session/auth_manager.h"
#include "core/session/zuvo_interceptor.h"
#include "core/utils/detach.h"
#include "core/utils/failure_text.h"
#include "features/airing_schedule/bloc/airing_schedule_bloc.h"
#include "features/anime_detail/bloc/anime_detail_bloc.h"
#include "features/anime_detail/data/datasource/anime_detail_datasource.h"
#include "features/anime_detail/data/repository/anime_detail_repository.h"
#include "features/download/bloc/download_bloc.h"
#include "features/download/data/datasource/download_datasource.h"
#include "features/download/data/repository/download_repository.h"
#include "features/episodes/bloc/episode_bloc.h"
#include "features/episodes/data/datasource/episode_datasource.h"
#include "features/episodes/data/repository/episode_repository.h"
#include "features/login/bloc/login_bloc.h"
#include "features/login/data/datasource/login_datasource.h"
#include "features/login/data/repository/login_repository.h"
#include "features/home/bloc/home_bloc.h"
#include "features/home_section_list/bloc/home_section_list_bloc.h"
#include "features/payment/data/datasource/payment_remote_data_source.h"
#include "features/payment/data/repository/payment_repository_impl.h"
#include "features/payment/domain/usecases/payment_usecases.h"
#include "features/payment/presentation/cubit/payment_cubit.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/data/datasource/zuvo_player_datasource.h"
#include "features/player/data/repository/zuvo_player_repository.h"
#include "features/player/data/watch_progress/download_watch_progress_seeder.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "features/search/bloc/search_bloc.h"
#include "features/search/data/datasource/search_datasource.h"
#include "features/search/data/repository/search_repository.h"
#include "features/splash/bloc/splash_bloc.h"
#include "features/splash/data/datasource/splash_datasource.h"
#include "features/splash/data/repository/splash_repository.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/data/datasource/faq_datasource.h"
#include "features/support/data/repository/faq_repository.h"
#include "features/splash/bloc/splash_bloc.h"
#include "features/splash/data/datasource/splash_datasource.h"
#include "features/splash/data/repository/splash_repository.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/account/data/datasource/profile_datasource.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/catalogue/data/datasource/home_datasource.h"
#include "share/catalogue/data/repository/home_repository.h"
#include "share/catalogue/data/repository/home_section_list_repository.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "share/tickets/data/datasource/ticket_datasource.h"
#include "share/tickets/data/repository/ticket_repository.h"
#include "share/download_manager/data/datasource/download_manager_datasources.h"
#include "share/download_manager/download_manager.h"
#include "share/favorites/bloc/favorite_bloc.h"
#include "share/favorites/data/datasource/favorite_datasource.h"
#include "share/favorites/data/repository/favorite_repository.h"
#include "share/ping/data/datasource/ping_datasource.h"
#include "share/ping/data/repository/ping_repository.h"
#include "share/platform_service/platform_service.h"
#include "share/playback/data/datasource/player_servers_datasource.h"
#include "share/playback/data/repository/episode_playback_access.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "share/refresh_token/data/datasource/refresh_token_datasource.h"
#include "share/refresh_token/data/repository/refresh_token_repository.h"

#include <QDebug>

namespace zuvo {

namespace {

// Three plain prints: the opening banner, the error, the closing banner.
void printPassFailure(const char *pass, const std::exception_ptr &failure)
{
    const QString name = QString::fromLatin1(pass);
    qDebug().noquote() << QString::fromLatin1("=============di ") + name
            + QString::fromLatin1("=================");
    qDebug().noquote() << describeFailure(failure);
    qDebug().noquote() << QString::fromLatin1("=============end di ") + name
            + QString::fromLatin1("=================");
}

// A registered object, or null when the registry does not hold it (yet).
template <typename T> std::function<std::shared_ptr<T>()> lookup(ServiceLocator *sl)
{
    // The registry is asked at each call, not when the closure is made, so a closure handed out
    // before T is registered finds it later. A std::exception from get() becomes null whatever its
    // cause. The closure holds the raw locator pointer, so the locator has to outlive it.
    return [sl]() -> std::shared_ptr<T> {
        try {
            return sl->get<T>();
        } catch (const std::exception &) {
            return nullptr;
        }
    };
}

// Builds its objects on the spot, so each direct get() here depends on a registration further up
// and the lines cannot be reordered freely. A throw part-way leaves the earlier registrations in
// place.
QCoro::Task<void> registerSharedServices(ServiceLocator *sl)
{
    sl->registerSingleton<IPlatformService>(createPlatformService());
    // platformService() throws PlatformServiceMissing when nothing is installed for the type, so
    // the platform registrations have to run before this pass. The device information reader below
    // has the same need.
    sl->registerSingleton<AppVersionInfo>(platformService<AppVersionInfo>());
    sl->registerSingleton<AuthRequestContext>(
        std::make_shared<AuthRequestContext>(sl->get<IPlatformService>(),
            *sl->get<AppVersionInfo>(), platformService<IDeviceInfoReader>()));

    auto provider = HttpClientProvider::instance();
    AuthManagerIMPL::Services sessionServices;
    // The gate is registered only after the auth manager that uses it, so the manager gets a
    // lookup to call later instead of the object.
    sessionServices.profileCompletionGate = lookup<ProfileCompletionGate>(sl);
    // The store is fetched from the provider at each call, and the captured shared pointer keeps
    // the provider alive as long as the closure.
    sessionServices.responseCache = [provider] { return provider->cacheStore(); };
    sl->registerSingleton<IAuthManager>(std::make_shared<AuthManagerIMPL>(
        AuthManagerIMPL::defaultCredentialStore(), sessionServices));
    sl->registerSingleton<ProfileCompletionGate>(std::make_shared<ProfileCompletionGate>());

    sl->registerSingleton<HttpClientProvider>(provider);
    // The pass can suspend here with the auth manager registered but no CacheOptions or HttpClient
    // yet, so code that runs in the meantime cannot count on those two.
    const CacheOptions cacheOptions = co_await provider->cacheOptions();
    sl->registerSingleton<CacheOptions>(std::make_shared<CacheOptions>(cacheOptions));
    ErrorHandlerInterceptor::Services interceptorServices;
    // IRefreshTokenRepository is registered two passes later, and building it needs the HttpClient
    // registered below, so the object cannot be fetched here. The lookup gives null until then;
    // afterwards each call asks the factory for a repository.
    interceptorServices.refreshTokenRepository = lookup<IRefreshTokenRepository>(sl);
    interceptorServices.profileCompletionGate = lookup<ProfileCompletionGate>(sl);
    ErrorHandlerInterceptor::install(interceptorServices);
    sl->registerSingleton<HttpClient>(provider->provideHttpClient(sl->get<IAuthManager>()));

    auto downloadManager = std::make_shared<DownloadManagerIMPL>(sl->get<HttpClient>());
    // Loaded before it is registered, so whoever gets the manager from the locator finds the
    // loading finished. If loading throws, IDownloadManager stays unregistered and the whole pass
    // fails.
    co_await downloadManager->loadFromDB();
    sl->registerSingleton<IDownloadManager>(downloadManager);
}

// Stores lambdas and resolves nothing yet, so the order of these entries is free and an
// unregistered dependency shows up at the first request, not here. The lambdas keep the raw
// locator pointer and must not outlive it.
void registerDatasources(ServiceLocator *sl)
{
    // A factory entry: two requests give two data sources, both on the one HttpClient that the
    // first pass registered.
    sl->registerFactory<IPingDatasource>([sl] {
        return std::make_shared<PingDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>());
    });
    sl->registerFactory<IHomeDatasource>([sl] {
        return std::make_shared<HomeDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>(), sl->get<IAuthManager>());
    });
    sl->registerFactory<ISearchDatasource>([sl] {
        return std::make_shared<SearchDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>());
    });
    sl->registerFactory<IEpisodeDatasource>([sl] {
        return std::make_shared<EpisodeDatasourceIMPL>(
            sl->get<HttpClient>(), sl->get<IAuthManager>());
    });
    sl->registerFactory<IZuvoPlayerDatasource>(
        [sl] { return std::make_shared<ZuvoPlayerDatasourceIMPL>(sl->get<HttpClient>()); });
    // The one data source here that is a lazy singleton, built at its first request; its
    // repository in the next pass is shared in the same way.
    sl->registerLazySingleton<IPlayerServersDatasource>([sl] {
        return std::make_shared<PlayerServersDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>());
    });
    sl->registerFactory<ILoginDatasource>([sl] {
        return std::make_shared<LoginDataSourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>(), sl->get<AuthRequestContext>());
    });
    sl->registerFactory<IProfileDatasource>([sl] {
        return std::make_shared<ProfileDatasourceIMPL>(
            sl->get<HttpClient>(), sl->get<IAuthManager>());
    });
    sl->registerFactory<ISplashDatasource>([sl] {
        return std::make_shared<SplashDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>());
    });
    sl->registerFactory<IRefreshTokenDatasource>([sl] {
        return std::make_shared<RefreshTokenDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>());
    });
    sl->registerFactory<IFaqDatasource>([sl] {
        return std::make_shared<FaqDatasourceIMPL>(sl->get<HttpClient>(), *sl->get<CacheOptions>());
    });
    sl->registerFactory<ITicketDatasource>([sl] {
        return std::make_shared<TicketDatasourceIMPL>(
            sl->get<HttpClient>(), sl->get<IAuthManager>());
    });
    sl->registerFactory<IFavoriteDatasource>([sl] {
        return std::make_shared<FavoriteDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>(), sl->get<IAuthManager>());
    });
    sl->registerFactory<IAnimeDetailDatasource>([sl] {
        return std::make_shared<AnimeDetailDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>(), sl->get<IAuthManager>());
    });
    // The four download-manager data sources take nothing from the locator, so their lambdas
    // capture nothing and they can be built without an HttpClient.
    sl->registerFactory<IRemoteDownloadManagerDatasource>(
        [] { return std::make_shared<RemoteDownloadManagerDatasourceIMPL>(); });
    sl->registerFactory<ILocalDownloadManagerDatasource>(
        [] { return std::make_shared<LocalDownloadManagerDatasourceIMPL>(); });
    sl->registerFactory<IDiskDownloadManagerDatasource>(
        [] { return std::make_shared<DiskDownloadManagerDatasourceIMPL>(); });
    sl->registerFactory<ITaskStorageDownloadManagerDatasource>(
        [] { return std::make_shared<TaskStorageDownloadManagerDatasourceIMPL>(); });
    sl->registerFactory<IDownloadDatasource>([sl] {
        return std::make_shared<DownloadDatasourceIMPL>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>());
    });
    sl->registerFactory<PaymentRemoteDataSource>([sl] {
        return std::make_shared<PaymentRemoteDataSourceImpl>(
            sl->get<HttpClient>(), *sl->get<CacheOptions>(), sl->get<IAuthManager>());
    });
}

// Each entry names its data source by interface and fetches it when the repository is built. With
// a factory data source, every new repository also gets a new data source of its own.
void registerRepositories(ServiceLocator *sl)
{
    sl->registerFactory<IPingRepository>(
        [sl] { return std::make_shared<PingRepositoryIMPL>(sl->get<IPingDatasource>()); });
    sl->registerFactory<IHomeRepository>(
        [sl] { return std::make_shared<HomeRepositoryIMPL>(sl->get<IHomeDatasource>()); });
    // Shares the data source type with IHomeRepository but not the instance, since IHomeDatasource
    // is a factory.
    sl->registerFactory<IHomeSectionListRepository>([sl] {
        return std::make_shared<HomeSectionListRepositoryIMPL>(sl->get<IHomeDatasource>());
    });
    // Each search holder pages on its own repository.
    sl->registerFactory<ISearchRepository>(
        [sl] { return std::make_shared<SearchRepositoryIMPL>(sl->get<ISearchDatasource>()); });
    sl->registerFactory<IEpisodeRepository>(
        [sl] { return std::make_shared<EpisodeRepositoryIMPL>(sl->get<IEpisodeDatasource>()); });
    // Has to be one instance: the seeder below and the start-up flush in closeBlocPass both
    // request it and must work on the same object.
    sl->registerLazySingleton<WatchProgressSync>([sl] {
        return std::make_shared<WatchProgressSync>(
            sl->get<IEpisodeRepository>(), sl->get<IAuthManager>());
    });
    sl->registerLazySingleton<DownloadWatchProgressSeeder>([sl] {
        return std::make_shared<DownloadWatchProgressSeeder>(sl->get<WatchProgressSync>());
    });
    sl->registerFactory<IZuvoPlayerRepository>([sl] {
        return std::make_shared<ZuvoPlayerRepositoryIMPL>(sl->get<IZuvoPlayerDatasource>(),
            sl->get<IPingRepository>(), sl->get<IDownloadManager>());
    });
    sl->registerLazySingleton<IPlayerServersRepository>([sl] {
        return std::make_shared<PlayerServersRepositoryIMPL>(
            sl->get<IPlayerServersDatasource>(), PlayerServerModel::builtIn());
    });
    // The gate goes in as a callable that runs get() when called. Unlike lookup(), it lets the
    // exception through when the gate is not registered instead of giving null.
    sl->registerFactory<ILoginRepository>([sl] {
        return std::make_shared<LoginRepositoryIMPL>(sl->get<ILoginDatasource>(),
            sl->get<IAuthManager>(), [sl] { return sl->get<ProfileCompletionGate>(); });
    });
    sl->registerFactory<IProfileRepository>([sl] {
        return std::make_shared<IProfileRepositoryIMPL>(
            sl->get<IProfileDatasource>(), nullptr, sl->get<IAuthManager>());
    });
    sl->registerFactory<ISplashRepository>(
        [sl] { return std::make_shared<SplashRepositoryIMPL>(sl->get<ISplashDatasource>()); });
    // Reached through the lookup given to the error interceptor in the first pass. Renaming or
    // dropping this entry would still compile there, but the lookup would then give null.
    sl->registerFactory<IRefreshTokenRepository>([sl] {
        return std::make_shared<RefreshTokenRepositoryIMPL>(
            sl->get<IRefreshTokenDatasource>(), sl->get<IAuthManager>());
    });
    sl->registerFactory<ITicketRepository>(
        [sl] { return std::make_shared<TicketRepositoryIMPL>(sl->get<ITicketDatasource>()); });
    sl->registerFactory<PaymentRepository>([sl] {
        return std::make_shared<PaymentRepositoryImpl>(sl->get<PaymentRemoteDataSource>());
    });
    // Each use case fetches its own PaymentRepository. One PaymentCubit thus rests on two use
    // cases, two repositories and two remote data sources, all over the same HttpClient, so state
    // kept in one repository is not seen by the other.
    sl->registerFactory<GetPlansUseCase>(
        [sl] { return std::make_shared<GetPlansUseCase>(sl->get<PaymentRepository>()); });
    sl->registerFactory<ValidateCouponUseCase>(
        [sl] { return std::make_shared<ValidateCouponUseCase>(sl->get<PaymentRepository>()); });
    sl->registerFactory<IAnimeDetailRepository>([sl] {
        return std::make_shared<AnimeDetailRepositoryIMPL>(sl->get<IAnimeDetailDatasource>());
    });
    sl->registerFactory<IDownloadRepository>([sl] {
        return std::make_shared<DownloadRepositoryIMPL>(sl->get<IDownloadDatasource>(),
            sl->get<IPingRepository>(), sl->get<IDownloadManager>());
    });
    sl->registerFactory<IFavoriteRepository>(
        [sl] { return std::make_shared<FavoriteRepositoryIMPL>(sl->get<IFavoriteDatasource>()); });
    sl->registerFactory<IFaqRepository>(
        [sl] { return std::make_shared<FaqRepositoryIMPL>(sl->get<IFaqDatasource>()); });
}

// Factories give each screen a fresh state holder, while the home, profile and favorite holders
// are lazy singletons whose state lasts between screens. Changing one kind into the other changes
// how long that state lives.
void registerBlocs(ServiceLocator *sl)
{
    // One request builds a new player repository with a new player data source and a new ping
    // repository, but hands over the shared IDownloadManager from the first pass.
    sl->registerFactory<ZuvoPlayerBloc>(
        [sl] { return std::make_shared<ZuvoPlayerBloc>(sl->get<IZuvoPlayerRepository>()); });
    sl->registerFactory<DownloadBloc>(
        [sl] { return std::make_shared<DownloadBloc>(sl->get<IDownloadRepository>()); });
    sl->registerFactory<TicketBloc>(
        [sl] { return std::make_shared<TicketBloc>(sl->get<ITicketRepository>()); });
    sl->registerFactory<FaqBloc>(
        [sl] { return std::make_shared<FaqBloc>(sl->get<IFaqRepository>()); });
    // The home page's holder outlives every home tab and is never closed.
    sl->registerLazySingleton<HomeBloc>(
        [sl] { return std::make_shared<HomeBloc>(sl->get<IHomeRepository>()); });
    // Gets a home repository of its own, separate from the one inside the long-lived HomeBloc.
    sl->registerFactory<AiringScheduleBloc>(
        [sl] { return std::make_shared<AiringScheduleBloc>(sl->get<IHomeRepository>()); });
    sl->registerFactory<HomeSectionListBloc>([sl] {
        return std::make_shared<HomeSectionListBloc>(sl->get<IHomeSectionListRepository>());
    });
    sl->registerFactory<SearchBloc>(
        [sl] { return std::make_shared<SearchBloc>(sl->get<ISearchRepository>()); });
    sl->registerFactory<SplashBloc>([sl] {
        return std::make_shared<SplashBloc>(
            *sl->get<AppVersionInfo>(), sl->get<ISplashRepository>(), sl->get<IPlatformService>());
    });
    sl->registerFactory<LoginBloc>(
        [sl] { return std::make_shared<LoginBloc>(sl->get<ILoginRepository>()); });
    sl->registerFactory<PaymentCubit>([sl] {
        return std::make_shared<PaymentCubit>(
            sl->get<GetPlansUseCase>(), sl->get<ValidateCouponUseCase>());
    });
    // One profile holder for every profile screen; never closed, reset by a sign-out.
    sl->registerLazySingleton<ProfileBloc>([sl] {
        // The login notifier is taken once, when the holder is first requested, whereas the gate
        // is looked up again at each use.
        return std::make_shared<ProfileBloc>(sl->get<IProfileRepository>(),
            sl->get<IAuthManager>()->loginNotifier(), lookup<ProfileCompletionGate>(sl));
    });
    // EpisodePlaybackAccess has no entry in these passes; it is made here, one for each episode
    // holder.
    sl->registerFactory<EpisodeBloc>([sl] {
        return std::make_shared<EpisodeBloc>(sl->get<IEpisodeRepository>(),
            std::make_shared<EpisodePlaybackAccess>(sl->get<IAuthManager>(),
                sl->find<IDownloadManager>()));
    });
    // The favorites come as a lookup, so creating a detail holder does not in itself build
    // FavoriteBloc. Each call that succeeds gives the one shared instance registered below.
    sl->registerFactory<AnimeDetailBloc>([sl] {
        return std::make_shared<AnimeDetailBloc>(
            sl->get<IAnimeDetailRepository>(), nullptr, lookup<FavoriteBloc>(sl));
    });
    // One list for the whole process, shared by the tab and the detail page; never closed.
    sl->registerLazySingleton<FavoriteBloc>([sl] {
        return std::make_shared<FavoriteBloc>(
            sl->get<IFavoriteRepository>(), sl->get<IAuthManager>());
    });
}

// Both parameters are taken by value because a coroutine copies them into its frame: the seeder
// and the id stay alive across the suspension, after the handler that made the call has returned.
QCoro::Task<void> seedCompletedTask(
    std::shared_ptr<DownloadWatchProgressSeeder> seeder, QString taskId)
{
    // A download task is keyed by its episode.
    co_await seeder->seedIfNeeded(std::move(taskId));
}

// After the state holders: the first requests that build objects during start-up.
void closeBlocPass(ServiceLocator *sl)
{
    // Both objects are fetched before the handler is set, because a replayed completion needs the
    // seeder immediately. Requesting the seeder also builds WatchProgressSync with its episode
    // repository and data source, so the three earlier passes must be complete. If either request
    // throws, no handler is set and no flush starts.
    auto downloadManager = sl->get<IDownloadManager>();
    auto seeder = sl->get<DownloadWatchProgressSeeder>();
    // Completions recorded before this point are replayed to the handler at once.
    downloadManager->setTaskCompletedHandler(
        [seeder](QString taskId) { return seedCompletedTask(seeder, std::move(taskId)); });
    // Progress left over from earlier runs goes out while the first screen is shown.
    detach(sl->get<WatchProgressSync>()->flush(), "start-up watch-progress flush");
}

} // namespace

namespace di {

// Awaits the shared services and reports a failure under the pass name before passing it on. The
// same exception reaches the caller, so initServiceLocator stops before the data source pass.
QCoro::Task<void> init(ServiceLocator *locator)
{
    // Carries the exception out of the handler, so that printing and rethrowing happen after the
    // catch block has ended. It stays null on success.
    std::exception_ptr failure;
    try {
        co_await registerSharedServices(locator);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        printPassFailure("init", failure);
        std::rethrow_exception(failure);
    }
}

// Registers in one go without suspending. A failure is printed, then rethrown so that the
// repository pass does not run on a half-filled locator.
QCoro::Task<void> initDatasource(ServiceLocator *locator)
{
    try {
        registerDatasources(locator);
    } catch (...) {
        printPassFailure("initDatasource", std::current_exception());
        throw;
    }
    // Nothing is awaited in this body, so this statement is what makes the function a coroutine.
    // That in turn puts an exception into the task, where it surfaces at the caller's co_await.
    co_return;
}

// Same pattern as the data source pass. Passing the error on matters here because the closing step
// of the next pass builds objects from these entries.
QCoro::Task<void> initRepository(ServiceLocator *locator)
{
    try {
        registerRepositories(locator);
    } catch (...) {
        printPassFailure("initRepository", std::current_exception());
        throw;
    }
    co_return;
}

// Unlike the three passes before it, this one does not rethrow, so its task completes normally and
// start-up goes on. The caller learns of a failure only from the printed lines.
QCoro::Task<void> initBloc(ServiceLocator *locator)
{
    try {
        registerBlocs(locator);
        // Kept after the registrations: if this step throws, every state holder is already
        // registered and can still be requested. Only the completion handler or the flush may then
        // be absent.
        closeBlocPass(locator);
    } catch (...) {
        // Entries registered before the throw remain; a state holder whose entry was not reached
        // fails when it is requested.
        printPassFailure("initBloc", std::current_exception());
    }
    co_return;
}

} // namespace di

// The order follows what the last pass needs: its closing step goes from the seeder through
// WatchProgressSync and IEpisodeRepository to IEpisodeDatasource, and from there to the HttpClient
// of the first pass. A throw from an earlier pass skips the remaining ones. The locator must stay
// alive after this returns, since the stored lambdas keep pointing to it.
QCoro::Task<void> initServiceLocator(ServiceLocator *locator)
{
    co_await di::init(locator);
    co_await di::initDatasource(locator);
    co_await di::initRepository(locator);
    co_await di::initBloc(locator);
}

QCoro::Task<void> initServiceLocator()
{
    // Hands on the other overload's task without awaiting it, so the caller has to await the
    // result to learn when the passes are done or that one failed.
    return initServiceLocator(&ServiceLocator::instance());
}

} // namespace zuvo
