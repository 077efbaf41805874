/*
 * Drives the episode row of the download list through its texts, its status button, its card tap
 * and its completion tooltip. Rows are built against the fixture's download manager: seed()
 * supplies stored tasks, load() brings them in, and later changes go through updateTask(), which
 * rows already on screen must follow. A manual clock stands in for real time, so tickers can be
 * counted and stepped. Button presses act asynchronously, so the tests wait for the resulting
 * state, location or log line, for up to 30 seconds.
 */
#include "core/utils/clock.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_tooltip_bubble.h"
#include "features/download/local/download_local_anime_detail_screen.h"
#include "features/download/widgets/download_episode_item.h"
#include "offline_library/offline_library_fixture.h"
#include "routers/route_page.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::test;
using namespace std::chrono_literals;
using Status = DownloadStatusEnum;

namespace {

class DownloadEpisodeItemTest : public OfflineLibraryFixture
{
protected:
    DownloadEpisodeItem *row(const DownloadTaskModel &task, int index = 0)
    {
        auto *item = new DownloadEpisodeItem(task, manager, index, nullptr, clock);
        show(item);
        return item;
    }

    // Shared by the rows that row() builds, so activeTimers() counts the tickers of all of them
    // together.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

const QString kIsolateStart = QString(QChar(0x2066));
const QString kIsolateEnd = QString(QChar(0x2069));

// U+2066 and U+2069 wrap text in a left-to-right isolate. Without them, numbers and units could
// change places inside a Persian line, so the expected strings must include these invisible marks.
QString isolated(const QString &text)
{
    return kIsolateStart + text + kIsolateEnd;
}

} // namespace

TEST_F(DownloadEpisodeItemTest, PercentAndElapsedText)
{
    struct Case
    {
        Status status;
        qint64 elapsedMs;
        double fraction;
        QString text;
    };
    // 83'000 ms is 1 minute 23 seconds, hence 01:23. The hour part appears only when needed:
    // 7'200'000 ms gives 02:00:00, but 59'000 ms gives 00:59. The pending row has elapsed time
    // too, and still must not show it.
    const Case cases[] = {
        // A task that never ran, or is only waiting, shows its percentage alone.
        { Status::pending, 83'000, 0.25, "25.0%" },
        { Status::paused, 0, 0.5, "50.0%" },
        { Status::completed, 83'000, 1.0, "100.0% - 01:23" },
        { Status::completed, 7'200'000, 1.0, "100.0% - 02:00:00" },
        { Status::failed, 59'000, 0.123, "12.3% - 00:59" },
    };
    for (const Case &c : cases) {
        DownloadTaskModel t = task("a1", 1, 1, c.status, 0);
        t.elapsedDownloadMs = c.elapsedMs;
        EXPECT_EQ(DownloadPercentAndElapsed::textFor(t, c.fraction), isolated(c.text))
            << c.text.toStdString();
    }
}

TEST_F(DownloadEpisodeItemTest, RowShowsTitleSizesStatusAndReason)
{
    DownloadTaskModel t = task("a1", 1, 3, Status::paused, 0);
    t.episodeNumberEnd = 4;
    // 524'288 bytes are 512 KB, and 2048.9 bytes per second come out as 2.00 KB/s. The field named
    // percent holds a fraction, so 0.5 is shown as 50.0%.
    t.progressModel = DownloadProgressModel {
        .receivedBytes = 524'288, .percent = 0.5, .speed = 2048.9, .writeSpeed = 0, .chunks = {}
    };
    t.pauseReason = QStringLiteral("offline");
    t.lastError = QStringLiteral("http_503");
    seed({ t });
    load();
    DownloadEpisodeItem *item = row(t);
    EXPECT_EQ(item->titleText(), QStringLiteral("Episode 3 to 4"));
    EXPECT_EQ(item->statusText(), QStringLiteral("Paused"));
    EXPECT_EQ(item->errorText(),
        QStringLiteral("The download server returned error 503. Your progress was saved."));
    EXPECT_EQ(item->sizesText(), isolated(QStringLiteral("512.00 KB / 1.00 MB")));
    EXPECT_EQ(item->speedText(), QStringLiteral("Download: ") + isolated("2.00 KB/s"));
    EXPECT_EQ(item->percentAndElapsed()->text(), isolated(QStringLiteral("50.0%")));
    EXPECT_EQ(item->statusButton()->config().svgAsset, QStringLiteral("assets/icons/play.svg"));
    EXPECT_FALSE(item->hintButton()->isVisibleTo(item));

    // The user's own pause explains nothing.
    t.pauseReason = QStringLiteral("user");
    // The row is not rebuilt: it has to pick up the new pause reason from the manager. The last
    // error is still http_503, but the user's own pause hides it.
    wait(manager->updateTask(t, true));
    EXPECT_EQ(item->errorText(), QString());
}

// Indexes 0 and 2 share a colour and 1 differs, so the colour depends on whether the index is
// even.
TEST_F(DownloadEpisodeItemTest, CardsAlternateWithTheirIndex)
{
    const DownloadTaskModel t = task("a1", 1, 1, Status::completed, 0);
    EXPECT_EQ(row(t, 0)->cardColor(), QColor::fromRgba(0xFFF5F5F5));
    EXPECT_EQ(row(t, 1)->cardColor(), QColor::fromRgba(0xFFE0E0E0));
    EXPECT_EQ(row(t, 2)->cardColor(), QColor::fromRgba(0xFFF5F5F5));
}

TEST_F(DownloadEpisodeItemTest, TickerRunsOnlyWhileDownloadingWithAStartTime)
{
    DownloadTaskModel t = task("a1", 1, 1, Status::downloading, 0);
    t.downloadStartedAt = QDateTime::currentDateTime().addSecs(-5);
    // Start-up stops what was downloading: the task downloads from now on.
    load();
    wait(manager->updateTask(t, true));
    DownloadEpisodeItem *item = row(t);
    EXPECT_TRUE(item->percentAndElapsed()->tickerRunning());
    EXPECT_EQ(clock->activeTimers(), 1);
    clock->advance(1s);
    // The check stops at the tens of seconds, so anything from 00:00 to 00:09 passes. The start
    // lies about five seconds back, which leaves room for a slow run.
    EXPECT_TRUE(item->percentAndElapsed()->text().contains(QStringLiteral(" - 00:0")));

    // Paused: the time no longer runs.
    DownloadTaskModel paused = t.pauseDownloadSession();
    paused.status = Status::paused;
    wait(manager->updateTask(paused, true));
    EXPECT_FALSE(item->percentAndElapsed()->tickerRunning());
    EXPECT_EQ(clock->activeTimers(), 0);

    // Downloading again without a start time: still no ticker.
    DownloadTaskModel noStart = paused;
    noStart.status = Status::downloading;
    wait(manager->updateTask(noStart, true));
    EXPECT_FALSE(item->percentAndElapsed()->tickerRunning());

    // Disposing of a counting row ends its ticker.
    DownloadTaskModel other = task("a1", 1, 2, Status::downloading, 1);
    other.downloadStartedAt = t.downloadStartedAt;
    wait(manager->updateTask(other, true));
    DownloadEpisodeItem *counting = row(other);
    // The first row is still there but has no start time, so the single timer belongs to the new
    // row.
    EXPECT_EQ(clock->activeTimers(), 1);
    delete counting;
    EXPECT_EQ(clock->activeTimers(), 0);
}

TEST_F(DownloadEpisodeItemTest, StatusButtonByStatus)
{
    DownloadTaskModel downloading = task("a1", 1, 1, Status::downloading, 0);
    DownloadTaskModel paused = task("a1", 1, 2, Status::paused, 1);
    paused.pauseReason = QStringLiteral("user");
    DownloadTaskModel completed = task("a1", 1, 3, Status::completed, 2);
    seed({ paused, completed });
    load();
    // Added after load(), because a stored task in this state would not come through start-up
    // still downloading.
    wait(manager->updateTask(downloading, true));

    // Downloading: paused by the user.
    row(downloading)->pressStatus();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            // The task built here only supplies the episode id; its pending status plays no part.
            return manager->task(task("a1", 1, 1, Status::pending, 0).episodeId)->status
                == Status::paused;
        },
        30000));

    // Paused: a start, which this platform refuses; the refusal is logged and nothing changes.
    const std::optional<DownloadTaskModel> pausedBefore = manager->task(paused.episodeId);
    const std::optional<DownloadTaskModel> completedBefore = manager->task(completed.episodeId);
    row(paused)->pressStatus();
    // The refusal leaves the task as it was, so the log line is the only sign that the press has
    // been dealt with.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return linesContaining(QStringLiteral("Download resume failed: ")) == 1; }, 30000));
    EXPECT_EQ(manager->task(paused.episodeId), pausedBefore);

    // Completed: nothing.
    row(completed)->pressStatus();
    // A press that does nothing gives no event to wait for, so the queue is run once before
    // comparing.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->task(completed.episodeId), completedBefore);
    EXPECT_EQ(linesContaining(QStringLiteral("Download pause failed: ")), 0);
    // Still the one line from the paused row: the completed row has added none.
    EXPECT_EQ(linesContaining(QStringLiteral("Download resume failed: ")), 1);
}

TEST_F(DownloadEpisodeItemTest, CardTapOpensOnlyACompletedTaskInThePlayer)
{
    DownloadTaskModel completed = task("a1", 1, 3, Status::completed, 0);
    DownloadTaskModel failed = task("a1", 1, 4, Status::failed, 1);
    seed({ completed, failed });
    load();
    AppRouter *r = router();
    wait(r->go(QStringLiteral("/downloadLocalAnimeDetail?animeId=a1&title=T")));
    const QString before = r->currentLocation();
    auto *screen = qobject_cast<DownloadLocalAnimeDetailScreen *>(r->currentPage()->screen());
    ASSERT_NE(screen, nullptr);
    const QList<DownloadEpisodeItem *> rows = screen->rows();
    ASSERT_EQ(rows.size(), 2);
    // The order of the rows on screen is not assumed; each is found by its status.
    DownloadEpisodeItem *failedRow = rows[0]->task()->status == Status::failed ? rows[0] : rows[1];
    DownloadEpisodeItem *completedRow = failedRow == rows[0] ? rows[1] : rows[0];
    QTest::mouseClick(failedRow, Qt::LeftButton, {}, QPoint(200, 10));
    QCoreApplication::processEvents();
    // The failed row is clicked first, while the location is still the list, so an unwanted move
    // would be seen.
    EXPECT_EQ(r->currentLocation(), before);

    QTest::mouseClick(completedRow, Qt::LeftButton, {}, QPoint(200, 10));
    ASSERT_TRUE(QTest::qWaitFor([r] { return r->currentLocation().startsWith("/player"); }, 30000));
    const QString location = r->currentLocation();
    EXPECT_TRUE(location.contains(QStringLiteral("localVideoPath="))) << location.toStdString();
    // The title is percent-encoded: %20 is the blank and the 3 after it is the episode number.
    EXPECT_TRUE(location.contains(QStringLiteral("title=Episode%203"))) << location.toStdString();
}

TEST_F(DownloadEpisodeItemTest, CompletionHintOpensATooltipThatABarrierPressCloses)
{
    const DownloadTaskModel t = task("a1", 1, 1, Status::completed, 0);
    seed({ t });
    load();
    DownloadEpisodeItem *item = row(t);
    ASSERT_TRUE(item->hintButton()->isVisibleTo(item));
    // A finished download has no speed to show, so the text is empty rather than zero.
    EXPECT_EQ(item->speedText(), QString());
    QTest::mouseClick(item->hintButton(), Qt::LeftButton);
    ASSERT_NE(item->tooltip(), nullptr);
    EXPECT_TRUE(item->tooltip()->text().startsWith(QStringLiteral("Download completed.")));
    QWidget *barrier = item->tooltip()->barrier();
    ASSERT_NE(barrier, nullptr);
    // The point is in the barrier's own coordinates, close to its top left corner.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, 2));
    // The tooltip may take a moment to go, so the test waits until the row no longer reports one.
    ASSERT_TRUE(QTest::qWaitFor([item] { return item->tooltip() == nullptr; }, 30000));
}
