// Start-up use of the store: initHive, openBoxes with its retries, accessors and readers.
#include "core/db/box_frame.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "core/db/settings_readers.h"
#include "core/model/user_response_model.h"
#include "support/wait.h"
#include "test_records.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;
using zuvo::test::wait;
using namespace std::chrono_literals;

namespace {

// Runs the start-up sequence against a temporary folder. The store begins without a folder;
// initHive takes one from the environment variable set here, and openBoxes then opens the whole
// table of boxes in it. The folder is declared before the store, so that the store is destroyed
// first.
class OpenBoxesTest : public ::testing::Test
{
protected:
    // The variable has to be set before initHive runs, because that is where the store gets its
    // folder.
    void SetUp() override { qputenv("ZUVO_APP_SUPPORT_DIR", dir.path().toUtf8()); }
    // The environment belongs to the whole process, so a variable left behind would point later
    // tests at a folder that is gone.
    void TearDown() override { qunsetenv("ZUVO_APP_SUPPORT_DIR"); }

    // The order matters: openBoxes needs the folder that initHive gives the store. Each wait runs
    // one task to its end and passes on its exception, which is how tests see a failed start.
    void start(OpenBoxOptions options = fast())
    {
        wait(initHive(&store));
        wait(openBoxes(&store, options));
    }
    // Shortens the unit of the growing delays between attempts. Six failures wait 21 units, so
    // about 21 ms here. It is static because a default argument cannot call a member function that
    // needs an object.
    static OpenBoxOptions fast()
    {
        OpenBoxOptions options;
        options.retryDelayUnit = 1ms;
        return options;
    }
    QString path(const QString &file) const { return dir.path() + "/" + file; }

    QTemporaryDir dir;
    BoxStore store;
};

} // namespace

TEST_F(OpenBoxesTest, FirstStartCreatesTheBoxFiles)
{
    // The capture has to begin before the start, since the folder is printed as the very first
    // lines.
    CapturedMessages messages;
    start();
    const QStringList lines = messages.lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 3),
        (QStringList {
            "=========path db=============", dir.path(), "=========path db=============" }));
    EXPECT_EQ(store.folder(), dir.path());

    QStringList expected;
    for (const HiveBoxEntry &entry : HiveBoxes::all())
        expected << QString::fromLatin1(entry.name).toLower() + ".box";
    // Pins the size of the table. The expected names come from the table itself, so without this
    // number a lost entry would go unnoticed.
    ASSERT_EQ(expected.size(), 27);
    QStringList files = QDir(dir.path()).entryList({ "*.box" }, QDir::Files);
    files.sort();
    // Both lists are sorted because the table has its own order, unrelated to the order in which a
    // folder is listed.
    expected.sort();
    EXPECT_EQ(files, expected);
    // This name is written out because its spelling is part of the stored data. Changing it in the
    // table would make the program open a new, empty file and leave the user's entries in the old
    // one.
    EXPECT_TRUE(QFile::exists(path("taskdownloadmangerkey.box")));
    // Each open box holds its own lock file, so there are as many as there are boxes.
    EXPECT_EQ(QDir(dir.path()).entryList({ "*.lock" }, QDir::Files).size(), 27);

    // The boxes are typed as the table says.
    EXPECT_EQ(HiveBoxes::language(&store).valueType(), QMetaType::fromType<QString>());
    EXPECT_EQ(HiveBoxes::themeMode(&store).valueType(), QMetaType::fromType<bool>());
    EXPECT_EQ(HiveBoxes::birthdayGreetingYear(&store).valueType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(store.box("playerBrightnessKey").valueType(), QMetaType::fromType<double>());
    EXPECT_EQ(
        HiveBoxes::downloadWatchProgressSeeded(&store).valueType(), QMetaType::fromType<bool>());
    EXPECT_EQ(HiveBoxes::watchProgressOutbox(&store).valueType(), QMetaType::fromType<QString>());
    // Record boxes take their adapter's type once it is registered.
    EXPECT_EQ(HiveBoxes::userInformation(&store).valueType(), QMetaType::fromType<UserModel>());
}

// Accessors only look a box up. Asking too early or after a close is an error, and it does not
// open the box behind the caller's back.
TEST_F(OpenBoxesTest, AccessorsFailForBoxesThatAreNotOpen)
{
    EXPECT_EQ(errorOf([&] { HiveBoxes::premiumStatus(&store); }),
        "Box not found: \"premiumstatuskey\" is not open.");
    start();
    store.closeBox("premiumStatusKey");
    EXPECT_FALSE(errorOf([&] { HiveBoxes::premiumStatus(&store); }).isEmpty());
    EXPECT_NO_THROW(HiveBoxes::downloadMethodMode(&store));
}

// The adapter is registered before both runs, so neither may fail on adapters it finds in place or
// drop one that it did not add itself.
TEST_F(OpenBoxesTest, ASecondRunKeepsRegisteredAdapters)
{
    store.registerAdapter(std::make_shared<PointAdapter>(5));
    EXPECT_NO_THROW(wait(initHive(&store)));
    EXPECT_NO_THROW(wait(initHive(&store)));
    EXPECT_TRUE(store.isAdapterRegistered(5));
}

// Calling openBoxes again over boxes that are already open must work, and the stored language has
// to be there afterwards.
TEST_F(OpenBoxesTest, OpenBoxesClosesAndReopensEverything)
{
    start();
    HiveBoxes::language(&store).put(0, QString("en"));
    Box *before = &HiveBoxes::language(&store);
    Q_UNUSED(before);
    wait(openBoxes(&store, fast()));
    EXPECT_EQ(HiveBoxes::language(&store).get(0), QVariant("en"));
}

TEST_F(OpenBoxesTest, AnOpenBoxIsReturnedWithoutTouchingTheDisk)
{
    store.init(dir.path());
    Box *box
        = wait(_openBoxWithRetry(&store, "languageKey", QMetaType::fromType<QString>()));
    // Removing the file under the open box makes disk access visible: a second real open would
    // create it again.
    QFile::remove(path("languagekey.box"));
    int attempts = 0;
    OpenBoxOptions options = fast();
    options.beforeAttempt = [&](const QString &, int) { ++attempts; };
    // The name differs in case from the first call, and the very same object must come back. The
    // hook counts real attempts, so zero means that the retry loop was not entered.
    EXPECT_EQ(wait(_openBoxWithRetry(
                  &store, "LanguageKey", QMetaType::fromType<QString>(), false, options)),
        box);
    EXPECT_EQ(attempts, 0);
    EXPECT_FALSE(QFile::exists(path("languagekey.box")));
}

// The user box is the one whose content may be given up so that the start can go on. After six
// failed opens its file is replaced with an empty one.
TEST_F(OpenBoxesTest, TheUserBoxIsRecreatedAfterSixFailures)
{
    // A frame whose value no adapter can read: every open of the user box fails.
    writeFile(path("userinformationkey.box"), rawFrame(QByteArray::fromHex("0000000000 2b")));
    // A readable box beside the damaged one, used at the end to show that recreating the user box
    // leaves other data alone.
    writeFile(path("premiumstatuskey.box"), BoxFrame::encode(0, true, nullptr));

    int userAttempts = 0;
    OpenBoxOptions options = fast();
    options.beforeAttempt = [&](const QString &name, int) {
        // The hook receives the name as the table spells it, not in the lower case used for files,
        // so the comparison needs the mixed-case form.
        if (name == "userInformationKey")
            ++userAttempts;
    };
    CapturedMessages messages;
    start(options);
    // The open that follows the recreation is not announced through the hook, so the count stays
    // at the six failed attempts.
    EXPECT_EQ(userAttempts, 6);
    EXPECT_TRUE(messages.contains("Recreating box"));
    EXPECT_TRUE(HiveBoxes::userInformation(&store).isEmpty());
    EXPECT_EQ(QFileInfo(path("userinformationkey.box")).size(), 0);
    EXPECT_TRUE(SettingsReaders::premiumStatus(&store));
}

// Boxes other than the user's are not recreated, since that would throw away their content. The
// start fails instead, with the error of the last attempt.
TEST_F(OpenBoxesTest, AnyOtherBoxFailsAfterSixAttemptsWithTheLastError)
{
    writeFile(path("thememodekey.lock"), "{\"isolated\":false}"); // left by an ended process
    QList<bool> lockPresent;
    OpenBoxOptions options;
    options.retryDelayUnit = 4ms;
    options.beforeAttempt = [&](const QString &name, int attempt) {
        if (name != "themeModeKey")
            return;
        lockPresent << QFile::exists(path("thememodekey.lock"));
        // An exception thrown by the hook counts as a failed attempt. Numbering the messages shows
        // which of the six errors finally reaches the caller.
        throw BoxError(QStringLiteral("failure %1").arg(attempt));
    };
    wait(initHive(&store));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(errorOf([&] { wait(openBoxes(&store, options)); }), "failure 6");
    // The delay grows by one unit with each failure, the sixth included: 1 + 2 + 3 + 4 + 5 + 6 =
    // 21 units of 4 ms, so at least 84 ms.
    EXPECT_GE(timer.elapsed(), 21 * 4); // 1 + 2 + ... + 6 units of waiting
    // The leftover lock file is there at the first attempt and gone from the second on: a failure
    // clears a lock file that nobody holds.
    EXPECT_EQ(lockPresent, (QList<bool> { true, false, false, false, false, false }));
    EXPECT_TRUE(store.isBoxOpen("languageKey"));
    EXPECT_FALSE(store.isBoxOpen("themeModeKey"));
    // Boxes are opened one after another in table order. The language box comes before the failing
    // one and stays open, while the premium box comes after it and is not reached.
    EXPECT_FALSE(store.isBoxOpen("premiumStatusKey"));
}

// Clearing a lock file after a failure is right only if its owner is gone. Here another store
// holds the lock, so the file must survive all retries and the start has to fail.
TEST_F(OpenBoxesTest, ALockHeldByARunningOpenerIsNeverCleared)
{
    BoxStore running(dir.path());
    running.openBox("languageKey", QMetaType::fromType<QString>()).put(0, QString("en"));
    CapturedMessages messages;
    EXPECT_TRUE(errorOf([&] { start(); }).startsWith("The box is already open in another process"));
    EXPECT_TRUE(messages.contains("Keeping the lock file"));
    EXPECT_TRUE(QFile::exists(path("languagekey.lock")));
    EXPECT_EQ(running.box("languageKey").get(0), QVariant("en"));
    running.closeAll();
    // Once the holder has closed its boxes the same store starts normally, so the failed start
    // left nothing in the way.
    EXPECT_NO_THROW(start());
}

// Checks how stored settings become usable values. Each case fills the boxes, calls one reader and
// compares the result; missing or unusable content must lead to a default or to no value, not to
// an error.
TEST_F(OpenBoxesTest, Readers)
{
    start();
    struct Case
    {
        const char *name;
        // Pairs of box name and value; each value is stored under key 0 of its box. An empty list
        // tests the default.
        QList<std::pair<const char *, QVariant>> stored;
        // A function and not a value, because the table is built before anything is stored for the
        // case.
        std::function<QVariant()> read;
        QVariant expected;
    };
    using namespace SettingsReaders;
    // Turns an optional into a QVariant, with an invalid QVariant for "no value", so that all
    // readers fit one result type.
    auto opt = [](const auto &v) { return v ? QVariant(*v) : QVariant(); };
    BoxStore *s = &store;
    // Text is trimmed, and unknown choices give the default. Numbers are limited: 40 parts become
    // 16 and 0 counts as unset, while 9 active downloads become 5 and -3 becomes 1. A connection
    // count is stored as text, and "3", not being an offered choice, gives 16. The two list sorts
    // fall back to a shared older key when their own is empty; an episode sort of "byName" is
    // refused and gives the default, even though the shared key holds a valid "status".
    const QList<Case> cases {
        { "language default", {}, [=] { return QVariant(language(s)); }, "fa" },
        { "language en", { { "languageKey", "en" } }, [=] { return QVariant(language(s)); }, "en" },
        { "language unknown", { { "languageKey", "de" } }, [=] { return QVariant(language(s)); },
            "fa" },
        { "theme default", {}, [=] { return QVariant(themeModeDark(s)); }, true },
        { "premium default", {}, [=] { return QVariant(premiumStatus(s)); }, false },
        { "premium set", { { "premiumStatusKey", true } },
            [=] { return QVariant(premiumStatus(s)); }, true },
        { "enhance default", {}, [=] { return QVariant(playerVideoEnhance(s)); }, false },
        { "quality trimmed", { { "playerLastQualityKey", " 720p " } },
            [=] { return opt(playerLastQuality(s)); }, "720p" },
        { "server empty", { { "playerLastServerKey", "  " } },
            [=] { return opt(playerLastServer(s)); }, QVariant() },
        { "server trimmed", { { "playerLastServerKey", " s1 " } },
            [=] { return opt(playerLastServer(s)); }, "s1" },
        { "playback default", {}, [=] { return QVariant(downloadedPlaybackMode(s)); },
            "askEveryTime" },
        { "playback offline", { { "downloadedPlaybackModeKey", "offline" } },
            [=] { return QVariant(downloadedPlaybackMode(s)); }, "offline" },
        { "playback trimmed", { { "downloadedPlaybackModeKey", " online " } },
            [=] { return QVariant(downloadedPlaybackMode(s)); }, "online" },
        { "method trimmed", { { "downloadMethodModeKey", " external " } },
            [=] { return QVariant(downloadMethodMode(s)); }, "external" },
        { "playback other", { { "downloadedPlaybackModeKey", "1" } },
            [=] { return QVariant(downloadedPlaybackMode(s)); }, "askEveryTime" },
        { "parts absent", {}, [=] { return opt(downloadParallelParts(s)); }, QVariant() },
        { "parts zero", { { "downloadParallelPartsKey", qint64(0) } },
            [=] { return opt(downloadParallelParts(s)); }, QVariant() },
        { "parts capped", { { "downloadParallelPartsKey", qint64(40) } },
            [=] { return opt(downloadParallelParts(s)); }, 16 },
        { "parts used", { { "downloadParallelPartsKey", qint64(3) } },
            [=] { return opt(downloadParallelParts(s)); }, 3 },
        { "max active default", {}, [=] { return QVariant(downloadMaxActive(s)); }, 2 },
        { "max active high", { { "downloadMaxActiveKey", qint64(9) } },
            [=] { return QVariant(downloadMaxActive(s)); }, 5 },
        { "max active low", { { "downloadMaxActiveKey", qint64(-3) } },
            [=] { return QVariant(downloadMaxActive(s)); }, 1 },
        { "connections default", {}, [=] { return QVariant(downloadMaxConnections(s)); }, 16 },
        { "connections 8", { { "downloadMaxConnectionsKey", "8" } },
            [=] { return QVariant(downloadMaxConnections(s)); }, 8 },
        { "connections 3", { { "downloadMaxConnectionsKey", "3" } },
            [=] { return QVariant(downloadMaxConnections(s)); }, 16 },
        { "notification default", {}, [=] { return QVariant(downloadNotificationId(s)); },
            qint64(4200) },
        { "notification stored", { { "downloadNotificationIdKey", qint64(4321) } },
            [=] { return QVariant(downloadNotificationId(s)); }, qint64(4321) },
        { "anime sort default", {}, [=] { return QVariant(downloadAnimeListSort(s)); },
            "addedOrder" },
        { "anime sort byName", { { "downloadAnimeListSortKey", "byName" } },
            [=] { return QVariant(downloadAnimeListSort(s)); }, "byName" },
        { "anime sort fallback", { { "downloadListSortKey", "status" } },
            [=] { return QVariant(downloadAnimeListSort(s)); }, "status" },
        { "episode sort byName",
            { { "downloadEpisodeListSortKey", "byName" }, { "downloadListSortKey", "status" } },
            [=] { return QVariant(downloadEpisodeListSort(s)); }, "seasonEpisodeAsc" },
        { "episode sort fallback", { { "downloadListSortKey", "latestAdded" } },
            [=] { return QVariant(downloadEpisodeListSort(s)); }, "latestAdded" },
        { "episode sort fallback not allowed", { { "downloadListSortKey", "byName" } },
            [=] { return QVariant(downloadEpisodeListSort(s)); }, "seasonEpisodeAsc" },
        { "episode sort own",
            { { "downloadEpisodeListSortKey", "seasonEpisodeDesc" },
                { "downloadListSortKey", "status" } },
            [=] { return QVariant(downloadEpisodeListSort(s)); }, "seasonEpisodeDesc" },
        { "last server", { { "downloadLastServerKey", " m2\n" } },
            [=] { return opt(downloadLastServer(s)); }, "m2" },
        { "method default", {}, [=] { return QVariant(downloadMethodMode(s)); }, "askEveryTime" },
        { "method external", { { "downloadMethodModeKey", "external" } },
            [=] { return QVariant(downloadMethodMode(s)); }, "external" },
        { "update version", { { "dismissedFlexibleUpdateVersionKey", "1.2.0" } },
            [=] { return opt(dismissedFlexibleUpdateVersion(s)); }, "1.2.0" },
        { "greeting year", { { "birthdayGreetingYearKey", qint64(2026) } },
            [=] { return opt(birthdayGreetingYear(s)); }, qint64(2026) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so each box is emptied first. Otherwise a value from an
        // earlier case would hide the default being tested.
        for (const HiveBoxEntry &entry : HiveBoxes::all())
            store.box(entry.name).clear();
        for (const auto &[box, value] : c.stored)
            store.box(box).put(0, value);
        const QVariant got = c.read();
        EXPECT_EQ(got, c.expected) << got.toString().toStdString();
    }

    EXPECT_EQ(nextDownloadNotificationId(4200), 4201);
    EXPECT_EQ(nextDownloadNotificationId(2147483645), 2147483646);
    // The ids stay below 2147483647, the largest signed 32-bit number, and start again at 4200
    // instead of overflowing.
    EXPECT_EQ(nextDownloadNotificationId(2147483646), 4200);

    // Unreadable: the box is not open. The default comes back and the failure is printed.
    store.closeAll();
    CapturedMessages messages;
    // Readers catch the error for a box that is not open, unlike the accessors, so a caller can
    // rely on getting a usable setting.
    EXPECT_EQ(SettingsReaders::language(&store), "fa");
    EXPECT_EQ(SettingsReaders::downloadMaxActive(&store), 2);
    EXPECT_TRUE(messages.contains("languageKey"));
}
