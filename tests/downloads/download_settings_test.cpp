/*
 * Checks how the download settings turn raw stored values into usable ones and what their setters
 * put back. The tests write straight into the boxes, or close them, and then look at what the
 * getters, the setters and the log make of it. A setting's value sits in its box under key 0. The
 * table tests empty the boxes before each row, so rows don't depend on their order.
 */
#include "core/db/hive_boxes.h"
#include "core_di/di_fixture.h"
#include "share/download_manager/download_settings.h"

using namespace zuvo;
using zuvo::test::wait;

namespace {

class DownloadSettingsTest : public test::BoxesFixture
{
protected:
    // Each case starts from empty boxes.
    static void clear()
    {
        // A box missing from this list would carry its value from one row into the next, so a test
        // on another box has to add it here.
        for (Box *box : { &HiveBoxes::downloadMaxActive(), &HiveBoxes::downloadMaxConnections(),
                 &HiveBoxes::downloadNotificationId(), &HiveBoxes::downloadListSort(),
                 &HiveBoxes::downloadAnimeListSort(), &HiveBoxes::downloadEpisodeListSort(),
                 &HiveBoxes::downloadMethodMode() })
            box->deleteAll(box->keys());
    }

    // An invalid QVariant, written {} in the tables, leaves the box empty. An empty string is
    // valid and gets stored, so rows can tell "absent" from "empty".
    static void store(Box &box, const QVariant &value)
    {
        if (value.isValid())
            box.put(BoxKey(0u), value);
    }

    // One object serves a whole test while the boxes change beneath it, so the getters must read
    // the box on each call.
    DownloadSettings settings;
};

TEST_F(DownloadSettingsTest, NumbersFollowTheirReadRules)
{
    struct Case
    {
        const char *name;
        Box &box;
        QVariant stored;
        int (DownloadSettings::*read)() const;
        int expected;
    };
    // The maximum is held between 1 and 5, with 2 when nothing is stored. Connections are stored
    // as text: "04" parses to 4, but "10" reads as 16 although it is a number, the same fallback
    // as for "eight" or an empty box.
    const Case cases[] = {
        { "no maximum", HiveBoxes::downloadMaxActive(), {}, &DownloadSettings::maxActive, 2 },
        { "maximum 0", HiveBoxes::downloadMaxActive(), qint64(0), &DownloadSettings::maxActive, 1 },
        { "maximum 9", HiveBoxes::downloadMaxActive(), qint64(9), &DownloadSettings::maxActive, 5 },
        { "connections 12", HiveBoxes::downloadMaxConnections(), "12",
            &DownloadSettings::connections, 12 },
        { "connections 10", HiveBoxes::downloadMaxConnections(), "10",
            &DownloadSettings::connections, 16 },
        { "connections 04", HiveBoxes::downloadMaxConnections(), "04",
            &DownloadSettings::connections, 4 },
        { "connections no number", HiveBoxes::downloadMaxConnections(), "eight",
            &DownloadSettings::connections, 16 },
        { "connections absent", HiveBoxes::downloadMaxConnections(), {},
            &DownloadSettings::connections, 16 },
    };
    for (const Case &c : cases) {
        clear();
        store(c.box, c.stored);
        EXPECT_EQ((settings.*c.read)(), c.expected) << c.name;
    }
}

TEST_F(DownloadSettingsTest, SortsAreExactNamesWithTheSharedBoxOnlyForAnEmptyOwnBox)
{
    using M = DownloadListSortMode;
    struct Case
    {
        const char *name;
        QVariant own;
        QVariant legacy;
        M anime;
        M episode;
    };
    // Both own boxes get the same text, yet seasonEpisodeDesc counts only for episodes; the anime
    // list falls back to addedOrder.
    const Case cases[] = {
        { "status", "status", {}, M::status, M::status },
        { "episode order", "seasonEpisodeDesc", {}, M::addedOrder, M::seasonEpisodeDesc },
        { "legacy byName", {}, "byName", M::byName, M::seasonEpisodeAsc },
        { "empty own, legacy latestAdded", "", "latestAdded", M::latestAdded, M::latestAdded },
        { "nothing anywhere", {}, {}, M::addedOrder, M::seasonEpisodeAsc },
        { "unknown own ignores legacy", "byname", "status", M::addedOrder, M::seasonEpisodeAsc },
        { "blanks are part of the name", " status", {}, M::addedOrder, M::seasonEpisodeAsc },
    };
    for (const Case &c : cases) {
        clear();
        store(HiveBoxes::downloadAnimeListSort(), c.own);
        store(HiveBoxes::downloadEpisodeListSort(), c.own);
        store(HiveBoxes::downloadListSort(), c.legacy);
        EXPECT_EQ(settings.animeListSort(), c.anime) << c.name;
        EXPECT_EQ(settings.episodeListSort(), c.episode) << c.name;
    }

    clear();
    HiveBoxes::downloadListSort().put(BoxKey(0u), QStringLiteral("status"));
    wait(settings.setEpisodeListSort(M::seasonEpisodeDesc));
    wait(settings.setAnimeListSort(M::byName));
    EXPECT_EQ(
        HiveBoxes::downloadEpisodeListSort().get(BoxKey(0u)), QStringLiteral("seasonEpisodeDesc"));
    EXPECT_EQ(HiveBoxes::downloadAnimeListSort().get(BoxKey(0u)), QStringLiteral("byName"));
    EXPECT_EQ(HiveBoxes::downloadListSort().get(BoxKey(0u)), QStringLiteral("status"))
        << "the shared box is never written";
}

TEST_F(DownloadSettingsTest, NotificationIdsCountUpAndWrap)
{
    clear();
    EXPECT_EQ(wait(settings.allocateNotificationId()), 4200);
    EXPECT_EQ(HiveBoxes::downloadNotificationId().get(BoxKey(0u)), qint64(4201));
    // The box holds the next id to hand out. 2147483646 is still given out, but its successor
    // would be the largest 32-bit int, so the count returns to 4200 instead.
    HiveBoxes::downloadNotificationId().put(BoxKey(0u), qint64(2147483646));
    EXPECT_EQ(wait(settings.allocateNotificationId()), 2147483646);
    EXPECT_EQ(HiveBoxes::downloadNotificationId().get(BoxKey(0u)), qint64(4200));
}

TEST_F(DownloadSettingsTest, DownloadMethodIsTrimmedAndExact)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        DownloadMethodMode expected;
    };
    // Blanks around the name are dropped here, unlike in the sort names, but case still matters.
    const Case cases[] = {
        { "blanks around", " internal ", DownloadMethodMode::internal },
        { "capital", "Internal", DownloadMethodMode::askEveryTime },
        { "absent", {}, DownloadMethodMode::askEveryTime },
    };
    DownloadMethodSettings method;
    for (const Case &c : cases) {
        clear();
        store(HiveBoxes::downloadMethodMode(), c.stored);
        EXPECT_EQ(method.mode(), c.expected) << c.name;
    }
}

TEST_F(DownloadSettingsTest, AFailedWriteReachesTheCallerOfTheDownloadSettings)
{
    // Writing to a closed box fails, which gives the setters below a real error to pass on.
    for (const char *name :
        { HiveBoxNames::downloadAnimeListSortKey, HiveBoxNames::downloadEpisodeListSortKey,
            HiveBoxNames::downloadNotificationIdKey, HiveBoxNames::downloadMethodModeKey })
        BoxStore::instance().closeBox(QString::fromLatin1(name));
    EXPECT_ANY_THROW(wait(settings.setAnimeListSort(DownloadListSortMode::status)));
    EXPECT_ANY_THROW(wait(settings.setEpisodeListSort(DownloadListSortMode::status)));
    EXPECT_ANY_THROW(wait(settings.allocateNotificationId()));

    DownloadMethodSettings method;
    // This setter keeps the failure from its caller, so the log line is the one trace of it.
    EXPECT_NO_THROW(method.setMode(DownloadMethodMode::internal));
    EXPECT_EQ(linesContaining("Save download method mode failed: "), 1);
}

} // namespace
