// CPU time per second of the composed client left idle on Home with the demo's data, the worse of
// a fresh start and of the same Home after an episode was played and the player left, against a
// window of the same size whose only work is as many text boxes as Home has countdowns on screen,
// each changing every second. Run it under Xvfb: the player draws through OpenGL there, as on a
// desktop. Arguments: rounds (3) and seconds measured per sample (30).
#include "bench_report.h"
#include "composed/composed_client.h"
#include "core/db/hive_boxes.h"
#include "core/di/service_locator.h"
#include "core/network/http_client.h"
#include "core/session/auth_manager.h"
#include "core/widgets/anime_episode_countdown_banner.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/episodes/episodes_screen.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/home/home_screen.h"
#include "features/player/zuvo_player_entry.h"
#include "host/process_memory.h"
#include "my_app.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/wait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <ctime>

using namespace zuvo;

namespace {

// CPU seconds of the whole process (every thread: the toolkit's, the engine's, the renderer's).
double idleHomeProcessCpuSeconds()
{
    timespec spent {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + spent.tv_nsec / 1e9;
}

bool idleHomeWait(const std::function<bool()> &condition, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// CPU milliseconds per second spent while the event loop runs untouched for `seconds`: the
// application's own loop, which sleeps until something is due (a test's wait wakes every 10 ms).
double idleHomeCpuPerSecond(int seconds)
{
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
    const double before = idleHomeProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    idle.exec();
    return (idleHomeProcessCpuSeconds() - before) * 1000.0 / (wall.elapsed() / 1000.0);
}

template <typename Screen> Screen *idleHomeScreen(test::ComposedClient &client)
{
    RoutePage *page = client.router() ? client.router()->currentPage() : nullptr;
    if (!page)
        return nullptr;
    if (auto *screen = qobject_cast<Screen *>(page->screen()))
        return screen;
    for (Screen *screen : page->findChildren<Screen *>())
        if (screen->isVisible())
            return screen;
    return nullptr;
}

// Home drawn with its data and every picture in view loaded and faded in.
bool idleHomeSettled(test::ComposedClient &client)
{
    auto *home = idleHomeScreen<HomeScreen>(client);
    if (!home || home->body() != HomeScreen::Body::loaded)
        return false;
    for (ZuvoCachedNetworkImage *image : home->findChildren<ZuvoCachedNetworkImage *>())
        if (!image->visibleRegion().isEmpty()
            && (image->phase() != ZuvoCachedNetworkImage::Phase::loaded
                || image->isShowingPlaceholder()))
            return false;
    return true;
}

int idleHomeCountdownsOnScreen(QWidget *window)
{
    int count = 0;
    for (auto *banner : window->findChildren<AnimeEpisodeCountdownBanner *>())
        count += banner->isTicking() && !banner->visibleRegion().isEmpty() ? 1 : 0;
    return count;
}

bool idleHomeSignIn()
{
    RequestOptions options;
    const HttpResponse answer = test::wait(sl().get<HttpClient>()->post(QStringLiteral("auth/login"),
        QVariant(QVariantMap { { QStringLiteral("identifier"), QStringLiteral("demo") },
            { QStringLiteral("password"), QStringLiteral("Demo1234!") } }),
        options));
    const QJsonObject tokens = QJsonDocument::fromJson(answer.rawBody).object();
    if (tokens.value("access").toString().isEmpty())
        return false;
    test::wait(sl().get<IAuthManager>()->saveAuth(LoginModel { QStringLiteral("Welcome"),
        std::nullopt, tokens.value("access").toString(), tokens.value("refresh").toString() }));
    // The demo account's subscription, as its profile reports it.
    HiveBoxes::premiumStatus().put(BoxKey(0u), true);
    return true;
}

// The first title's first episode from its detail page, played for a few seconds, then Escape
// out of the player and back to Home as a viewer goes.
bool idleHomePlayAndLeave(test::ComposedClient &client)
{
    AppRouter *router = client.router();
    if (!idleHomeSignIn())
        return false;
    test::wait(router->pushNamed(QStringLiteral("animeDetail"), {}, { { "id", "a1" } }));
    AnimeDetailScreen *detail = nullptr;
    if (!idleHomeWait([&] {
            detail = idleHomeScreen<AnimeDetailScreen>(client);
            return detail && detail->body() == AnimeDetailScreen::Body::loaded;
        }))
        return false;
    auto *watchNow = detail->findChild<QWidget *>(QStringLiteral("watchNow"));
    if (!watchNow)
        return false;
    QTest::keyClick(watchNow, Qt::Key_Return);
    EpisodesScreen *list = nullptr;
    if (!idleHomeWait([&] {
            list = idleHomeScreen<EpisodesScreen>(client);
            return list && !list->rows().isEmpty();
        }))
        return false;
    test::wait(list->rows().first()->onRowPlayTap());
    DesktopVideoPlayer *player = nullptr;
    if (!idleHomeWait([&] {
            player = idleHomeScreen<DesktopVideoPlayer>(client);
            return player && player->state()->playing();
        }))
        return false;
    QTest::qWait(3000);
    for (int step = 0; step < 3; ++step) {
        const QString before = router->currentLocation();
        QApplication::setActiveWindow(client.window());
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : client.root(), Qt::Key_Escape);
        if (!idleHomeWait([&] { return router->currentLocation() != before; }))
            return false;
    }
    return idleHomeWait([&] { return idleHomeSettled(client); });
}

struct IdleHomeRun
{
    double fresh = -1;
    double afterPlayer = -1;
    int countdowns = 0;
    QSize windowSize;
};

// One client from its start: `seconds` idle on a fresh Home, then again after an episode.
IdleHomeRun idleHomeClient(const QUrl &service, int seconds, bool play)
{
    IdleHomeRun run;
    // A fresh start has decoded no picture: what an earlier client of this process decoded stays
    // in the memory cache, and a later round would skip the decoding a first visit costs.
    ZuvoCachedNetworkImage::clearMemoryCache();
    test::ComposedClient client;
    client.useService(service);
    if (!client.start()) {
        std::fprintf(stderr, "the client did not start\n");
        return run;
    }
    if (!idleHomeWait([&] { return idleHomeSettled(client); })) {
        std::fprintf(stderr, "Home did not settle\n");
        return run;
    }
    // The last fades end.
    idleHomeCpuPerSecond(2);
    run.windowSize = client.window()->size();
    run.countdowns = idleHomeCountdownsOnScreen(client.window());
    if (seconds <= 0)
        return run;
    run.fresh = idleHomeCpuPerSecond(seconds);
    if (!play)
        return run;
    if (!idleHomePlayAndLeave(client)) {
        std::fprintf(stderr, "the episode was not played and left (at %s)\n",
            qPrintable(client.router()->currentLocation()));
        run.fresh = -1;
        return run;
    }
    idleHomeCpuPerSecond(2);
    run.afterPlayer = idleHomeCpuPerSecond(seconds);
    return run;
}

// The floor: a window of that size whose only work is `boxes` text boxes changing every second.
double idleHomeFloor(QSize size, int boxes, int seconds)
{
    QWidget window;
    window.resize(size);
    auto *grid = new QGridLayout(&window);
    QList<QLabel *> labels;
    for (int i = 0; i < boxes; ++i) {
        auto *label = new QLabel(countdownDisplayText(90000 + i), &window);
        grid->addWidget(label, i / 4, i % 4);
        labels << label;
    }
    qint64 left = 90000;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        --left;
        for (int i = 0; i < labels.size(); ++i)
            labels[i]->setText(countdownDisplayText(left + i));
    });
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    tick.start(1000);
    idleHomeCpuPerSecond(2);
    return idleHomeCpuPerSecond(seconds);
}

} // namespace

int main(int argc, char **argv)
{
    limitMallocArenas();
    qputenv("SDL_AUDIODRIVER", "unavailable");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    // The demo's service in a process of its own, as `scripts/run --demo` starts it: what it does
    // to answer is not the client's work.
    QProcess service;
    service.start(QStringLiteral(ZUVO_OUT_DIR "/zuvo-fake-service"),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--media-clip"),
            QStringLiteral(ZUVO_BENCH_CLIP) });
    QUrl origin;
    if (service.waitForStarted(30000) && service.waitForReadyRead(30000)) {
        const QByteArray first = service.readLine().trimmed();
        origin = QUrl(QString::fromUtf8(first.mid(first.indexOf("http"))));
    }
    if (!origin.isValid() || origin.port() <= 0) {
        std::fprintf(stderr, "the fake service did not start\n");
        return 1;
    }

    // How many countdowns Home shows, and the window's size, for the floor.
    const IdleHomeRun probe = idleHomeClient(origin, 0, false);
    if (probe.windowSize.isEmpty())
        return 1;
    std::fprintf(stderr, "Home shows %d counting countdowns in %dx%d\n", probe.countdowns,
        probe.windowSize.width(), probe.windowSize.height());
    const auto samples = bench::interleaved(
        rounds,
        [&] {
            const double floor = idleHomeFloor(probe.windowSize, probe.countdowns, seconds);
            std::fprintf(stderr, "floor %.2f ms/s\n", floor);
            return floor;
        },
        [&] {
            const IdleHomeRun run = idleHomeClient(origin, seconds, true);
            std::fprintf(stderr, "fresh %.2f ms/s, after the player %.2f ms/s\n", run.fresh,
                run.afterPlayer);
            if (run.fresh < 0 || run.afterPlayer < 0)
                return -1.0;
            return std::max(run.fresh, run.afterPlayer);
        });
    if (!samples)
        return 1;
    bench::report("idle_home_cpu", *samples, "ms/s");
    return 0;
}
