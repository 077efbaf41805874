/*
 * Exercises the network picture widget and the disk cache beneath it against a fake image service
 * whose mirrors can be set down, slow or garbage. The fixture tests reset the environment, show a
 * widget or call the cache directly, and run the event loop until the work settles. They then
 * judge the outcome by the widget's phase and mirror index, the requests the service recorded and
 * the files left on disk. A picture's bytes can arrive before its file is written, so tests that
 * look into the files folder wait for the file or flush the cache first.
 */
#include "catalogue_environment.h"
#include "catalogue_support.h"

#include "core/model/cover_host.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/stale_cached_image.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "share/carousel_slider/carousel_slider.h"
#include "support/picture_edges.h"
#include "support/wait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>

using namespace zuvo;
using zuvo::test::CatalogueEnvironment;
using zuvo::test::CornerLook;
using zuvo::test::cornerOf;
using zuvo::test::waitUntil;
using Mirror = zuvo::fake::ImageFakeState::Mirror;

namespace {

// The key is taken by value so that it lives in the coroutine frame after the caller's string is
// gone. The cache is not touched after the await, which lets a test destroy it while the fetch is
// suspended; the counter must outlive the coroutine.
QCoro::Task<void> fetchAndCount(ImageFileCache *cache, QString key, int *finished)
{
    // Failures are swallowed so that a fetch that throws, for instance because its cache was
    // destroyed, is still counted as ended.
    try {
        co_await cache->getSingleFile(
            QUrl(QString::fromLatin1("https://m1.zuvo.example") + key), key);
    } catch (...) { }
    ++*finished;
}

// Starts the fetch and drops the task. A QCoro task runs at once up to its first suspension and
// goes on after its handle is destroyed, so several calls can be pending together while the test
// carries on.
void detachCount(ImageFileCache &cache, const QString &key, int *finished)
{
    (void)fetchAndCount(&cache, key, finished);
}

unsigned cacheFolderMode(const QString &path)
{
    struct stat st {};
    // The mask strips the file type and keeps the permission bits. A path that cannot be read
    // gives 0, which matches neither 0755 nor 0700. stat follows links, so for a link this is the
    // mode of its target.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The reset before each test matters because the shared file cache and the decoded pictures in
// memory are process-wide, and because the tests compare request and file counts with absolute
// numbers.
class CachedImageTest : public ::testing::Test
{
protected:
    void SetUp() override { env().resetImages(); }
    static CatalogueEnvironment &env() { return CatalogueEnvironment::get(); }

    // The caller has to keep the returned widget alive until it has settled, since the load is
    // followed through the widget itself.
    std::unique_ptr<ZuvoCachedNetworkImage> show(const QString &url)
    {
        ZuvoCachedNetworkImageConfig c;
        c.imageUrl = url;
        // Smaller than the 60 wide box, so a test can tell from the width of the image that the
        // decode width was applied.
        c.decodeWidth = 45;
        auto w = std::make_unique<ZuvoCachedNetworkImage>(c);
        w->resize(60, 80);
        w->show();
        return w;
    }
    // Idle does not count as settled. A widget without a usable address stays idle, so waiting for
    // this would run into the timeout; such a test spins for a fixed time instead.
    static bool settled(const ZuvoCachedNetworkImage &w)
    {
        return w.phase() == ZuvoCachedNetworkImage::Phase::loaded
            || w.phase() == ZuvoCachedNetworkImage::Phase::failed;
    }
    // Counts picture requests to any mirror, failed ones included, and leaves out whatever else
    // the service was asked.
    int imageRequests() const
    {
        int n = 0;
        for (const auto &r : env().service.requests())
            n += r.path.startsWith(QStringLiteral("/images/")) ? 1 : 0;
        return n;
    }
    // The names are relative to the files folder, so the folder has to be put in front before a
    // file is opened or removed.
    QStringList cachedFiles() const { return QDir(env().filesDir).entryList(QDir::Files); }
};

TEST_F(CachedImageTest, HostsAreMirrorsOneTwoFourFive)
{
    // The position in this list is what hostIndex() reports: 0 is mirror 1, 1 is mirror 2, 2 is
    // mirror 4 and 3 is mirror 5.
    EXPECT_EQ(ZuvoCachedNetworkImage::defaultHosts(),
        (QStringList { mirrorHost(1), mirrorHost(2), mirrorHost(4), mirrorHost(5) }));
}

TEST_F(CachedImageTest, FailsOverPastADownAndASlowMirrorKeepingPathAndQuery)
{
    // One mirror fails outright and the next answers too slowly, so both ways of giving up on a
    // mirror are passed before mirror 4 delivers.
    env().images->mirrors.insert("m1", Mirror::down);
    env().images->mirrors.insert("m2", Mirror::slow);
    // A host outside the list is still asked of mirror 1 first.
    auto w = show(QStringLiteral("https://cdn.elsewhere.example/images/a.png?v=3"));
    ASSERT_TRUE(waitUntil([&] { return settled(*w); }));
    EXPECT_EQ(w->phase(), ZuvoCachedNetworkImage::Phase::loaded);
    EXPECT_EQ(w->hostIndex(), 2);
    // The key joins the path, the mirror index and the number of missing-file retries. The query
    // is not part of it.
    EXPECT_EQ(w->viewKey(), QStringLiteral("/images/a.png-2-0"));
    EXPECT_EQ(w->image().width(), 45);
    const auto &requests = env().service.requests();
    // Checked with an assertion because the indexed reads below would abort the whole program on a
    // shorter list.
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests.at(0).host(), mirrorHost(1));
    EXPECT_EQ(requests.at(0).target, QByteArray("/images/a.png?v=3"));
    EXPECT_EQ(requests.at(1).host(), mirrorHost(2));
    EXPECT_EQ(requests.at(2).host(), mirrorHost(4));
    EXPECT_EQ(w->loadAttempts(), 3);
}

// The disk entry is keyed by the path alone, so neither another mirror nor another query causes a
// second download.
TEST_F(CachedImageTest, ASecondRequestForThePathFromAnyMirrorIsServedFromDisk)
{
    auto first = show(QStringLiteral("https://m5.zuvo.example/images/shared.png"));
    ASSERT_TRUE(waitUntil([&] { return settled(*first); }));
    ASSERT_EQ(first->phase(), ZuvoCachedNetworkImage::Phase::loaded);
    const int before = imageRequests();
    // With the decoded picture still in memory, the second widget could be served from there and
    // the disk would not be put to the test.
    ZuvoCachedNetworkImage::clearMemoryCache();
    auto second = show(QStringLiteral("https://m2.zuvo.example/images/shared.png?other=1"));
    ASSERT_TRUE(waitUntil([&] { return settled(*second); }));
    EXPECT_EQ(second->phase(), ZuvoCachedNetworkImage::Phase::loaded);
    EXPECT_EQ(imageRequests(), before);
    test::wait(ImageFileCache::shared().flush());
    EXPECT_EQ(cachedFiles().size(), 1);
}

TEST_F(CachedImageTest, EveryMirrorFailingShowsTheErrorViewAfterFourAttempts)
{
    for (const char *m : { "m1", "m2", "m4", "m5" })
        env().images->mirrors.insert(m, Mirror::down);
    auto w = show(QStringLiteral("https://m1.zuvo.example/images/none.png"));
    bool placeholderDuringSwitch = true;
    // Watches each change to loading that is signalled from here on: while the widget moves from
    // one mirror to the next, the placeholder must stay up and no error or gap may show.
    QObject::connect(w.get(), &ZuvoCachedNetworkImage::phaseChanged, [&](auto phase) {
        if (phase == ZuvoCachedNetworkImage::Phase::loading && !w->isShowingPlaceholder())
            placeholderDuringSwitch = false;
    });
    ASSERT_TRUE(waitUntil([&] { return settled(*w); }));
    EXPECT_EQ(w->phase(), ZuvoCachedNetworkImage::Phase::failed);
    EXPECT_TRUE(w->isShowingError());
    EXPECT_FALSE(w->isShowingPlaceholder());
    EXPECT_TRUE(placeholderDuringSwitch);
    EXPECT_EQ(w->loadAttempts(), 4);
    // One request for each of the four mirrors; none is asked twice.
    EXPECT_EQ(imageRequests(), 4);
    // Leaves time for a further round of attempts to begin, which would raise the count above
    // four.
    test::spin(100);
    EXPECT_EQ(imageRequests(), 4);
}

TEST_F(CachedImageTest, UndecodableDataMovesOnAndIsNotKept)
{
    // The mirror answers, but with bytes that are no picture. The failure therefore appears at
    // decoding, after a successful download, and has to lead to the next mirror just as a network
    // error does.
    env().images->mirrors.insert("m1", Mirror::garbage);
    auto w = show(QStringLiteral("https://m1.zuvo.example/images/bad.png"));
    ASSERT_TRUE(waitUntil([&] { return settled(*w); }));
    EXPECT_EQ(w->phase(), ZuvoCachedNetworkImage::Phase::loaded);
    EXPECT_EQ(w->hostIndex(), 1);
    EXPECT_EQ(env().images->hits.value("m2"), 1);
}

TEST_F(CachedImageTest, APictureAtTheSizeItIsDrawnKeepsItsPixels)
{
    // Black and white rows: any resampling on the way to the frame shows as grey.
    auto stripes = [](int width, int height) {
        // Three equal bytes per pixel, a whole row at 0 or at 255. Blending two neighbouring rows
        // gives a value in between, which the count below picks up.
        QByteArray rgb;
        for (int y = 0; y < height; ++y)
            rgb += QByteArray(width * 3, y % 2 ? char(255) : char(0));
        return fake::encodePng(width, height, rgb);
    };
    struct Case
    {
        const char *name;
        QSize picture;
        // A request, not a promise: asked for 58, the second picture is kept at 60 to fit its box
        // without stretching. In the third, narrowing 75 x 80 to 60 would leave a height of 64 to
        // be stretched to 80, so all 75 columns are kept.
        std::optional<int> decodeWidth;
        ZuvoImageShape shape;
        int keptWidth;
    };
    // A 60 x 80 box; the cover fit leaves the odd row half in and half out.
    const Case cases[] = {
        { "cut to rounded corners", QSize(60, 81), std::nullopt, ZuvoImageShape::rounded(8), 60 },
        { "a little wider than asked", QSize(60, 81), 58, ZuvoImageShape(), 60 },
        // Narrowed to the decode width it would be too low for the box and be stretched back.
        { "wider than its box and as high", QSize(75, 80), 60, ZuvoImageShape(), 75 },
    };
    int n = 0;
    for (const Case &c : cases) {
        env().images->png = stripes(c.picture.width(), c.picture.height());
        ZuvoCachedNetworkImageConfig config;
        // Each case needs its own path, because the path is the cache key and a repeated one would
        // bring back the previous case's picture.
        config.imageUrl = QStringLiteral("https://m1.zuvo.example/images/stripes%1.png").arg(++n);
        config.decodeWidth = c.decodeWidth;
        config.shape = c.shape;
        ZuvoCachedNetworkImage w(config);
        w.resize(60, 80);
        w.show();
        ASSERT_TRUE(waitUntil([&] { return settled(w); })) << c.name;
        ASSERT_EQ(w.phase(), ZuvoCachedNetworkImage::Phase::loaded) << c.name;
        EXPECT_EQ(w.image().width(), c.keptWidth) << c.name;
        // repaint() paints before it returns, whereas update() would wait for the event loop, so
        // the frame read next is up to date.
        w.repaint();
        const QImage frame = w.frame().toImage();
        ASSERT_EQ(frame.size(), QSize(60, 80)) << c.name;
        int grey = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                // The antialiased corners are partly transparent; the rest is the picture.
                const QRgb pixel = frame.pixel(x, y);
                // Red alone is enough, since the three channels of the source are equal in every
                // pixel.
                grey += qAlpha(pixel) == 255 && qRed(pixel) != 0 && qRed(pixel) != 255;
            }
        EXPECT_EQ(grey, 0) << c.name;
    }
}

TEST_F(CachedImageTest, PicturesOfEveryStoredKindDecodeToTheColoursTheyHold)
{
    // Reddish on the left, bluish on the right (no channel at either end of its range, so a
    // colour read with the wrong alpha shows); large enough that the decode buffer is mapped in
    // at once before the reader fills it.
    auto picture = [](QImage::Format format, int alpha) {
        QImage image(320, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(
                    x, y, x < 160 ? qRgba(200, 100, 40, alpha) : qRgba(40, 100, 200, alpha));
        // The table holds exactly the two colours of the picture, so the conversion to a palette
        // has nothing to approximate.
        if (format == QImage::Format_Indexed8)
            return image.convertToFormat(
                format, { qRgba(200, 100, 40, alpha), qRgba(40, 100, 200, alpha) });
        return image.convertToFormat(format);
    };
    struct Case
    {
        const char *name;
        QImage image;
        const char *format;
        // Kept apart from the encoding format, so that a case can serve one kind of data under the
        // other kind's suffix.
        const char *addressSuffix;
        int alpha;
    };
    const Case cases[] = {
        { "opaque", picture(QImage::Format_RGB32, 255), "png", "png", 255 },
        { "translucent", picture(QImage::Format_ARGB32, 128), "png", "png", 128 },
        { "palette", picture(QImage::Format_Indexed8, 255), "png", "png", 255 },
        { "jpeg", picture(QImage::Format_RGB32, 255), "jpg", "jpg", 255 },
        // A mirror's address need not name the format it serves.
        { "png named jpg", picture(QImage::Format_RGB32, 255), "png", "jpg", 255 },
        { "jpeg named png", picture(QImage::Format_RGB32, 255), "jpg", "png", 255 },
    };
    int n = 0;
    for (const Case &c : cases) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // High quality keeps JPEG losses within the tolerance of 8 used below; PNG is lossless at
        // any setting.
        ASSERT_TRUE(c.image.save(&buffer, c.format, 95)) << c.name;
        // Despite its name the field holds whatever bytes the service should send, JPEG data
        // included.
        env().images->png = bytes;
        ZuvoCachedNetworkImageConfig config;
        config.imageUrl
            = QStringLiteral("https://m1.zuvo.example/images/kind%1.%2")
                  .arg(++n)
                  .arg(QLatin1String(c.addressSuffix));
        // No decode width is set, so the picture is expected back at its full 320 x 300.
        ZuvoCachedNetworkImage w(config);
        w.resize(320, 300);
        w.show();
        ASSERT_TRUE(waitUntil([&] { return settled(w); })) << c.name;
        ASSERT_EQ(w.phase(), ZuvoCachedNetworkImage::Phase::loaded) << c.name;
        // Brings the picture to plain, unpremultiplied colour whatever format the widget keeps.
        // Red 200 at alpha 128 is 100 when premultiplied and comes back as 199, which is why the
        // checks allow a small difference.
        const QImage decoded = w.image().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(decoded.size(), QSize(320, 300)) << c.name;
        // Columns 80 and 240 are the middles of the two halves, far from the edge at 160 where
        // JPEG mixes the colours. Green is 100 on both sides and needs no entry of its own.
        for (const auto &[x, red, blue] :
            { std::tuple { 80, 200, 40 }, std::tuple { 240, 40, 200 } }) {
            const QRgb pixel = decoded.pixel(x, 150);
            EXPECT_NEAR(qAlpha(pixel), c.alpha, 2) << c.name << " x " << x;
            EXPECT_NEAR(qRed(pixel), red, 8) << c.name << " x " << x;
            EXPECT_NEAR(qGreen(pixel), 100, 8) << c.name << " x " << x;
            EXPECT_NEAR(qBlue(pixel), blue, 8) << c.name << " x " << x;
        }
    }
}

TEST_F(CachedImageTest, AnIndexNamingADeletedFileIsRepairedOnceThenReloadedFromTheSameMirror)
{
    auto first = show(QStringLiteral("https://m1.zuvo.example/images/gone.png"));
    ASSERT_TRUE(waitUntil([&] { return settled(*first); }));
    // The picture shows from its bytes; its file lands on the I/O thread.
    test::wait(ImageFileCache::shared().flush());
    ASSERT_EQ(cachedFiles().size(), 1);
    first.reset();
    // The system cleans the temporary folder behind the cache's back.
    ASSERT_TRUE(QFile::remove(env().filesDir + "/" + cachedFiles().first()));
    // Both the first widget and the decoded picture are gone now, so the second widget has to go
    // through the index, which still names the removed file.
    ZuvoCachedNetworkImage::clearMemoryCache();
    const int before = imageRequests();

    auto w = show(QStringLiteral("https://m1.zuvo.example/images/gone.png"));
    ASSERT_TRUE(waitUntil([&] { return settled(*w); }));
    EXPECT_EQ(w->phase(), ZuvoCachedNetworkImage::Phase::loaded);
    // The missing file counts as a retry on the same mirror, not as a mirror failure: the index
    // stays at 0, and the last part of the view key rises to 1 instead.
    EXPECT_EQ(w->missingFileRetries(), 1);
    EXPECT_EQ(w->hostIndex(), 0);
    EXPECT_EQ(w->viewKey(), QStringLiteral("/images/gone.png-0-1"));
    EXPECT_EQ(imageRequests(), before + 1);
    test::wait(ImageFileCache::shared().flush());
    EXPECT_EQ(cachedFiles().size(), 1);
}

TEST_F(CachedImageTest, RebuildingWithTheSameAddressKeepsTheMirrorAndANewOneStartsOver)
{
    env().images->mirrors.insert("m1", Mirror::down);
    auto w = show(QStringLiteral("https://m1.zuvo.example/images/k.png"));
    ASSERT_TRUE(waitUntil([&] { return settled(*w); }));
    ASSERT_EQ(w->hostIndex(), 1);
    // Setting the address it already has must not start over at mirror 1, which is still down.
    w->setImageUrl(QStringLiteral("https://m1.zuvo.example/images/k.png"));
    EXPECT_EQ(w->hostIndex(), 1);
    // A new address resets the mirror index and the retry count within the call itself; the checks
    // that follow run before the event loop does.
    w->setImageUrl(QStringLiteral("https://m1.zuvo.example/images/k2.png"));
    EXPECT_EQ(w->hostIndex(), 0);
    EXPECT_EQ(w->missingFileRetries(), 0);
    // Mirror 1 is still down, so the new address has to fail over again and end at index 1.
    ASSERT_TRUE(waitUntil([&] { return settled(*w) && w->hostIndex() == 1; }));
}

TEST_F(CachedImageTest, AnAbsentOrUnparsableAddressLoadsNothingAndShowsTheErrorView)
{
    for (const QString &address : { QStringLiteral("not an address"), QString() }) {
        auto w = show(address);
        // There is no phase change to wait for, so this gives a load started by mistake time to
        // show itself.
        test::spin(50);
        EXPECT_EQ(w->phase(), ZuvoCachedNetworkImage::Phase::idle) << address.toStdString();
        EXPECT_TRUE(w->isShowingError()) << address.toStdString();
        EXPECT_FALSE(w->isShowingPlaceholder()) << address.toStdString();
    }
    EXPECT_EQ(imageRequests(), 0);
}

TEST(CachePx, RoundsAndClamps)
{
    struct Case
    {
        qreal logical;
        qreal ratio;
        int px;
    };
    // The product is rounded, then held within 1 to 4096: 145.3 x 1.25 = 181.625 gives 182, 10.25
    // x 2 = 20.5 gives 21, and 6000 is cut to 4096. Zero and negative sizes give 1.
    for (const Case &c : { Case { 0, 1, 1 }, Case { 3000, 2, 4096 }, Case { 145.3, 1.25, 182 },
             Case { 10.25, 2, 21 }, Case { -5, 1, 1 } })
        EXPECT_EQ(cachePxFor(c.logical, c.ratio), c.px) << c.logical << " x " << c.ratio;
}

// Adds nothing to the fixture; it gives the tests that address the cache directly a suite name of
// their own with the same reset.
class ImageFileCacheTest : public CachedImageTest
{
};

TEST_F(ImageFileCacheTest, KeepsAtMostTheEntryLimitDroppingTheLeastRecentlyUsed)
{
    // The 3 is the entry limit that the five downloads below exceed by two.
    env().resetImages(400, 3);
    ImageFileCache &cache = ImageFileCache::shared();
    QDateTime now = QDateTime::currentDateTimeUtc();
    cache.setClock([&] { return now; });
    for (int i = 0; i < 5; ++i) {
        // A second between fetches gives each entry its own time of last use; with equal times the
        // order of eviction would be open.
        now = now.addSecs(1);
        const QString path = QStringLiteral("/images/n%1.png").arg(i);
        test::wait(cache.getSingleFile(QUrl("https://m4.zuvo.example" + path), path));
    }
    test::wait(cache.flush());
    EXPECT_EQ(cache.entryCount(), 3);
    EXPECT_FALSE(cache.contains("/images/n0.png"));
    EXPECT_FALSE(cache.contains("/images/n1.png"));
    EXPECT_TRUE(cache.contains("/images/n4.png"));
    EXPECT_EQ(cachedFiles().size(), 3);
}

TEST_F(ImageFileCacheTest, AnEntryUnusedForMoreThanThirtyDaysIsFetchedAgain)
{
    ImageFileCache &cache = ImageFileCache::shared();
    QDateTime now = QDateTime::currentDateTimeUtc();
    cache.setClock([&] { return now; });
    const QString key = QStringLiteral("/images/old.png");
    const QUrl url("https://m4.zuvo.example/images/old.png");
    test::wait(cache.getSingleFile(url, key));
    // Still inside the limit, so the file is reused, and this use becomes the entry's latest.
    now = now.addDays(29);
    test::wait(cache.getSingleFile(url, key));
    EXPECT_EQ(cache.downloadsStarted(), 1);
    // Counted from the use above, 31 days exceed the limit and the picture is downloaded a second
    // time. Its file takes the place of the old one, leaving one in the folder.
    now = now.addDays(31);
    test::wait(cache.getSingleFile(url, key));
    EXPECT_EQ(cache.downloadsStarted(), 2);
    test::wait(cache.flush());
    EXPECT_EQ(cachedFiles().size(), 1);
}

TEST_F(ImageFileCacheTest, TheIndexOutlivesTheProcessAndDropsStaleEntriesOnLoad)
{
    const QString key = QStringLiteral("/images/persist.png");
    test::wait(ImageFileCache::shared().getSingleFile(QUrl("https://m4.zuvo.example" + key), key));
    // The index has to be on disk before another instance can read it.
    test::wait(ImageFileCache::shared().flush());
    ASSERT_TRUE(QFile::exists(env().indexPath));

    ImageCacheConfig config = ImageFileCache::shared().config();
    {
        // A second instance on the same paths stands for the next run of the program. Its download
        // counter starts at zero, so a count of 0 proves that the file came from the index.
        ImageFileCache reopened(config);
        const QString path
            = test::wait(reopened.getSingleFile(QUrl("https://m2.zuvo.example" + key), key));
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(reopened.downloadsStarted(), 0);
    }
    {
        ImageFileCache later(config);
        // Set before the first lookup, so that the entry is already 31 days old when its age is
        // judged. fileForKey() does not download, hence the empty result.
        later.setClock([] { return QDateTime::currentDateTimeUtc().addDays(31); });
        EXPECT_EQ(test::wait(later.fileForKey(key)), std::nullopt);
    }
}

TEST_F(ImageFileCacheTest, RunsAtMostTenDownloadsAtOnce)
{
    // Slow answers keep the downloads open long enough to overlap; with quick ones the limit might
    // not be reached.
    env().images->mirrors.insert("m1", Mirror::slow);
    ImageFileCache &cache = ImageFileCache::shared();
    int finished = 0;
    for (int i = 0; i < 15; ++i) {
        const QString key = QStringLiteral("/images/c%1.png").arg(i);
        detachCount(cache, key, &finished);
    }
    ASSERT_TRUE(waitUntil([&] { return finished == 15; }, 30000));
    // The highest number seen at once. Equality shows that the limit was both reached and kept,
    // while the other five calls waited for a slot.
    EXPECT_EQ(cache.maxConcurrentSeen(), 10);
    EXPECT_EQ(cache.downloadsStarted(), 15);
}

TEST_F(ImageFileCacheTest, ACacheDestroyedDuringAFetchEndsTheFetchAndTheOneWaitingForASlot)
{
    env().images->mirrors.insert("m1", Mirror::slow);
    ImageCacheConfig config = ImageFileCache::shared().config();
    // With a single slot the first call downloads and the second waits, so one destruction covers
    // both states.
    config.maxConcurrentDownloads = 1;
    auto cache = std::make_unique<ImageFileCache>(config);
    int finished = 0;
    detachCount(*cache, QStringLiteral("/images/gone1.png"), &finished);
    detachCount(*cache, QStringLiteral("/images/gone2.png"), &finished);
    // Destroying the cache any earlier could catch the first call still waiting for the index,
    // which is a different case.
    ASSERT_TRUE(waitUntil([&] { return cache->downloadsStarted() == 1; }, 30000));
    cache.reset();
    EXPECT_TRUE(waitUntil([&] { return finished == 2; }, 30000));
}

TEST_F(ImageFileCacheTest, PicturesGoToTheNetworkInTheOrderTheyWereAskedFor)
{
    // The first call waits for the index; the second comes once the index is read but before the
    // first has resumed. With one download at a time the service sees who went first.
    ImageCacheConfig config = ImageFileCache::shared().config();
    config.maxConcurrentDownloads = 1;
    ImageFileCache cache(config);
    int finished = 0;
    detachCount(cache, QStringLiteral("/images/first.png"), &finished);
    // Blocks this thread without running its event loop: the index can be read on the I/O thread
    // meanwhile, but the first call cannot resume here. The second call then finds the index ready
    // and must still not overtake the first.
    QThread::msleep(300);
    detachCount(cache, QStringLiteral("/images/second.png"), &finished);
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }, 30000));
    QStringList order;
    for (const auto &r : env().service.requests())
        if (r.path.startsWith(QStringLiteral("/images/")))
            order << r.path;
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("/images/first.png /images/second.png"));
}

TEST_F(ImageFileCacheTest, ACacheDestroyedBeforeItsIndexIsReadEndsTheCallsWaitingForIt)
{
    auto cache = std::make_unique<ImageFileCache>(ImageFileCache::shared().config());
    int finished = 0;
    detachCount(*cache, QStringLiteral("/images/early.png"), &finished);
    // The event loop has not run since the call began, so that call is still suspended on the
    // index. It has to end without sending a request.
    cache.reset();
    EXPECT_TRUE(waitUntil([&] { return finished == 1; }, 30000));
    EXPECT_EQ(imageRequests(), 0);
}

TEST_F(ImageFileCacheTest, EvictionWithAnEmptyKeyDoesNothingAndAMissingKeyNeverFails)
{
    const QString key = QStringLiteral("/images/e.png");
    test::wait(ImageFileCache::shared().getSingleFile(QUrl("https://m4.zuvo.example" + key), key));
    // An empty key must not be taken to mean every entry, so the one stored above stays.
    test::wait(evictStaleCachedImage(QString()));
    EXPECT_EQ(ImageFileCache::shared().entryCount(), 1);
    test::wait(evictStaleCachedImage(QStringLiteral("/images/unknown.png")));
    test::wait(evictStaleCachedImage(key));
    EXPECT_EQ(ImageFileCache::shared().entryCount(), 0);
    test::wait(ImageFileCache::shared().flush());
    EXPECT_TRUE(cachedFiles().isEmpty());
}

TEST_F(ImageFileCacheTest, ADownloadAnswersWithItsBytesBeforeItsFileIsWrittenAndOnce)
{
    ImageFileCache &cache = ImageFileCache::shared();
    const QString key = QStringLiteral("/images/fresh.png");
    const QUrl url("https://m4.zuvo.example/images/fresh.png");
    // Accepts either form of answer: the bytes if there are any, else the contents of the file. A
    // file that cannot be opened gives empty bytes, which fails the comparison.
    auto contents = [](const CachedPicture &picture) {
        QFile file(picture.path);
        return picture.bytes.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                         : picture.bytes;
    };
    const CachedPicture fresh = test::wait(cache.getPicture(url, key));
    // An empty path together with bytes marks an answer given straight from the download.
    EXPECT_TRUE(fresh.path.isEmpty());
    EXPECT_EQ(fresh.bytes, env().images->png);
    // Asked again while the file may still be written: its bytes or the file, never a download.
    EXPECT_EQ(contents(test::wait(cache.getPicture(url, key))), env().images->png);
    // This call promises a file, so it waits for the pending write. From then on getPicture()
    // answers with the path too.
    const QString path = test::wait(cache.getSingleFile(url, key));
    EXPECT_EQ(contents(CachedPicture { path, {} }), env().images->png);
    EXPECT_EQ(test::wait(cache.getPicture(url, key)).path, path);
    // Four calls, one download.
    EXPECT_EQ(cache.downloadsStarted(), 1);
}

TEST_F(ImageFileCacheTest, ARemovalDuringTheWriteLeavesNeitherEntryNorFile)
{
    ImageFileCache &cache = ImageFileCache::shared();
    const QString key = QStringLiteral("/images/dropped.png");
    test::wait(cache.getPicture(QUrl("https://m4.zuvo.example" + key), key));
    // No flush comes before this on purpose: the write may still be under way, and it must not
    // bring the entry or the file back once it ends.
    test::wait(cache.removeEntry(key));
    EXPECT_FALSE(cache.contains(key));
    test::wait(cache.flush());
    EXPECT_TRUE(cachedFiles().isEmpty());
}

TEST_F(ImageFileCacheTest, AFilesFolderThatIsNotTheUsersOwnIsNeitherWrittenNorEmptied)
{
    struct Case
    {
        const char *name;
        // A link planted at the folder's name; else a folder of that name owned by someone else
        // (the cache is told to expect another owner than the one it finds).
        bool link;
    };
    for (const Case &c : { Case { "planted link", true }, Case { "another user's folder", false } }) {
        SCOPED_TRACE(c.name);
        env().resetImages();
        ImageCacheConfig config = ImageFileCache::shared().config();
        // The shared cache is dropped while the folder and index are laid out, so that it neither
        // holds nor writes either of them. The configuration was copied beforehand.
        ImageFileCache::resetShared();
        // With a link, the foreign folder lies elsewhere and the cache's folder name points to it;
        // without one, the cache's folder is itself the foreign one.
        const QString target = c.link ? env().dir->filePath("elsewhere") : config.filesDirectory;
        ASSERT_TRUE(QDir().mkpath(target));
        // Set explicitly because the mode of a new folder depends on the umask. The check at the
        // end then shows that the cache did not narrow it to 0700.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(config.filesDirectory).absolutePath()));
        if (c.link)
            ASSERT_TRUE(QFile::link(target, config.filesDirectory));
        else
            config.folderOwner = currentUserId() + 1;
        // A file of theirs, and an index from an earlier run naming it as an entry long expired.
        QFile theirs(target + "/old.png");
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        theirs.write("theirs");
        theirs.close();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(config.indexPath).absolutePath()));
        QFile index(config.indexPath);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // Loading an index normally drops expired entries and their files. Here that would delete
        // a file in a folder that is not the cache's to change.
        index.write(R"({"version":1,"entries":[{"key":"/images/old.png","file":"old.png",)"
                    R"("url":"https://m1.zuvo.example/images/old.png","touched":0}]})");
        index.close();
        ImageFileCache::resetShared(config);
        ImageFileCache &cache = ImageFileCache::shared();

        // Pictures still show, from their downloaded bytes.
        auto w = show(QStringLiteral("https://m1.zuvo.example/images/shown.png"));
        ASSERT_TRUE(waitUntil([&] { return settled(*w); }));
        EXPECT_EQ(w->phase(), ZuvoCachedNetworkImage::Phase::loaded);
        for (int i = 0; i < 3; ++i) {
            const QString key = QStringLiteral("/images/more%1.png").arg(i);
            EXPECT_EQ(test::wait(cache.getPicture(QUrl("https://m4.zuvo.example" + key), key)).bytes,
                env().images->png);
        }
        // A path cannot be given when nothing may be written, so this call fails where
        // getPicture() still succeeds with bytes.
        EXPECT_THROW(test::wait(cache.getSingleFile(
                         QUrl("https://m4.zuvo.example/images/more0.png"), "/images/more0.png")),
            ImageCacheError);
        test::wait(cache.flush());
        EXPECT_EQ(cache.entryCount(), 0);
        // Hidden entries are listed as well, so a temporary file left under a dotted name would
        // also show up.
        EXPECT_EQ(QDir(target)
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                      .join(QLatin1Char(' ')),
            QStringLiteral("old.png"));
        EXPECT_EQ(cacheFolderMode(target), 0755u);
        // The link itself must survive: it is neither removed nor replaced by a real folder.
        EXPECT_EQ(QFileInfo(config.filesDirectory).isSymLink(), c.link);
    }
}

TEST_F(ImageFileCacheTest, TwoCachesShareOneFilesFolder)
{
    // Two instances of the program at once: neither has made the folder yet.
    ImageCacheConfig config = ImageFileCache::shared().config();
    ImageFileCache first(config);
    ImageFileCache second(config);
    const QString a = QStringLiteral("/images/first.png");
    const QString b = QStringLiteral("/images/second.png");
    // Both fetches are started before either is awaited, so the two caches can meet while creating
    // the folder.
    QCoro::Task<QString> fromFirst = first.getSingleFile(QUrl("https://m1.zuvo.example" + a), a);
    QCoro::Task<QString> fromSecond
        = second.getSingleFile(QUrl("https://m2.zuvo.example" + b), b);
    const QString pathA = test::wait(std::move(fromFirst));
    const QString pathB = test::wait(std::move(fromSecond));
    // The file names must differ between instances, or one cache could overwrite or remove the
    // other's file.
    EXPECT_NE(pathA, pathB);
    for (const QString &path : { pathA, pathB }) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(config.filesDirectory).absoluteFilePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), env().images->png);
    }
    // A folder the cache creates itself is open to its owner alone.
    EXPECT_EQ(cacheFolderMode(config.filesDirectory), 0700u);
    // One's removal leaves the other's file.
    test::wait(first.removeEntry(a));
    test::wait(first.flush());
    EXPECT_FALSE(QFile::exists(pathA));
    EXPECT_TRUE(QFile::exists(pathB));
}

TEST_F(CachedImageTest, APictureShowsWhenItsFileCannotBeWrittenAndLeavesNoEntry)
{
    // The files folder cannot be made: a plain file holds its place.
    ImageCacheConfig config = ImageFileCache::shared().config();
    QFile blocker(config.filesDirectory);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(config.filesDirectory).absolutePath()));
    // Opening for writing creates the empty file that blocks the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The reference below is taken after this call, since the reset replaces the shared cache.
    ImageFileCache::resetShared(config);
    ImageFileCache &cache = ImageFileCache::shared();
    const QString key = QStringLiteral("/images/unwritable.png");
    const QString url = QStringLiteral("https://m1.zuvo.example") + key;
    auto w = show(url);
    ASSERT_TRUE(waitUntil([&] { return settled(*w); }));
    EXPECT_EQ(w->phase(), ZuvoCachedNetworkImage::Phase::loaded);
    // Asking for the file waits for the write and reports its failure.
    EXPECT_THROW(test::wait(cache.getSingleFile(QUrl(url), key)), ImageCacheError);
    EXPECT_EQ(cache.entryCount(), 0);
    // With neither a decoded picture nor an entry to fall back on, the second widget has to load
    // from the network once more.
    ZuvoCachedNetworkImage::clearMemoryCache();
    auto again = show(url);
    ASSERT_TRUE(waitUntil([&] { return settled(*again); }));
    EXPECT_EQ(again->phase(), ZuvoCachedNetworkImage::Phase::loaded);
}

TEST_F(CachedImageTest, TheAvatarLoadsItsPictureThroughTheCachedImage)
{
    ZuvoUserAvatar avatar(QStringLiteral("https://m1.zuvo.example/images/avatar.png"), 40, false);
    avatar.show();
    auto *picture = qobject_cast<ZuvoCachedNetworkImage *>(avatar.picture());
    ASSERT_NE(picture, nullptr);
    // The avatar's 40 logical pixels are turned into device pixels for the screen it is on.
    EXPECT_EQ(picture->config().decodeWidth, cachePx(&avatar, 40));
    ASSERT_TRUE(waitUntil([&] { return settled(*picture); }));
    EXPECT_EQ(picture->phase(), ZuvoCachedNetworkImage::Phase::loaded);
}

TEST_F(CachedImageTest, CoversSlidesAndAvatarsHaveSmoothRoundedEdges)
{
    struct Case
    {
        const char *name;
        // Returns a control without a parent; the loop below takes ownership of it.
        std::function<QWidget *()> make; // the top-level control, shown
        std::function<QWidget *(QWidget *)> picture; // what is cut to the shape
        int radius;
    };
    const QString address = QStringLiteral("https://m1.zuvo.example/images/round.png");
    const QList<Case> cases {
        { "card cover",
            [&]() -> QWidget * {
                AnimeModel anime = test::sampleAnime(QStringLiteral("round"));
                anime.urlCover = address;
                auto *card = new ItemAnime(anime, true);
                card->setFixedSize(145, 185);
                return card;
            },
            [](QWidget *card) -> QWidget * { return static_cast<ItemAnime *>(card)->cover(); },
            16 },
        { "carousel slide",
            [&]() -> QWidget * {
                AnimeModel anime = test::sampleAnime(QStringLiteral("round"));
                anime.urlCover = address;
                auto *carousel = new ZuvoCarouselSlider({ anime });
                carousel->resize(600, 400);
                return carousel;
            },
            [](QWidget *carousel) -> QWidget * {
                return static_cast<ZuvoCarouselSlider *>(carousel)->currentSlide();
            },
            16 },
        { "avatar", [&]() -> QWidget * { return new ZuvoUserAvatar(address, 40, false); },
            [](QWidget *avatar) -> QWidget * {
                return static_cast<ZuvoUserAvatar *>(avatar)->picture();
            },
            20 },
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> control(c.make());
        control->show();
        QWidget *picture = nullptr;
        ZuvoCachedNetworkImage *image = nullptr;
        // Loaded and faded in.
        ASSERT_TRUE(waitUntil([&] {
            // Looked up anew on each poll, because the part that shows the picture may not exist
            // yet or may be replaced while loading.
            picture = c.picture(control.get());
            image = picture ? qobject_cast<ZuvoCachedNetworkImage *>(picture) : nullptr;
            // The picture may be the image widget itself or a container around it; in the second
            // case the image is searched for among its children.
            if (picture && !image)
                image = picture->findChild<ZuvoCachedNetworkImage *>();
            return image && image->phase() == ZuvoCachedNetworkImage::Phase::loaded
                && !image->isShowingPlaceholder();
        })) << c.name;
        const CornerLook look = cornerOf(picture, c.radius);
        EXPECT_EQ(look.cornerAlpha, 0) << c.name;
        EXPECT_EQ(look.centreAlpha, 255) << c.name;
        // Smooth edges leave partly transparent pixels along the curve: at least 8 for a radius of
        // 16 and 10 for 20. A hard cut would leave none.
        EXPECT_GE(look.partial, c.radius / 2) << c.name;
    }
}

} // namespace
