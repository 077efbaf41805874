/*
 * Checks the ordering rules of the download library without any screen or storage. Tasks are built
 * in memory with fixed creation times and handed to sortAnimeIds, which orders whole anime, or to
 * groupAndSortBySeason, which orders one anime's seasons and episodes. Results are compared as
 * plain string lists, so one failure shows the complete order. The last test covers the texts that
 * name the sort modes.
 */
#include "features/download/local/download_list_sort.h"

#include <gtest/gtest.h>

using namespace zuvo;
using Mode = DownloadListSortMode;
using Status = DownloadStatusEnum;

namespace {

// Counts from a fixed instant rather than the clock, so orders are the same on each run. A step of
// 1440 is one day.
QDateTime minute(int m)
{
    return QDateTime::fromMSecsSinceEpoch(1'750'000'000'000 + qint64(m) * 60'000);
}

// The episode id joins its parts, so ("a", 2, 3) gives "a2-3". The designated initializers must
// stay in the order in which the model declares its fields.
DownloadTaskModel sortTask(
    const QString &anime, qint64 season, qint64 episode, Status status, int created)
{
    return DownloadTaskModel { .url = {},
        .fileName = {},
        .animeId = anime,
        .episodeId = anime + QString::number(season) + QLatin1Char('-') + QString::number(episode),
        .savePath = {},
        .status = status,
        .createdAt = minute(created),
        .season = season,
        .episode = episode };
}

// "season:episode" per task, seasons in order.
QStringList layout(const DownloadSeasonGroups &groups)
{
    QStringList out;
    // Walks the groups as they come and sorts nothing, so the strings reveal both the season order
    // and the episode order inside each season.
    for (const auto &[season, tasks] : groups)
        for (const DownloadTaskModel &t : tasks)
            out << QString::number(season) + QLatin1Char(':') + QString::number(t.episode);
    return out;
}

} // namespace

TEST(DownloadAnimeOrder, EachModeOrdersByItsKeyAndTieBreak)
{
    // "old" was added yesterday and is all completed; "new" today with one task downloading.
    const DownloadTaskGroups byAnime {
        { "old", { sortTask("old", 1, 1, Status::completed, 0) } },
        { "new",
            { sortTask("new", 1, 1, Status::completed, 1440),
                sortTask("new", 1, 2, Status::downloading, 1441) } },
    };
    // The capitals matter: a case-sensitive comparison would put "Beta" before "alpha", because B
    // has the lower code.
    const QHash<QString, QString> names { { "old", "Beta" }, { "new", "alpha" } };
    struct Case
    {
        Mode mode;
        QStringList order;
    };
    // "old" has its task at minute 0 and "new" at 1440 and 1441, so "old" leads by added order and
    // "new" by latest added. The downloading task lifts "new" under status, although its other
    // task is completed.
    const Case cases[] = {
        { Mode::addedOrder, { "old", "new" } },
        { Mode::latestAdded, { "new", "old" } },
        { Mode::status, { "new", "old" } },
        // Case is ignored: alpha before Beta.
        { Mode::byName, { "new", "old" } },
        // A mode the library does not offer sorts as added order.
        { Mode::seasonEpisodeDesc, { "old", "new" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(sortAnimeIds(byAnime, c.mode, names), c.order) << int(c.mode);
}

TEST(DownloadAnimeOrder, TiesFallBackAsEachModeSays)
{
    // Equal best rank: the newer latest task first.
    const DownloadTaskGroups paused {
        { "a", { sortTask("a", 1, 1, Status::paused, 5) } },
        { "b",
            { sortTask("b", 1, 1, Status::completed, 1), sortTask("b", 1, 2, Status::paused, 9) } },
    };
    // Both anime have a paused task as their best rank. The latest task of "b" is at minute 9 and
    // that of "a" at minute 5, so "b" leads.
    EXPECT_EQ(sortAnimeIds(paused, Mode::status, {}), QStringList({ "b", "a" }));

    // Equal names: the earliest created first, whatever the input order.
    const DownloadTaskGroups twins {
        { "late", { sortTask("late", 1, 1, Status::completed, 9) } },
        { "early", { sortTask("early", 1, 1, Status::completed, 2) } },
    };
    const QHash<QString, QString> same { { "late", "Saltwind" }, { "early", "saltwind" } };
    // The names differ only in the case of the first letter and therefore tie. Minute 2 then comes
    // before minute 9.
    EXPECT_EQ(sortAnimeIds(twins, Mode::byName, same), QStringList({ "early", "late" }));

    // An anime without a display name sorts by its id.
    const DownloadTaskGroups unnamed {
        { "zz9", { sortTask("zz9", 1, 1, Status::completed, 0) } },
        { "b1", { sortTask("b1", 1, 1, Status::completed, 1) } },
    };
    // "b1" has no entry in the names, so it is compared as "b1" against "Akira". By ids alone "b1"
    // would come before "zz9".
    EXPECT_EQ(
        sortAnimeIds(unnamed, Mode::byName, { { "zz9", "Akira" } }), QStringList({ "zz9", "b1" }));
}

TEST(DownloadSeasonOrder, SeasonsAndEpisodesByMode)
{
    // Seasons 2 and 1 with episodes 1 to 3, added in a shuffled order.
    const QList<DownloadTaskModel> tasks { sortTask("a", 2, 2, Status::completed, 0),
        sortTask("a", 2, 1, Status::completed, 1), sortTask("a", 1, 3, Status::completed, 2),
        sortTask("a", 1, 1, Status::completed, 3), sortTask("a", 2, 3, Status::completed, 4),
        sortTask("a", 1, 2, Status::completed, 5) };
    struct Case
    {
        Mode mode;
        QStringList layout;
    };
    // The tasks sit at minutes 0 to 5. Season 2 leads in added order because it owns minute 0;
    // season 1 leads in latest added because its episode 2 owns minute 5. Inside a season the same
    // minutes decide. By name, which has no meaning of its own here, gives the ascending order.
    const Case cases[] = {
        { Mode::addedOrder, { "2:2", "2:1", "2:3", "1:3", "1:1", "1:2" } },
        { Mode::seasonEpisodeAsc, { "1:1", "1:2", "1:3", "2:1", "2:2", "2:3" } },
        // Seasons stay ascending; only the episodes turn round.
        { Mode::seasonEpisodeDesc, { "1:3", "1:2", "1:1", "2:3", "2:2", "2:1" } },
        { Mode::latestAdded, { "1:2", "1:1", "1:3", "2:3", "2:1", "2:2" } },
        { Mode::byName, { "1:1", "1:2", "1:3", "2:1", "2:2", "2:3" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(layout(groupAndSortBySeason(c.mode, tasks)), c.layout) << int(c.mode);
}

TEST(DownloadSeasonOrder, StatusPutsUnfinishedFirstThenEpisodeNumber)
{
    const QList<DownloadTaskModel> tasks { sortTask("a", 1, 1, Status::completed, 0),
        sortTask("a", 1, 5, Status::failed, 1), sortTask("a", 1, 3, Status::completed, 2),
        sortTask("a", 1, 2, Status::completed, 3), sortTask("a", 1, 4, Status::downloading, 4),
        sortTask("a", 1, 6, Status::pending, 5), sortTask("a", 1, 7, Status::paused, 6) };
    // The order is downloading, pending, paused, failed, then completed. The completed episodes
    // come out as 1, 2, 3 although 3 was added before 2, so the number breaks the tie and not the
    // creation time.
    EXPECT_EQ(layout(groupAndSortBySeason(Mode::status, tasks)),
        QStringList({ "1:4", "1:6", "1:7", "1:5", "1:1", "1:2", "1:3" }));
}

TEST(DownloadSortLabels, BothLanguages)
{
    // The second argument picks the language: true gives Persian, false English.
    EXPECT_EQ(downloadListSortLabel(Mode::seasonEpisodeAsc, false),
        QStringLiteral("Season & episode (1 → last)"));
    EXPECT_EQ(downloadListSortLabel(Mode::seasonEpisodeDesc, true),
        QStringLiteral("فصل و قسمت (آخر ← ۱)"));
    EXPECT_EQ(downloadListSortLabel(Mode::byName, false), QStringLiteral("By name"));
    EXPECT_EQ(downloadListSortLabel(Mode::latestAdded, true), QStringLiteral("تازه‌ترین افزوده‌شده"));
}
