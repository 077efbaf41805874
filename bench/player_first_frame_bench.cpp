// Pushing the player route to its first drawn video frame, against a bare libmpv render context
// in a plain QOpenGLWidget playing the same clip in the same process (run it under Xvfb: both draw
// with OpenGL). The peak resident size of the player's runs is set against the mpv command
// showing one frame of the clip.
#include "bench_mpv_view.h"
#include "bench_report.h"
#include "core/di/service_locator.h"
#include "engine/channels.h"
#include "features/player/bloc/playback_module_loader.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/zuvo_player_entry.h"
#include "host/process_memory.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/route_page.h"
#include "video_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <mpv/client.h>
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

// One push of the player route to its first rendered video frame, in milliseconds.
double pushToFirstFrame(AppRouter *router, const QString &clip)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("localVideoPath"), clip);
    query.addQueryItem(QStringLiteral("title"), QStringLiteral("bench"));
    const QString location = QStringLiteral("/player?") + query.toString(QUrl::FullyEncoded);
    QElapsedTimer clock;
    clock.start();
    (void)router->push(location);
    double viewMs = -1;
    QPointer<DesktopVideoPlayer> shown;
    while (clock.elapsed() < 20000) {
        RoutePage *page = router->currentPage();
        auto *player = page ? qobject_cast<DesktopVideoPlayer *>(page->screen()) : nullptr;
        shown = player;
        auto *view = player ? qobject_cast<VideoView *>(player->videoView()) : nullptr;
        if (view && viewMs < 0)
            viewMs = clock.nsecsElapsed() / 1e6;
        if (view && view->framesRendered() > 0)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    // Where the time goes: the screen with its engine and view, then the engine to the picture.
    std::fprintf(stderr, "player: view %.1f ms, first frame %.1f ms\n", viewMs, ms);
    router->popBypassingGuard();
    // The engine goes with the screen: its teardown must not fall into the floor's run.
    // The popped page goes by deleteLater, which processEvents() outside a running loop never
    // delivers on its own.
    QDeadlineTimer gone(20000);
    while (shown && !gone.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTest::qWait(200);
    return ms;
}

// The floor: a bare libmpv render context in a plain QOpenGLWidget, made from nothing, loading
// the clip as soon as its render context exists; done at its first drawn video frame.
class BareMpvView : public bench::BenchMpvView
{
public:
    BareMpvView(QString clip, QWidget *parent)
        : BenchMpvView(parent)
        , m_clip(std::move(clip))
    { }
    double loadfileMs = -1;
    QElapsedTimer clock;

protected:
    void contextCreated() override
    {
        const QByteArray path = m_clip.toUtf8();
        const char *command[] = { "loadfile", path.constData(), nullptr };
        loadfileMs = clock.nsecsElapsed() / 1e6;
        mpv_command(handle(), command);
    }

private:
    QString m_clip;
};

double bareFirstFrame(QWidget *window, const QString &clip)
{
    QElapsedTimer clock;
    clock.start();
    double ms = -1;
    {
        BareMpvView view(clip, window);
        view.clock = clock;
        view.setGeometry(window->rect());
        view.show();
        while (clock.elapsed() < 20000 && !view.drewFrame())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (view.drewFrame())
            ms = clock.nsecsElapsed() / 1e6;
        std::fprintf(stderr, "bare: loadfile %.1f ms, first frame %.1f ms\n", view.loadfileMs, ms);
    }
    QTest::qWait(200);
    return ms;
}

// mpv's own peak resident size, as GNU time reports it (a fork's inherited pages would count
// in getrusage's figure for children): the memory figure's floor.
double mpvPeakMiB(const QString &clip)
{
    QProcess mpv;
    // No sound device here: mpv would end with an error for the failed audio output.
    mpv.start(QStringLiteral("/usr/bin/time"),
        { QStringLiteral("-f"), QStringLiteral("peak %M"), QStringLiteral("mpv"),
            QStringLiteral("--no-config"), QStringLiteral("--frames=1"),
            QStringLiteral("--ao=null"), QStringLiteral("--really-quiet"), clip });
    if (!mpv.waitForFinished(30000) || mpv.exitCode() != 0) {
        std::fprintf(stderr, "mpv failed: %s\n", mpv.readAllStandardError().constData());
        return -1;
    }
    const QList<QByteArray> lines = mpv.readAllStandardError().trimmed().split('\n');
    if (lines.isEmpty() || !lines.last().startsWith("peak "))
        return -1;
    return lines.last().mid(5).toDouble() / 1024.0;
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
    // The process stands in for the host: its allocator set up the same way.
    limitMallocArenas();
    // Without a sound device, mpv tries every audio output in turn; the last, SDL's, waits about
    // 100 ms in some runs and not in others, for the player and the floor alike, which split the
    // figure into two modes. SDL given a driver it does not have fails at once, on both sides.
    qputenv("SDL_AUDIODRIVER", "unavailable");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Loading a file varies by hundreds of milliseconds on a busy machine: enough runs for a
    // steady median.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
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

    // The player's peak memory first (six pushes, one the warm-up), before the bare floor shares
    // the process.
    for (int i = 0; i < 6; ++i)
        pushToFirstFrame(router, clip);
    const double peakMiB = ownPeakMiB();
    std::vector<double> mpvPeaks;
    for (int i = 0; i < 3; ++i)
        mpvPeaks.push_back(mpvPeakMiB(clip));

    // Once each to warm the caches, then measured turn about.
    bareFirstFrame(&window, clip);
    const auto frames = bench::interleaved(
        runs, [&] { return bareFirstFrame(&window, clip); },
        [&] { return pushToFirstFrame(router, clip); });
    bench::Samples memory { { peakMiB }, mpvPeaks };
    if (!frames || bench::median(mpvPeaks) <= 0)
        return 1;
    zuvo::bench::report("player_first_frame", *frames, "ms");
    zuvo::bench::report("player_peak_memory", memory, "MiB");
    return 0;
}
