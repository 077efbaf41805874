// The home tab from the shell shown (empty response and picture caches) to the first frame in
// which the carousel, today's section and every row in view show their cards with covers,
// against the loopback round trips of the very requests the tab made, replayed one by one with a
// bare QNetworkAccessManager in the same run. Each run is a fresh process (a tab's first show
// is what is measured) that replays several times once the tab has gone; the figure is the
// median of several runs, the floor the median of all their replays.
#include "core/network/network_module.h"
#include "bench_report.h"
#include "constants/app_constant.h"
#include "core/behavior/app_scroll_behavior.h"
#include "core/network/cache/cache_interceptor.h"
#include "core/network/cache/memory_cache_store.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/session/auth_manager.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/text_engine_warmup.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "features/home/bloc/home_bloc.h"
#include "features/home/home_screen.h"
#include "host/process_memory.h"
#include "platform_registrant.h"
#include "share/carousel_slider/carousel_slider.h"
#include "share/catalogue/data/datasource/home_datasource.h"
#include "share/catalogue/data/repository/home_repository.h"
#include "style/app_fonts.h"
#include "style/theme_controller.h"
#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_service.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zuvo;

namespace {

// The replays of the tab's requests after each paint: the floor is their median over every run.
constexpr int kHomePaintReplays = 3;

// Signed out: no token, no notifier changes.
class NoSession : public IAuthManager
{
public:
    QCoro::Task<bool> hasLogin() override { co_return false; }
    QCoro::Task<std::optional<LoginModel>> getUserAuth() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getAccessToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getRefreshToken() override { co_return std::nullopt; }
    QCoro::Task<void> saveAuth(LoginModel) override { co_return; }
    QCoro::Task<bool> logout() override { co_return true; }
    LoginNotifier *loginNotifier() override { return &m_notifier; }

private:
    LoginNotifier m_notifier;
};

bool coverShown(ZuvoCachedNetworkImage *image)
{
    return image->phase() == ZuvoCachedNetworkImage::Phase::loaded;
}

// Every card in view (and the carousel's) shows its cover. Asked after every turn of the loop, so
// the cheap checks come first: a scan of the whole page each turn would cost the figure
// milliseconds of its own.
bool painted(HomeScreen *home)
{
    if (home->body() != HomeScreen::Body::loaded || !home->part(HomeScreen::Part::rows))
        return false;
    static QPointer<ZuvoCarouselSlider> carousel;
    if (!carousel)
        carousel = home->findChild<ZuvoCarouselSlider *>();
    if (!carousel || !carousel->currentSlide())
        return false;
    for (auto *image : carousel->currentSlide()->findChildren<ZuvoCachedNetworkImage *>())
        if (!coverShown(image))
            return false;
    const QRect view = home->rect();
    int cards = 0;
    for (ItemAnime *card : home->findChildren<ItemAnime *>()) {
        if (!card->isVisible())
            continue;
        const QRect area(card->mapTo(home, QPoint(0, 0)), card->size());
        if (!area.intersects(view))
            continue;
        ++cards;
        if (!card->cover() || !coverShown(card->cover()))
            return false;
    }
    return cards > 0;
}

// One GET, waited for on a loop of its own.
void getAndWait(QNetworkAccessManager &manager, const QNetworkRequest &request)
{
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
}

// One run in this process: prints "run <paint ms> <replay ms>...".
int measureOnce(int argc, char **argv)
{
    // The process stands in for the program: its allocator set up the same way.
    limitMallocArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir support;
    qputenv("ZUVO_APP_SUPPORT_DIR", support.path().toUtf8());
    QApplication app(argc, argv);
    zuvo::NetworkModuleLoader::instance().install(zuvo_network_module());
    registerPlatformServices();
    setAssetBundleRoot(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
    loadAppFonts(assetBundleRoot());
    // As the program sets up its window: the thin scroll bars and the picture factories.
    AppScrollBehavior::install();
    installCachedImageFactories();

    // A real mirror serves files it already holds: the service draws its pictures (every cover,
    // and the wide pictures of the slider's best-rated titles) before the clock starts.
    QList<fake::CatalogueTitle> titles = fake::catalogueTitles();
    std::stable_sort(titles.begin(), titles.end(),
        [](const fake::CatalogueTitle &a, const fake::CatalogueTitle &b) {
            return a.rating > b.rating;
        });
    for (int i = 0; i < titles.size(); ++i) {
        fake::catalogueCover(titles.at(i).id);
        if (i < fake::CatalogueFakeState::sliderSize)
            fake::catalogueBanner(titles.at(i).id);
    }

    // The service answers from a thread of its own, as a remote one answers while the client
    // works: on the tab's thread, its work and the tab's would wait for each other. Everything
    // the service does, from its start to its end, is done on that thread.
    QThread serviceThread;
    serviceThread.start();
    auto *service = new fake::FakeService;
    fake::registerAllRoutes(*service);
    service->moveToThread(&serviceThread);
    auto onService = [service](auto work) {
        QMetaObject::invokeMethod(service, work, Qt::BlockingQueuedConnection);
    };
    const auto stopService = qScopeGuard([&] {
        onService([service] { delete service; });
        serviceThread.quit();
        serviceThread.wait();
    });
    bool started = false;
    onService([&] { started = service->start(); });
    if (!started) {
        std::fprintf(stderr, "cannot start the fake service\n");
        return 1;
    }
    QUrl origin;
    onService([&] { origin = service->origin(); });
    setServiceOriginOverride(origin);

    HttpClientOptions options;
    options.baseUrl = AppConstant::baseUrl;
    auto client = std::make_shared<HttpClient>(options);
    CacheOptions cache;
    cache.store = std::make_shared<MemoryCacheStore>();
    client->addInterceptor(std::make_shared<CacheInterceptor>(cache));
    auto repository = std::make_shared<HomeRepositoryIMPL>(
        std::make_shared<HomeDatasourceIMPL>(client, cache, std::make_shared<NoSession>()));
    auto bloc = std::make_shared<HomeBloc>(repository);

    // The shell: a window already on screen, which the tab is then made in.
    QWidget root;
    root.resize(1280, 900);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    ThemeController::install(&root)->set(true, QStringLiteral("en"));
    root.show();
    // After its first frame the program opens the picture cache and, with its fonts registered,
    // makes its text styles' font engines, long before the tab shows.
    ImageFileCache::shared();
    warmTextEngines(&root);
    // Its server list follows the first frame too, and that first request loads the network
    // stack. It is not the tab's, so it is not replayed.
    {
        QNetworkAccessManager first;
        getAndWait(first, QNetworkRequest(QUrl(origin.toString() + "/api/v1/player/servers")));
    }
    qsizetype startUpRequests = 0;
    onService([&] { startUpRequests = service->requests().size(); });
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    QElapsedTimer clock;
    clock.start();
    auto *home = new HomeScreen(bloc, nullptr);
    layout->addWidget(home);
    home->show();
    while (!painted(home) && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The frame: what the last turn changed, painted into the window.
    root.repaint();
    const double paintMs = clock.nsecsElapsed() / 1e6;
    if (!painted(home)) {
        std::fprintf(stderr, "the home tab did not finish painting within 30 s\n");
        return 1;
    }

    // The same requests, one after the other, with nothing but the network stack. Pictures the
    // tab still loads (cards beyond the view) end first, and the tab goes with its timers and
    // animations: any of them running into a replay would slow it by a different amount each time.
    QList<fake::FakeRequest> made;
    onService([&] { made = service->requests().mid(startUpRequests); });
    QElapsedTimer settle;
    settle.start();
    auto loading = [home] {
        for (auto *image : home->findChildren<ZuvoCachedNetworkImage *>())
            if (image->phase() == ZuvoCachedNetworkImage::Phase::loading)
                return true;
        return false;
    };
    while (loading() && settle.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    delete home;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoro::waitFor(ImageFileCache::shared().flush());
    QNetworkAccessManager manager;
    std::printf("run %.3f", paintMs);
    for (int i = 0; i < kHomePaintReplays; ++i) {
        const double replayMs = bench::timedMs([&] {
            for (const fake::FakeRequest &request : made) {
                QNetworkRequest bare(QUrl(origin.toString() + QString::fromUtf8(request.target)));
                bare.setRawHeader("Host", request.header("Host"));
                getAndWait(manager, bare);
            }
        });
        std::fprintf(stderr, "home paint: %.1f ms; %lld requests replayed one by one: %.1f ms\n",
            paintMs, static_cast<long long>(made.size()), replayMs);
        std::printf(" %.3f", replayMs);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--once") == 0)
        return measureOnce(argc, argv);
    // A single cold run moves by a third from one to the next on a shared machine: several runs,
    // each a paint and then its replays.
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Samples samples;
    for (int i = 0; i < runs; ++i) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--once") });
        const bool ended = run.waitForFinished(120000);
        const QList<QByteArray> words = run.readAllStandardOutput().trimmed().split(' ');
        if (!ended || run.exitCode() != 0 || words.size() != 2 + kHomePaintReplays
            || words.at(0) != "run") {
            std::fprintf(stderr, "run %d of the home tab failed\n", i + 1);
            return 1;
        }
        samples.figure.push_back(words.at(1).toDouble());
        for (int replay = 0; replay < kHomePaintReplays; ++replay)
            samples.floor.push_back(words.at(2 + replay).toDouble());
    }
    bench::report("home_paint", samples, "ms");
    return 0;
}
