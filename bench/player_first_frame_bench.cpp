// Pushing the player route to its first painted video frame, against the mpv command showing one
// frame of the same file in the same run (run it under Xvfb: both draw with OpenGL). Prints both
// times, their ratio and both peak resident sizes.
#include "bench_report.h"
#include "core/di/service_locator.h"
#include "engine/channels.h"
#include "features/player/bloc/playback_module_loader.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/zuvo_player_entry.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/route_page.h"
#include "video_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

extern "C" zuvo::IPlaybackModule *zuvo_playback_module();

using namespace zuvo;

namespace {

QCoro::Task<bool> signedIn()
{
    co_return true;
}

QCoro::Task<QVariant> accept(QString, QVariant)
{
    co_return QVariant(true);
}

// One push of the player route to its first rendered frame, in milliseconds.
double pushToFirstFrame(AppRouter *router, const QString &clip)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("localVideoPath"), clip);
    query.addQueryItem(QStringLiteral("title"), QStringLiteral("bench"));
    const QString location = QStringLiteral("/player?") + query.toString(QUrl::FullyEncoded);
    QElapsedTimer clock;
    clock.start();
    (void)router->push(location);
    while (clock.elapsed() < 20000) {
        RoutePage *page = router->currentPage();
        auto *player = page ? qobject_cast<DesktopVideoPlayer *>(page->screen()) : nullptr;
        auto *view = player ? qobject_cast<VideoView *>(player->videoView()) : nullptr;
        if (view && view->framesRendered() > 0)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    router->popBypassingGuard();
    QTest::qWait(200);
    return ms;
}

// mpv's own peak resident size, as GNU time reports it (a fork's inherited pages would count
// in getrusage's figure for children).
double g_mpvPeakMiB = 0;

double mpvFirstFrame(const QString &clip)
{
    QProcess mpv;
    QElapsedTimer clock;
    clock.start();
    // No sound device here: mpv would end with an error for the failed audio output.
    mpv.start(QStringLiteral("/usr/bin/time"),
        { QStringLiteral("-f"), QStringLiteral("peak %M"), QStringLiteral("mpv"),
            QStringLiteral("--no-config"), QStringLiteral("--frames=1"),
            QStringLiteral("--ao=null"), QStringLiteral("--really-quiet"), clip });
    if (!mpv.waitForFinished(30000) || mpv.exitCode() != 0) {
        std::fprintf(stderr, "mpv failed: %s\n", mpv.readAllStandardError().constData());
        return -1;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    const QList<QByteArray> lines = mpv.readAllStandardError().trimmed().split('\n');
    if (!lines.isEmpty() && lines.last().startsWith("peak "))
        g_mpvPeakMiB = std::max(g_mpvPeakMiB, lines.last().mid(5).toDouble() / 1024.0);
    return ms;
}

double ownPeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const QString clip = QStringLiteral(ZUVO_BENCH_CLIP);

    sl().registerFactory<ZuvoPlayerBloc>([] { return std::make_shared<ZuvoPlayerBloc>(nullptr); });
    PlaybackModuleLoader::instance().install(zuvo_playback_module());
    Messenger::instance().setMethodHandler(
        QStringLiteral("window_manager"), [](QString m, QVariant a) { return accept(m, a); });
    QWidget window;
    window.resize(640, 360);
    auto *navigator = new AppNavigator(&window);
    navigator->resize(640, 360);
    auto *router = new AppRouter(RouteTable(AppRouters::routes()), AppRouters::builders(),
        RouteGuard([] { return signedIn(); }, [] { return std::optional<bool>(false); }), navigator,
        navigator);
    window.show();
    QTest::qWait(100);
    (void)router->push(QStringLiteral("/mainWrapper/settings"));
    QTest::qWait(100);

    // Once each to warm the caches, then measured turn about.
    pushToFirstFrame(router, clip);
    mpvFirstFrame(clip);
    std::vector<double> ours, floor;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(pushToFirstFrame(router, clip));
        floor.push_back(mpvFirstFrame(clip));
    }
    const double zuvo = bench::median(ours);
    const double mpv = bench::median(floor);
    if (zuvo <= 0 || mpv <= 0)
        return 1;
    zuvo::bench::report("player_first_frame", zuvo, mpv, "ms");
    zuvo::bench::report("player_peak_memory", ownPeakMiB(), g_mpvPeakMiB, "MiB");
    return 0;
}
