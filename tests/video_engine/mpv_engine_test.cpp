// The libmpv engine and its views against the generated 150 s clip, served over loopback by the
// fake service or read from disk.
#include "core/network/service_origin.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "core/playback/video_enhance_matrix.h"
#include "mpv_engine.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/media_routes.h"
#include "support/wait.h"
#include "video_view.h"

#include "build_config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <mpv/client.h>

using namespace zuvo;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

using zuvo::test::waitUntil;

namespace {

// The tests open the clip at chosen start times on a real engine, then poll with waitUntil until
// its streams and getters show the wanted state, since playback runs on its own clock. The fixture
// puts the clip into the fake service, and item() turns a mirror name and path into an address
// there, so a test can make one mirror fail or read back which hosts and paths were asked for.
// Some tests use ViewedEngine, others pair a plain MpvEngine with a VideoView to control when and
// how pictures are drawn. The player state tests supply their engine through a factory instead.
QByteArray clipBytes()
{
    QFile file(QStringLiteral(ZUVO_TEST_CLIP));
    // A clip that cannot be read comes back as an empty array, which SetUp reports at once instead
    // of leaving each test to time out.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares every fourth pixel in both directions with the top left one, so a 320x180 frame costs
// at most 80 x 45 = 3600 reads. A view filled with one colour gives false, and so does a detail
// that falls between the sampled points.
bool nonUniform(const QImage &image)
{
    // A null image has no pixel (0, 0) to compare with.
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// The output needs a render context: an engine with a hidden software view of its own.
class ViewedEngine : public MpvEngine
{
public:
    // The MpvEngine base is complete by the time members are initialised, so the view can be given
    // this engine here.
    ViewedEngine()
        : m_view(std::make_unique<VideoView>(this, VideoView::Output::software))
    { }
    // The view is built on this engine, so it goes first, before the MpvEngine base is torn down.
    ~ViewedEngine() override { m_view.reset(); }

private:
    std::unique_ptr<VideoView> m_view;
};

class MpvEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_service = std::make_unique<fake::FakeService>();
        // The returned state stays open to change: tests add mirror failures to it after the
        // routes are registered.
        m_media = fake::registerMediaRoutes(*m_service);
        m_media->mediaBytes = clipBytes();
        ASSERT_FALSE(m_media->mediaBytes.isEmpty()) << "the clip fixture did not run";
        ASSERT_TRUE(m_service->start());
    }
    // The override is set by item() outside the fixture, so without this the next test would start
    // with the origin of a service that is gone.
    void TearDown() override { setServiceOriginOverride(std::nullopt); }

    // A mirror's address reached through the service-origin seam, as the player hands it over.
    MediaItem item(const QString &mirror, const QString &path,
        std::optional<milliseconds> start = std::nullopt) const
    {
        // Has to come before the rewrite and the host header below, which are worked out for the
        // overridden origin.
        setServiceOriginOverride(m_service->origin());
        const QUrl original(QStringLiteral("https://") + mirror + QLatin1Char('.')
            + QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host() + path);
        // The address leads to the loopback service while the host header still names the mirror:
        // "m1" with "/media/e1.mp4" arrives as a request for host m1.<base domain>. That is how
        // mediaHosts() can tell mirrors apart on a single server.
        return { rewriteForServiceOrigin(original).toString(QUrl::FullyEncoded), start,
            hostHeaderFor(original) };
    }
    // Gives one entry for each media request in the order the service lists them, so a host asked
    // twice appears twice.
    QStringList mediaHosts() const
    {
        QStringList hosts;
        for (const auto &request : m_service->requests())
            if (request.path.startsWith(QLatin1String("/media/")))
                hosts << request.host();
        return hosts;
    }

    std::unique_ptr<fake::FakeService> m_service;
    std::shared_ptr<fake::MediaFakeState> m_media;
};

} // namespace

TEST_F(MpvEngineTest, StartSeekSpeedAndVolume)
{
    ViewedEngine engine;
    bool playing = false;
    auto subscription = engine.playingStream.listen([&](const bool &value) { playing = value; });
    test::wait(engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/e1.mp4"), 5s)));
    ASSERT_TRUE(waitUntil([&] { return playing && engine.position() > 0ms; }));
    // The start was 5 s; half a second of slack allows for playback beginning slightly before the
    // requested point.
    EXPECT_GE(engine.position(), 4500ms);
    // Dividing by 1s drops the fraction, so a length of 150.04 s still compares equal to 150.
    EXPECT_EQ(engine.duration() / 1s, 150);

    test::wait(engine.seek(100s));
    // The position before the seek was near 5 s, so reaching 99 s can only come from the seek. The
    // clip keeps playing while this polls, hence the bound on both sides below.
    ASSERT_TRUE(waitUntil([&] { return engine.position() >= 99s; }));
    EXPECT_LT(std::abs((engine.position() - 100s).count()), 1000);

    test::wait(engine.setRate(1.5));
    test::wait(engine.setVolume(37));
    // Exact comparison of doubles works here because 1.5 and 37 both have exact binary forms.
    ASSERT_TRUE(waitUntil([&] { return engine.rate() == 1.5 && engine.volume() == 37.0; }));
    EXPECT_TRUE(mediaHosts().contains(
        QStringLiteral("m1.") + QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host()));
    test::wait(engine.dispose());
    // After dispose() the position getter throws, so a caller must read what it needs beforehand.
    EXPECT_THROW(engine.position(), std::runtime_error);
}

TEST_F(MpvEngineTest, AMissingFileNamesTheFailure)
{
    // Failures are set by mirror, so m3 answers 404 while m1 goes on serving the clip.
    m_media->mirrorFailure.insert(QStringLiteral("m3"), 404);
    ViewedEngine engine;
    QString error;
    auto subscription = engine.errorStream.listen([&](const QString &text) { error = text; });
    // Waiting for open() does not report the failure; it comes later through errorStream, so the
    // subscription has to exist before this call.
    test::wait(engine.open(item(QStringLiteral("m3"), QStringLiteral("/media/e1.mp4"))));
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_TRUE(error.contains(QStringLiteral("404"))) << error.toStdString();
}

// A source that cannot load reports no position and no length of its own, so none of the file
// played before it may show through; the next good source reports its own again.
TEST_F(MpvEngineTest, AFailedOpenKeepsNothingOfTheFileBefore)
{
    m_media->mirrorFailure.insert(QStringLiteral("m3"), 404);
    ViewedEngine engine;
    bool playing = false;
    QString error;
    auto playingSubscription
        = engine.playingStream.listen([&](const bool &value) { playing = value; });
    auto errorSubscription = engine.errorStream.listen([&](const QString &text) { error = text; });
    test::wait(engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/e1.mp4"), 145s)));
    // Both a position past 145 s and a length of 150 s must be in place first, otherwise the zeros
    // checked below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return playing && engine.position() > 145s; }));
    ASSERT_EQ(engine.duration() / 1s, 150);

    test::wait(engine.open(item(QStringLiteral("m3"), QStringLiteral("/media/e2.mp4"))));
    // Read straight after open() returns, before the error has been waited for: the old values are
    // dropped by the open itself, not by the failure.
    EXPECT_EQ(engine.position(), 0ms);
    EXPECT_EQ(engine.duration(), 0ms);
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    // Whatever libmpv said meanwhile, up to its error and after.
    QTest::qWait(300);
    EXPECT_FALSE(playing);
    EXPECT_EQ(engine.position(), 0ms);
    EXPECT_EQ(engine.duration(), 0ms);

    test::wait(engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/e3.mp4"), 20s)));
    ASSERT_TRUE(waitUntil([&] { return playing && engine.position() > 20s; }));
    EXPECT_EQ(engine.duration() / 1s, 150);
    test::wait(engine.dispose());
}

TEST_F(MpvEngineTest, TheEndStaysLoadedAndPaused)
{
    ViewedEngine engine;
    bool completed = false;
    auto subscription = engine.completedStream.listen([&](const bool &v) { completed = v; });
    // Starting at 147 s leaves about three seconds to play before the end.
    test::wait(engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/e1.mp4"), 147s)));
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_TRUE(engine.isPaused());
    EXPECT_FALSE(engine.isPlaying());
    // The position stays near the end and does not fall back to zero. The bound is 148 s and not
    // 150 s because the last reported position can lie short of the full length.
    EXPECT_GE(engine.position(), 148s);
}

// Opens asked for before the view can show anything wait for it; only the last of them reaches
// libmpv, so the file it replaced is never fetched.
TEST_F(MpvEngineTest, OpensBeforeTheViewIsReadyHandLibmpvOneFile)
{
    MpvEngine engine;
    bool playing = false;
    auto subscription = engine.playingStream.listen([&](const bool &value) { playing = value; });
    // Neither task is awaited yet: with no view both are still pending, and waiting here would
    // block the test before it could create one.
    auto first = engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/first.mp4")));
    auto second = engine.open(item(QStringLiteral("m5"), QStringLiteral("/media/second.mp4")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(mediaHosts().isEmpty());
    VideoView view(&engine, VideoView::Output::software);
    // The replaced open has to finish as well as the one that plays, so nobody awaiting it is left
    // hanging.
    test::wait(std::move(first));
    test::wait(std::move(second));
    ASSERT_TRUE(waitUntil([&] { return playing && engine.position() > 0ms; }));
    auto mediaPaths = [this] {
        QStringList paths;
        for (const auto &request : m_service->requests())
            if (request.path.startsWith(QLatin1String("/media/")))
                paths << request.path;
        return paths;
    };
    const QStringList paths = mediaPaths();
    // Compared as a set because one file may be fetched in several requests; only the distinct
    // paths matter.
    EXPECT_EQ(QSet<QString>(paths.cbegin(), paths.cend()),
        QSet<QString> { QStringLiteral("/media/second.mp4") });
    // libmpv numbers every file it is handed: a first one dropped before it was fetched still
    // took number 1.
    int64_t entry = 0;
    // A negative result means the property could not be read. Had both files been handed over, the
    // one left in the playlist would carry number 2.
    ASSERT_GE(mpv_get_property(engine.handle(), "playlist/0/id", MPV_FORMAT_INT64, &entry), 0);
    EXPECT_EQ(entry, 1) << "libmpv was handed " << entry << " files";
    test::wait(engine.dispose());
}

// Each view draws changing frames of the clip up to its end.
TEST_F(MpvEngineTest, ViewsPaintTheClipToItsEnd)
{
    // failGl makes the OpenGL output fail on purpose, and software is the output expected in the
    // end. The third case asks for automatic, fails it and so must finish on the software path.
    struct Case
    {
        const char *name;
        VideoView::Output output;
        bool failGl;
        bool software;
    } cases[] = {
        { "OpenGL", VideoView::Output::automatic, false, false },
        { "software", VideoView::Output::software, false, true },
        { "failing render context", VideoView::Output::automatic, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MpvEngine engine;
        auto *view = new VideoView(&engine, c.output, nullptr, c.failGl);
        view->resize(320, 180);
        view->show();
        QSet<qint64> distinct;
        QImage last;
        bool completed = false;
        auto subscription = engine.completedStream.listen([&](const bool &v) { completed = v; });
        test::wait(engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/e1.mp4"), 146s)));
        // Each poll also samples the view, and only the end of the clip stops the loop, so frames
        // are gathered over the whole four seconds from 146 s to 150 s.
        ASSERT_TRUE(waitUntil([&] {
            const QImage frame = view->currentFrame();
            if (nonUniform(frame)) {
                distinct.insert(frame.cacheKey()
                    ^ qHash(QByteArray(
                        reinterpret_cast<const char *>(frame.constBits()), frame.sizeInBytes())));
                last = frame;
            }
            return completed;
        }));
        EXPECT_EQ(view->usesSoftware(), c.software);
        EXPECT_GT(view->framesRendered(), 10);
        EXPECT_GT(distinct.size(), 3);
        EXPECT_TRUE(nonUniform(last));
        test::wait(engine.dispose());
        // The view has no parent, so it is deleted by hand, while the engine it was built on still
        // exists.
        delete view;
    }
}

// Paints of the view without a new picture (its first, empty one; exposures) are no frames: a
// frame counts once the engine reported it and a paint drew it.
TEST_F(MpvEngineTest, OnlyDrawnVideoFramesCount)
{
    MpvEngine engine;
    VideoView view(&engine, VideoView::Output::automatic);
    view.resize(320, 180);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The automatic output draws through a QOpenGLWidget inside the view. The paints to count
    // arrive at that child, not at the view.
    auto *gl = view.findChild<QOpenGLWidget *>();
    ASSERT_NE(gl, nullptr);
    class PaintCount : public QObject
    {
    public:
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a paint and 0 for any other event. Returning false passes
            // the event on, so the widget still paints.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    gl->installEventFilter(&count);
    // Qt merges repeated update() calls into one paint, so a new one is asked for on each poll
    // until three have really happened.
    ASSERT_TRUE(waitUntil([&] {
        gl->update();
        return count.paints >= 3;
    }));
    EXPECT_EQ(view.framesRendered(), 0);

    test::wait(engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/e1.mp4"), 146s)));
    ASSERT_TRUE(waitUntil([&] { return view.framesRendered() > 0; }));
    EXPECT_TRUE(nonUniform(view.currentFrame()));
    // The filter was declared after the view and is destroyed before it, so it is detached while
    // both exist.
    gl->removeEventFilter(&count);
    test::wait(engine.dispose());
}

// The player's state on the real engine: a start beyond the end and the end of the episode.
TEST_F(MpvEngineTest, PlayerStateOnTheRealEngine)
{
    struct Case
    {
        const char *name;
        qint64 start;
        QList<EpisodeSegmentModel> segments;
        bool ends;
    };
    EpisodeSegmentModel ending;
    ending.type = EpisodeSegmentType::ending;
    ending.startTime = 148;
    ending.endTime = 150;
    // The first start lies 50 s past the end of the clip; the second leaves two seconds before the
    // ending segment at 148 s.
    const Case cases[] = {
        { "start 200 without segments", 200, {}, false },
        { "start 146 before the ending", 146, { ending }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesktopVideoPlayerState::Dependencies deps;
        // No widget shows this player, so the factory hands out an engine that brings its own
        // view; a plain one would keep its open waiting.
        deps.createEngine = [] { return std::unique_ptr<IPlaybackEngine>(new ViewedEngine); };
        auto info = std::make_shared<HardSubPlayerInfo>(
            EpisodeVideoQualities {}, std::nullopt, std::nullopt, c.segments);
        DesktopVideoPlayerState state(
            { QStringLiteral("e1"), info, c.start, QStringLiteral("t") }, std::move(deps));
        state.initState();
        MediaItem media = item(QStringLiteral("m1"), QStringLiteral("/media/e1.mp4"));
        // item() also installs the origin override, so it is called even though its loopback
        // origin is then swapped back for the mirror's https address, the form the state is given.
        state.open(media.url.replace(m_service->origin().toString(),
            QStringLiteral("https://m1.") + QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host()));
        if (c.ends) {
            ASSERT_TRUE(waitUntil([&] { return state.episodeEnded(); }));
            // The state reports 149 s exactly, one second short of the clip's length, while the
            // engine gets there a little later and is therefore waited for.
            EXPECT_EQ(state.position(), 149s);
            EXPECT_FALSE(state.playing());
            ASSERT_TRUE(waitUntil([&] { return state.player()->position() / 1s == 149; }));
        } else {
            // A start of 200 s must end up just past 30 s, not at the end of the clip. Waiting for
            // pendingSeek() to clear keeps a position from before the jump out of the check.
            ASSERT_TRUE(waitUntil([&] {
                return state.playing() && !state.pendingSeek() && state.position() > 30s
                    && state.position() < 150s;
            }));
            EXPECT_LT(state.position(), 40s);
            // Another 1.5 s of playing from about 30 s stays well below 40 s, so a late jump or a
            // false end would show.
            QTest::qWait(1500);
            EXPECT_FALSE(state.episodeEnded());
            EXPECT_LT(state.position(), 40s);
        }
        state.dispose();
        // Lets the event loop run after dispose() while the state object still exists.
        QTest::qWait(50);
    }
}

TEST_F(MpvEngineTest, ADownloadedFileWithAnAwkwardNamePlaysFromDisk)
{
    QTemporaryDir dir;
    // In a URL "#" would start a fragment and "%20" would decode to a space, so a path passed on
    // without proper escaping would name a different file.
    const QString path = dir.filePath(QStringLiteral("a b & c #1 %20 x+y قسمت ۱.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(m_media->mediaBytes);
    // Closing flushes the buffered bytes, so the player finds the whole clip on disk.
    file.close();
    DesktopVideoPlayerState::Dependencies deps;
    deps.createEngine = [] { return std::unique_ptr<IPlaybackEngine>(new ViewedEngine); };
    DesktopVideoPlayerState state({ QStringLiteral("e1"), std::make_shared<LocalPlayerInfo>(path),
                                      std::nullopt, QStringLiteral("t") },
        std::move(deps));
    state.initState();
    state.initLocalController(path);
    ASSERT_TRUE(waitUntil([&] { return state.playing() && state.position() > 500ms; }));
    EXPECT_FALSE(state.playbackError());
    state.dispose();
}

namespace {

// The view takes its matrix as a flat list of numbers in a dynamic property, in the order
// interpolateEnhanceMatrix yields them.
QVariantList enhanceMatrixProperty()
{
    QVariantList values;
    for (double v : interpolateEnhanceMatrix(1.0))
        values << v;
    return values;
}

// The largest channel difference between `filtered` and `raw` run through the matrix by hand.
int enhanceDeviation(const QImage &raw, const QImage &filtered)
{
    const ColorMatrix matrix = interpolateEnhanceMatrix(1.0);
    const QImage a = raw.convertToFormat(QImage::Format_RGB32);
    const QImage b = filtered.convertToFormat(QImage::Format_RGB32);
    // Two 8-bit channels differ by at most 255, so 256 fails any tolerance when the sizes do not
    // match.
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb in = a.pixel(x, y);
            const QRgb out = b.pixel(x, y);
            const auto expected = applyColorMatrix(matrix, qRed(in), qGreen(in), qBlue(in), 255);
            // The expected value is rounded before comparing: 127.6 becomes 128, so a drawn 127
            // counts as a deviation of 1. The worst of the three channels over all pixels is kept.
            worst = std::max({ worst, std::abs(qRed(out) - int(std::lround(expected[0]))),
                std::abs(qGreen(out) - int(std::lround(expected[1]))),
                std::abs(qBlue(out) - int(std::lround(expected[2]))) });
        }
    }
    return worst;
}

} // namespace

// A paused frame of the clip through the enhance matrix: the software tables and the OpenGL
// pass both match the arithmetic.
TEST_F(MpvEngineTest, TheEnhanceMatrixOnARealFrame)
{
    for (const auto output : { VideoView::Output::software, VideoView::Output::automatic }) {
        SCOPED_TRACE(output == VideoView::Output::software ? "software" : "OpenGL");
        MpvEngine engine;
        auto view = std::make_unique<VideoView>(&engine, output);
        view->resize(192, 108);
        view->show();
        test::wait(engine.open(item(QStringLiteral("m1"), QStringLiteral("/media/e1.mp4"), 60s)));
        ASSERT_TRUE(waitUntil([&] { return nonUniform(view->currentFrame()); }));
        test::wait(engine.pause());
        ASSERT_TRUE(waitUntil([&] { return !engine.isPlaying(); }));
        EXPECT_EQ(view->usesSoftware(), output == VideoView::Output::software);
        // Settled on one frame: two reads agree.
        QImage raw;
        // A picture already on its way may still appear after the pause. The comparison below is
        // pixel by pixel, so raw and filtered must come from the same frame.
        ASSERT_TRUE(waitUntil([&] {
            const QImage before = view->currentFrame();
            QTest::qWait(50);
            raw = view->currentFrame();
            return nonUniform(raw) && raw == before;
        }));
        view->setProperty(kVideoColorMatrixProperty, enhanceMatrixProperty());
        QImage filtered;
        ASSERT_TRUE(waitUntil([&] {
            filtered = view->currentFrame();
            return filtered != raw;
        }));
        // The software path may be off by one step per channel, the OpenGL pass by two.
        EXPECT_LE(enhanceDeviation(raw, filtered), output == VideoView::Output::software ? 1 : 2);
        // An invalid QVariant removes the dynamic property. Getting raw back exactly also shows
        // that the paused frame did not change while it was compared.
        view->setProperty(kVideoColorMatrixProperty, QVariant());
        ASSERT_TRUE(waitUntil([&] { return view->currentFrame() == raw; }));
        test::wait(engine.dispose());
    }
}
