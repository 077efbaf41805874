// What the composed screens reach outside themselves, taken from the registry: the routes build
// these screens, so the registry lookups live here and the screens only name what they need.
#include "core/auth/profile_completion_gate.h"
#include "core/db/settings_readers.h"
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "core/utils/clock.h"
#include "features/favorites/favorites_screen.h"
#include "features/home/home_screen.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_screen.h"
#include "features/profile_completion/profile_completion_screen.h"
#include "features/search/search_screen.h"
#include "features/splash/splash_screen.h"
#include "routers/app_routers.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/account/data/repository/sync_profile_completion.h"

namespace zuvo {

namespace {

// Takes the manager by value, so the coroutine keeps it alive while it waits. No manager counts as
// signed out.
QCoro::Task<bool> screenServicesHasLogin(std::shared_ptr<IAuthManager> manager)
{
    if (!manager)
        co_return false;
    co_return co_await manager->hasLogin();
}

QCoro::Task<std::optional<UserModel>> screenServicesSyncGate(
    std::shared_ptr<ProfileCompletionGate> gate)
{
    // Without a gate to set or a repository to ask there is nothing to sync, and the caller gets
    // no user.
    if (!gate || !sl().isRegistered<IProfileRepository>())
        co_return std::nullopt;
    std::optional<UserModel> user
        = co_await syncProfileCompletionGate(sl().get<IProfileRepository>(), gate);
    co_return user;
}

// Unlike screenServicesSyncGate it looks up both parts itself as it starts, has no fallback for a
// missing one, and drops the user the sync returns.
QCoro::Task<void> screenServicesLoginGateSync()
{
    co_await syncProfileCompletionGate(
        sl().get<IProfileRepository>(), sl().get<ProfileCompletionGate>());
}

} // namespace

SplashServices SplashServices::fromRegistry()
{
    SplashServices services;
    // The manager and the gate are looked up once, here, and the lambdas share ownership of them;
    // the profile repository is looked up when the sync runs.
    std::shared_ptr<IAuthManager> manager = AppRouters::authManager();
    services.hasLogin = [manager] { return screenServicesHasLogin(manager); };
    services.gate = AppRouters::profileCompletionGate();
    // The same gate goes to the screen and to the sync, so the screen reads the one the sync was
    // given.
    std::shared_ptr<ProfileCompletionGate> gate = services.gate;
    services.syncProfileCompletion = [gate] { return screenServicesSyncGate(gate); };
    services.storedLanguage = [] { return SettingsReaders::language(); };
    return services;
}

LoginScreenServices LoginScreenServices::fromRegistry()
{
    LoginScreenServices services;
    // Both lambdas go to the registry when they are called, so building the services needs neither
    // the gate nor the repository to be registered yet.
    services.gate = [] { return sl().get<ProfileCompletionGate>(); };
    services.syncGate = [] { return screenServicesLoginGateSync(); };
    return services;
}

ProfileCompletionServices ProfileCompletionServices::fromRegistry()
{
    ProfileCompletionServices services;
    // The repository and the auth manager are fixed now and may be null, while the gate is looked
    // up again on each call.
    services.repository = sl().find<IProfileRepository>();
    services.auth = sl().find<IAuthManager>();
    services.gate = [] { return sl().find<ProfileCompletionGate>(); };
    return services;
}

MainWrapperServices MainWrapperServices::fromRegistry()
{
    MainWrapperServices services;
    // Looks the manager up on each call, whereas the notifier below is taken once, and stays at
    // its default when there is no manager now.
    services.hasLogin = [] { return screenServicesHasLogin(AppRouters::authManager()); };
    if (const std::shared_ptr<IAuthManager> manager = AppRouters::authManager())
        services.loginNotifier = manager->loginNotifier();
    // The list starts with the home tab alone, at index 0. A builder gives null when the holder
    // its screen needs is not registered, so whoever calls it has to cope with a tab that has no
    // widget.
    services.tabBuilders = { []() -> QWidget * {
        const std::shared_ptr<HomeBloc> bloc = sl().find<HomeBloc>();
        return bloc ? new HomeScreen(bloc, sl().find<IAuthManager>()) : nullptr;
    } };
    // Has to come before the assignments by index, which would otherwise write past the end. With
    // four destinations the list grows from one slot to four, and a slot not filled below stays
    // empty. The tab indexes used here must be smaller than the destination count.
    services.tabBuilders.resize(mainNavDestinations().size());
    // A search holder of its own, living as long as the tab.
    services.tabBuilders[searchTabIndex] = []() -> QWidget * {
        const std::shared_ptr<SearchBloc> bloc = sl().find<SearchBloc>();
        if (!bloc)
            return nullptr;
        // Tests hand in a clock of their own for the typing debounce.
        std::shared_ptr<IClock> clock = sl().find<IClock>();
        return new SearchScreen(bloc, clock ? clock : SystemClock::instance());
    };
    services.tabBuilders[favoriteTabIndex] = []() -> QWidget * {
        const std::shared_ptr<FavoriteBloc> bloc = sl().find<FavoriteBloc>();
        return bloc ? new FavoritesScreen(bloc, sl().find<IAuthManager>()) : nullptr;
    };
    services.tabBuilders[profileTabIndex] = []() -> QWidget * {
        // This tab needs both the holder and the auth manager, while home and favorites ask just
        // for their holder and pass the manager on as found.
        if (!sl().isRegistered<ProfileBloc>() || !sl().isRegistered<IAuthManager>())
            return nullptr;
        return new ProfileScreen(sl().get<IAuthManager>(), sl().get<ProfileBloc>());
    };
    return services;
}

} // namespace zuvo
