#pragma once
// The composed client (the host's window around the application, linked in, against the fake
// service on a thread of its own, as a separate server would be) on an X server: clicked through
// the X server as a person clicks (xdotool), and the screen read from a thread of its own until
// the clip's picture is on it. Its floor is libmpv alone, a bare render context in a plain window
// over the same place of the screen, opening the same address from the same service. Run under
// Xvfb.
#include "bench_mpv_view.h"
#include "bench_report.h"
#include "build_config.h"
#include "engine/engine.h"
#include "host/engine_window.h"
#include "my_app.h"
#include "platform_registrant.h"
#include "startup.h"
#include "core/db/hive_boxes.h"
#include "core/db/box_store.h"
#include "core/di/service_locator.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/session/auth_manager.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/episodes/episodes_screen.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/player/widgets/desktop_player_chrome.h"
#include "features/player/zuvo_player_entry.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/fake_service/clip_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/wait.h"
#include "video_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <mutex>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <mpv/client.h>
#include <optional>
#include <thread>

namespace zuvo::bench {

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A point of the screen and the colour the clip's picture gives it.
struct Probe
{
    QPoint at;
    QColor colour;
};

// The bars of the generated clip (six upright bars, red to cyan), each probed in its middle a
// little below half height, clear of the moving band and the chequers; `area` is the view the
// 16:9 picture is fitted into, in screen coordinates.
inline QList<Probe> clipBarProbes(const QRect &area, QColor only = {})
{
    QSize picture(854, 480);
    picture.scale(area.size(), Qt::KeepAspectRatio);
    const QRect shown(area.x() + (area.width() - picture.width()) / 2,
        area.y() + (area.height() - picture.height()) / 2, picture.width(), picture.height());
    const QColor bars[] = { Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan };
    QList<Probe> probes;
    for (int i = 0; i < 6; ++i)
        probes.append({ QPoint(shown.x() + shown.width() * (2 * i + 1) / 12,
                            shown.y() + shown.height() * 55 / 100),
            only.isValid() ? only : bars[i] });
    return probes;
}

// Reads the screen from a thread of its own, over a connection of its own to the X server, every
// two milliseconds, until every probe shows its colour: the moment it first did.
class ScreenWatcher
{
public:
    ScreenWatcher()
        : m_display(XOpenDisplay(nullptr))
    { }
    ~ScreenWatcher()
    {
        stop();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool valid() const { return m_display != nullptr; }

    void start(QList<Probe> probes)
    {
        stop();
        m_seen.store(false);
        m_stop.store(false);
        m_thread = std::thread([this, probes = std::move(probes)] { watch(probes); });
    }
    // The moment the picture was first on screen, once it was.
    std::optional<Clock::time_point> seen() const
    {
        if (!m_seen.load())
            return std::nullopt;
        return m_seenAt;
    }
    void stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    static bool near(unsigned long pixel, const XImage *image, const QColor &colour)
    {
        auto channel = [pixel](unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return int((pixel >> shift) & mask);
        };
        return std::abs(channel(image->red_mask) - colour.red()) <= 64
            && std::abs(channel(image->green_mask) - colour.green()) <= 64
            && std::abs(channel(image->blue_mask) - colour.blue()) <= 64;
    }

    void watch(const QList<Probe> &probes)
    {
        int left = probes.first().at.x();
        int right = left;
        for (const Probe &probe : probes) {
            left = std::min(left, probe.at.x());
            right = std::max(right, probe.at.x());
        }
        const int y = probes.first().at.y();
        const Window root = DefaultRootWindow(m_display);
        while (!m_stop.load()) {
            const Clock::time_point now = Clock::now();
            XImage *image
                = XGetImage(m_display, root, left, y, right - left + 1, 1, AllPlanes, ZPixmap);
            bool all = image != nullptr;
            for (const Probe &probe : probes) {
                if (!all)
                    break;
                all = near(XGetPixel(image, probe.at.x() - left, 0), image, probe.colour);
            }
            if (image)
                XDestroyImage(image);
            if (all) {
                m_seenAt = now;
                m_seen.store(true);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Display *m_display;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_seen { false };
    Clock::time_point m_seenAt;
};

// The moment the client took the last mouse release the X server sent it.
class ReleaseStamp : public QObject
{
public:
    ReleaseStamp() { qApp->installEventFilter(this); }
    ~ReleaseStamp() override { qApp->removeEventFilter(this); }
    void reset() { m_at.reset(); }
    std::optional<Clock::time_point> at() const { return m_at; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && event->spontaneous() && !m_at)
            m_at = Clock::now();
        return false;
    }

private:
    std::optional<Clock::time_point> m_at;
};

// The pointer moved to a point of the screen through the X server, waiting until it is there.
inline bool movePointer(QPoint global)
{
    return QProcess::execute(QStringLiteral("xdotool"),
               { QStringLiteral("mousemove"), QStringLiteral("--sync"),
                   QString::number(global.x()), QString::number(global.y()) })
        == 0;
}

// A left click where the pointer is, through the X server; the client stays free meanwhile.
inline void clickThroughServer(QObject *owner)
{
    auto *click = new QProcess(owner);
    QObject::connect(click, &QProcess::finished, click, &QObject::deleteLater);
    click->start(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("1") });
}

inline QPoint centreOnScreen(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// Runs the event loop for a while: what a click started settles, or the machine is idle again.
inline void idle(int ms)
{
    QTest::qWait(ms);
}

// Runs the event loop, asking every five milliseconds, until `done` answers true or the time is
// up; its last answer. The loop sleeps between events, as the program's own does.
inline bool runUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    if (done())
        return true;
    QEventLoop loop;
    bool answer = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        answer = done();
        if (answer)
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return answer;
}

// The floor: libmpv alone, a bare render context in a plain QOpenGLWidget of its own window over
// the player's place on the screen, opening the address when asked.
class FloorMpvView : public BenchMpvView
{
public:
    using BenchMpvView::BenchMpvView;
    void load(const QString &url, const QByteArray &hostHeader)
    {
        const QByteArray header = "Host: " + hostHeader;
        mpv_set_property_string(handle(), "http-header-fields", header.constData());
        const QByteArray path = url.toUtf8();
        const char *command[] = { "loadfile", path.constData(), nullptr };
        mpv_command_async(handle(), 0, command);
    }
};

// The composed client signed in as the demo account on an anime's episode list, its mirror files
// answering with the clip (and with `otherClip` for the files of the episodes in `otherEpisodes`).
class ComposedPlayerBench
{
public:
    ComposedPlayerBench(const QString &clip, const QString &otherClip = {},
        const QStringList &otherEpisodes = {})
    {
        m_serviceHome.moveToThread(&m_serviceThread);
        m_serviceThread.start();
        QMetaObject::invokeMethod(
            &m_serviceHome,
            [&] { m_ready = startService(clip, otherClip, otherEpisodes); },
            Qt::BlockingQueuedConnection);
    }
    ~ComposedPlayerBench()
    {
        m_window.reset();
        sl().reset();
        BoxStore::instance().closeAll();
        QMetaObject::invokeMethod(
            &m_serviceHome,
            [this] {
                m_service.reset();
                m_serviceHome.moveToThread(qApp->thread());
            },
            Qt::BlockingQueuedConnection);
        m_serviceThread.quit();
        m_serviceThread.wait();
    }

    struct MediaAnswer
    {
        Clock::time_point at;
        QString path;
        QString host;
    };

    // Start-up, the sign-in and the episode list of the sample title; false when a step failed.
    bool open()
    {
        if (!m_ready || !m_watcher.valid() || !m_folder.isValid() || !startClient())
            return fail("the client did not start");
        if (!test::waitUntil([this] {
                return router() && router()->currentLocation().startsWith(u"/mainWrapper");
            }))
            return fail("no main shell");
        if (!signIn())
            return fail("no sign-in");
        return showList();
    }

    AppRouter *router() const
    {
        ViewController *controller = m_window ? m_window->viewController() : nullptr;
        EngineView *view = controller ? controller->view() : nullptr;
        auto *root = view ? qobject_cast<MyApp *>(view->rootView()) : nullptr;
        return root ? root->router() : nullptr;
    }
    EpisodesScreen *list() const { return current<EpisodesScreen>(); }
    DesktopVideoPlayer *player() const { return current<DesktopVideoPlayer>(); }
    ScreenWatcher &watcher() { return m_watcher; }
    // The mirror files' GET answers so far, as the service's thread noted them.
    QList<MediaAnswer> mediaAnswers() const
    {
        const std::lock_guard lock(m_answersLock);
        return m_answers;
    }

    EpisodesItem *row(qint64 episodeNumber) const
    {
        EpisodesScreen *screen = list();
        if (!screen)
            return nullptr;
        for (EpisodesItem *item : screen->rows())
            if (item->episode().episodeNumber == episodeNumber)
                return item;
        return nullptr;
    }

    // Where the player's video lies on the screen and the file it opens, learnt from one untimed
    // start of the episode.
    bool learnVideoArea(qint64 episodeNumber)
    {
        EpisodesItem *item = row(episodeNumber);
        if (!item || !pointAt(thumbnailOf(item)))
            return fail("no episode row");
        clickThroughServer(m_window.get());
        QWidget *view = nullptr;
        if (!runUntil([&] {
                view = player() ? player()->videoView() : nullptr;
                return view && view->isVisible();
            }))
            return fail("no video view");
        m_videoArea = QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
        const bool shown = waitForPicture(clipBarProbes(m_videoArea), 30000).has_value();
        if (const QList<MediaAnswer> answers = mediaAnswers(); !answers.isEmpty())
            m_mediaPath = answers.last().path;
        leavePlayer();
        return (shown && !m_mediaPath.isEmpty()) || fail("the clip never showed");
    }
    QRect videoArea() const { return m_videoArea; }
    // The mirror file the player opened.
    QString mediaPath() const { return m_mediaPath; }

    static QWidget *thumbnailOf(EpisodesItem *item)
    {
        return item ? item->findChild<QWidget *>(QStringLiteral("episodeThumbnail")) : nullptr;
    }

    // The pointer over the control, through the X server, and the client left to settle (hover
    // effects, a chrome shown by the move).
    bool pointAt(QWidget *control)
    {
        if (!control)
            return false;
        if (EpisodesScreen *screen = list())
            screen->list()->ensureWidgetVisible(control, 0, 40);
        idle(300);
        if (!movePointer(centreOnScreen(control)))
            return fail("xdotool did not move the pointer");
        idle(300);
        return true;
    }

    // A click where the pointer is, through the X server, until every probe shows its colour:
    // the milliseconds from the release the client took to the picture on screen. Says on
    // standard error where the time went.
    std::optional<double> clickUntilPicture(const QList<Probe> &probes, const char *name)
    {
        const qsizetype answersBefore = mediaAnswers().size();
        int framesAtRequest = -1;
        std::optional<Clock::time_point> page;
        std::optional<Clock::time_point> drawn;
        m_watcher.start(probes);
        m_release.reset();
        clickThroughServer(m_window.get());
        runUntil([&] {
            const Clock::time_point now = Clock::now();
            if (!page && player() && m_release.at())
                page = now;
            // A frame drawn once the new file was asked for is the new file's.
            const bool requested = mediaAnswers().size() > answersBefore;
            if (requested && framesAtRequest < 0)
                framesAtRequest = drawnFrames();
            if (!drawn && requested && drawnFrames() > framesAtRequest)
                drawn = now;
            return m_watcher.seen().has_value();
        });
        m_watcher.stop();
        const std::optional<Clock::time_point> seen = m_watcher.seen();
        const std::optional<Clock::time_point> released = m_release.at();
        if (!seen || !released) {
            fail("the picture never showed");
            return std::nullopt;
        }
        auto since = [&](std::optional<Clock::time_point> at) {
            return at ? msBetween(*released, *at) : -1.0;
        };
        QString media;
        const QList<MediaAnswer> answers = mediaAnswers();
        for (qsizetype i = answersBefore; i < answers.size(); ++i)
            media += QStringLiteral(" %1 %2 (%3)")
                         .arg(msBetween(*released, answers.at(i).at), 0, 'f', 0)
                         .arg(answers.at(i).path.section(QLatin1Char('/'), -1),
                             answers.at(i).host.section(QLatin1Char('.'), 0, 0));
        std::fprintf(stderr, "%s: player %.0f, media GET%s, drawn %.0f, on screen %.0f ms\n", name,
            since(page), qPrintable(media), since(drawn), since(seen));
        return msBetween(*released, *seen);
    }

    // Waits until every probe shows its colour; when it first did.
    std::optional<Clock::time_point> waitForPicture(QList<Probe> probes, int timeoutMs)
    {
        m_watcher.start(std::move(probes));
        runUntil([this] { return m_watcher.seen().has_value(); }, timeoutMs);
        m_watcher.stop();
        return m_watcher.seen();
    }

    // Escape to the list, and the machine left to settle.
    bool leavePlayer()
    {
        if (DesktopVideoPlayer *shown = player()) {
            QPointer<DesktopVideoPlayer> alive(shown);
            QTest::keyClick(shown, Qt::Key_Escape);
            if (!runUntil([&] { return !alive && list() != nullptr; }))
                return fail("the player did not close");
        }
        idle(700);
        return true;
    }

    // One floor: libmpv alone opening the address the player opens, on the same place of the
    // screen, from its loadfile to the clip's picture on screen.
    double floorMs()
    {
        const QString mediaPath = m_mediaPath;
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(m_videoArea);
        auto *view = new FloorMpvView(&window);
        view->setGeometry(window.rect());
        window.show();
        if (!runUntil([view] { return view->ready(); }))
            return fail("the floor's render context did not come"), -1;
        idle(300);
        const QUrl original(QStringLiteral("https://m1.") + baseHost() + mediaPath);
        const QString url = rewriteForServiceOrigin(original).toString(QUrl::FullyEncoded);
        m_watcher.start(clipBarProbes(m_videoArea));
        const Clock::time_point start = Clock::now();
        view->load(url, hostHeaderFor(original));
        runUntil([this] { return m_watcher.seen().has_value(); });
        m_watcher.stop();
        const std::optional<Clock::time_point> seen = m_watcher.seen();
        delete view;
        window.hide();
        idle(300);
        if (!seen)
            return fail("the floor never showed the clip"), -1;
        return msBetween(start, *seen);
    }

    static QString baseHost()
    {
        return QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host();
    }

    bool fail(const char *what) const
    {
        std::fprintf(stderr, "%s\n", what);
        return false;
    }

private:
    int drawnFrames() const
    {
        DesktopVideoPlayer *shown = player();
        auto *view = shown ? qobject_cast<VideoView *>(shown->videoView()) : nullptr;
        return view ? view->framesRendered() : 0;
    }

    template <typename Screen> Screen *current() const
    {
        AppRouter *shown = router();
        RoutePage *page = shown ? shown->currentPage() : nullptr;
        return page ? qobject_cast<Screen *>(page->screen()) : nullptr;
    }

    // The demo account through the service's own sign-in answer, its premium flag kept.
    bool signIn()
    {
        RequestOptions options;
        std::optional<HttpResponse> answer;
        try {
            answer = test::wait(sl().get<HttpClient>()->post(QStringLiteral("auth/login"),
                QVariant(QVariantMap { { QStringLiteral("identifier"), QStringLiteral("demo") },
                    { QStringLiteral("password"), QStringLiteral("Demo1234!") } }),
                options));
        } catch (const std::exception &error) {
            std::fprintf(stderr, "sign-in: %s\n", error.what());
            return false;
        }
        const QJsonObject tokens = QJsonDocument::fromJson(answer->rawBody).object();
        if (tokens.value("access").toString().isEmpty())
            return false;
        test::wait(sl().get<IAuthManager>()->saveAuth(LoginModel { QStringLiteral("Welcome"),
            std::nullopt, tokens.value("access").toString(), tokens.value("refresh").toString() }));
        HiveBoxes::premiumStatus().put(BoxKey(0u), true);
        return true;
    }

    // The sample title's detail page and its "Watch Now": the episode list, loaded.
    bool showList()
    {
        test::wait(router()->pushNamed(QStringLiteral("animeDetail"), {}, { { "id", "a1" } }));
        AnimeDetailScreen *detail = nullptr;
        if (!test::waitUntil([&] {
                detail = current<AnimeDetailScreen>();
                return detail && detail->body() == AnimeDetailScreen::Body::loaded;
            }))
            return fail("no detail page");
        auto *watchNow = detail->findChild<QWidget *>(QStringLiteral("watchNow"));
        if (!watchNow)
            return fail("no Watch Now");
        QTest::keyClick(watchNow, Qt::Key_Return);
        if (!test::waitUntil([&] {
                EpisodesScreen *screen = list();
                return screen && screen->body() == screen->list() && screen->rows().size() > 5;
            }))
            return fail("no episode list");
        idle(1000);
        return true;
    }

    // The service: every sample route, the clip on every mirror file, and progress reports taken
    // without being kept, so every run starts its episode from the beginning as the floor does.
    bool startService(const QString &clip, const QString &otherClip, const QStringList &others)
    {
        m_service = std::make_unique<fake::FakeService>();
        fake::FakeService &service = *m_service;
        fake::registerAllRoutes(service);
        if (!fake::registerMediaClip(service, clip))
            return false;
        if (!otherClip.isEmpty()) {
            auto bytesOf = [](const QString &path) {
                QFile file(path);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            const QByteArray clipBytes = bytesOf(clip);
            const QByteArray otherBytes = bytesOf(otherClip);
            if (clipBytes.isEmpty() || otherBytes.isEmpty())
                return false;
            // The files of those episodes answer with the other clip.
            service.route("*", QStringLiteral("/media/{season}/{file}"),
                [clipBytes, otherBytes, others](const fake::FakeRequest &request) {
                    const QString episode = request.params.value(QStringLiteral("file"))
                                                .section(QLatin1Char('.'), 0, 0)
                                                .section(QLatin1Char('-'), 0, 0);
                    return fake::FakeResponse::file(request,
                        others.contains(episode) ? otherBytes : clipBytes, "video/mp4");
                });
        }
        service.route("POST", QStringLiteral("/api/v1/episodes/{episodeId}/progress"),
            [](const fake::FakeRequest &request) {
                const QJsonObject body = request.jsonBody();
                return fake::FakeResponse::json(
                    QJsonObject { { "position_seconds", body.value("position_seconds") },
                        { "watch_delta_seconds", body.value("watch_delta_seconds") } });
            });
        service.setAnswerObserver(
            [this](const fake::FakeRequest &request, const fake::FakeResponse &) {
                if (!request.path.startsWith(QLatin1String("/media/")) || request.method != "GET")
                    return;
                const std::lock_guard lock(m_answersLock);
                m_answers.append({ Clock::now(), request.path, request.host() });
            });
        if (!service.start(0))
            return false;
        m_origin = service.origin();
        return true;
    }

    // The host's window around the application's own start-up, linked in, with the data folder's
    // asset bundle and engine library, as the executable runs it.
    bool startClient()
    {
        qputenv("ZUVO_APP_SUPPORT_DIR", m_folder.filePath(QStringLiteral("support")).toUtf8());
        qputenv("ZUVO_CONFIG_DIR", m_folder.filePath(QStringLiteral("config")).toUtf8());
        qputenv("ZUVO_SERVICE_ORIGIN", m_origin.toString().toUtf8());
        EngineProject project = EngineProject::fromDataFolder(QStringLiteral(ZUVO_BENCH_DATA_FOLDER));
        project.linkedPlatformRegistrant = [] { registerPlatformServices(); };
        project.linkedEntrypoint = [](EngineContext *context) { startApplication(*context); };
        m_window = std::make_unique<EngineWindow>(project);
        // The player's own size from the start: its window floor then moves nothing.
        return m_window->open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 800))
            && test::waitUntil([this] { return router() && router()->currentPage(); });
    }

    QTemporaryDir m_folder;
    QThread m_serviceThread;
    // Lives on the service's thread: the service is made, run and ended there.
    QObject m_serviceHome;
    std::unique_ptr<fake::FakeService> m_service;
    QUrl m_origin;
    std::unique_ptr<EngineWindow> m_window;
    bool m_ready = false;
    ScreenWatcher m_watcher;
    ReleaseStamp m_release;
    QRect m_videoArea;
    QString m_mediaPath;
    mutable std::mutex m_answersLock;
    QList<MediaAnswer> m_answers;
};

// The clips, made when missing: the demo's (scripts/make-clip) and a plain grey one.
inline bool makeBenchClips()
{
    if (QProcess::execute(QStringLiteral(ZUVO_BENCH_MAKE_CLIP),
            { QStringLiteral(ZUVO_BENCH_DEMO_CLIP), QStringLiteral("854x480") })
        != 0)
        return false;
    if (QFile::exists(QStringLiteral(ZUVO_BENCH_GREY_CLIP)))
        return true;
    return QProcess::execute(QStringLiteral("ffmpeg"),
               { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                   QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                   QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("color=c=0x808080:size=854x480:rate=24"), QStringLiteral("-t"),
                   QStringLiteral("60"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                   QStringLiteral("-q:v"), QStringLiteral("8"), QStringLiteral("-g"),
                   QStringLiteral("48"), QStringLiteral(ZUVO_BENCH_GREY_CLIP) })
        == 0;
}

// The process set up as the host sets itself up for playback, then the benchmark.
inline int runComposedPlayerBench(int argc, char **argv, int (*bench)(int runs))
{
    // Without a sound device, mpv tries every audio output in turn; SDL's waits about 100 ms in
    // some runs and not in others. SDL given a driver it does not have fails at once.
    qputenv("SDL_AUDIODRIVER", "unavailable");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!makeBenchClips()) {
        std::fprintf(stderr, "the clips could not be made\n");
        return 1;
    }
    return bench(runs);
}

} // namespace zuvo::bench
