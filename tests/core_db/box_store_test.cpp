// Box files on disk: writing, reopening, damage, compaction, locks and notifications.
#include "core/db/box_file_lock.h"
#include "core/db/box_frame.h"
#include "core/db/box_store.h"
#include "core/db/crc32.h"
#include "support/obey_file_permissions.h"
#include "test_records.h"

#include <QtEndian>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// Gives each test a fresh folder with its own store over it. Most tests write through a box, close
// it and open it again, because only a new open has to rebuild the entries from the file; others
// write crafted bytes first and look at what the open makes of them. The folder is declared before
// the store: the store is built from its path, and members are destroyed in reverse order, so the
// store goes away while its folder still exists.
class BoxStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    BoxStore store { dir.path() };
    // Builds the path by hand, so the name must be given in lower case, as the store writes it.
    // Adding "c" to the result gives the name of the compaction file.
    QString dataPath(const QString &name) const { return dir.path() + "/" + name + ".box"; }
};

} // namespace

// Integer 1, text "1" and real 1.0 are easy to merge by accident, so the test stores them side by
// side as map keys and as set items, then reads them back from the file.
TEST_F(BoxStoreTest, MapKeysAndSetItemsOfDifferentKindsStayApartAfterAReopen)
{
    const BoxMap map { { qint64(1), QString("int") }, { QString("1"), QString("text") } };
    const BoxSet set { { qint64(1), QString("1"), 1.0 } };
    // Same kind and value is one item, also inside a list: only the first is kept.
    const BoxSet nested { { QVariantList { qint64(1) }, QVariantList { 1.0 },
        QVariantList { qint64(1) } } };
    Box &box = store.openBox("kinds");
    box.put("map", QVariant::fromValue(map));
    box.put("set", QVariant::fromValue(set));
    box.put("nested", QVariant::fromValue(nested));
    // Closing drops the box from the store, so the next open has to decode the file instead of
    // returning the values still in memory.
    store.closeBox("kinds");

    Box &again = store.openBox("kinds");
    EXPECT_EQ(again.get("map").value<BoxMap>(), map);
    const QVariantList items = again.get("set").value<BoxSet>().items;
    ASSERT_EQ(items.size(), 3);
    // The kinds are checked one by one because QVariant compares numbers by value: an integer 1
    // and a real 1.0 are equal to it, so comparing the items alone would not notice a changed
    // type.
    EXPECT_EQ(items[0].metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(items[1].metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(items[2].metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(again.get("nested").value<BoxSet>().items.size(), 2);
}

// Follows one box from its first frame to a reopen. The name is given in three spellings of upper
// and lower case, and all of them must lead to the one lower-case file.
TEST_F(BoxStoreTest, WritesFramesAndReadsThemBack)
{
    Box &box = store.openBox("Settings");
    EXPECT_EQ(box.name(), "settings");
    EXPECT_TRUE(QFile::exists(dataPath("settings")));
    EXPECT_TRUE(box.isEmpty());

    box.put(0, QString("fa"));
    // The bytes are spelled out rather than built with BoxFrame. If the writer and the reader
    // changed together, a round trip would still pass, while files already on disk could no longer
    // be read.
    EXPECT_EQ(readFile(dataPath("settings")).toHex(), "14000000000000000004020000006661bb21386e");
    box.put("b", 2);
    box.put("a", 1);
    box.put(7, QVariantList { QString("x"), 1.5 });
    box.deleteKey("b");
    box.deleteKey("absent"); // writes nothing
    const QByteArray onDisk = readFile(dataPath("settings"));
    // Deleting is an append too: the file ends with a deletion frame and the older frame of "b"
    // stays where it was. Since these are the last bytes, this also proves that deleting the
    // absent key added nothing after them.
    EXPECT_EQ(onDisk.right(11).toHex(), BoxFrame::encodeDeletion("b").toHex());

    store.closeBox("SETTINGS");
    EXPECT_FALSE(store.isBoxOpen("settings"));
    Box &again = store.openBox("settings");
    // Opening an undamaged file must leave it byte for byte as it was, even though it holds an
    // obsolete frame.
    EXPECT_EQ(readFile(dataPath("settings")), onDisk);
    // Integer keys first, ascending; then text keys.
    EXPECT_EQ(again.keys(), (QList<BoxKey> { 0, 7, "a" }));
    EXPECT_EQ(again.get(0), QVariant(QString("fa")));
    // The value was put as a plain int and comes back as a 64-bit integer.
    EXPECT_EQ(again.get("a"), QVariant(qint64(1)));
    // A deleted key behaves like one that was never stored, so the caller's default is returned.
    EXPECT_EQ(again.get("b", "none"), QVariant("none"));
    EXPECT_EQ(again.get<QString>(0), "fa");
    EXPECT_EQ(again.values().size(), 3);
    // Five frames were written for three live entries, yet the count is 1: the put and the
    // deletion of "b" together add one obsolete frame, not two.
    EXPECT_EQ(again.obsoleteFrameCount(), 1);
}

// Frames are replayed in file order and the last one for a key decides. Here the file holds true,
// a deletion and false for key 0, so a reader that applied deletions after all the puts would lose
// the entry.
TEST_F(BoxStoreTest, DeletionThenPutKeepsThePut)
{
    {
        Box &box = store.openBox("s");
        box.put(0, true);
        box.deleteKey(0);
        box.put(0, false);
    }
    store.closeAll();
    EXPECT_EQ(store.openBox("s").get(0), QVariant(false));
}

// Simulates a write that stopped partway by cutting a three-frame file at each possible length.
// Whatever the cut, the open must keep the whole frames before it, shorten the file to their end
// and stay usable for new writes.
TEST_F(BoxStoreTest, RecoversFromACutAtEveryOffset)
{
    QList<qint64> frameEnds;
    {
        Box &box = store.openBox("src");
        box.put(0, QString("zero"));
        // The size is read while the box is still open, so this relies on each put having reached
        // the file before it returns.
        frameEnds << QFileInfo(dataPath("src")).size();
        box.put("one", qint64(1));
        frameEnds << QFileInfo(dataPath("src")).size();
        // Overwrites key 0, so the value expected below depends on how many whole frames survive,
        // not only on whether the key is there.
        box.put(0, QStringList { "a", "b" });
        frameEnds << QFileInfo(dataPath("src")).size();
        store.closeAll();
    }
    const QByteArray full = readFile(dataPath("src"));
    for (int cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Each cut gets its own folder, store and message log, so nothing recovered or reported
        // for one length can influence the next.
        QTemporaryDir d;
        writeFile(d.path() + "/b.box", full.left(cut));
        BoxStore s(d.path());
        CapturedMessages messages;
        Box &box = s.openBox("b");
        // Counts the frames that end at or before the cut. A cut exactly on the first frame end
        // gives 1, and one byte less gives 0.
        const int whole = int(std::count_if(
            frameEnds.begin(), frameEnds.end(), [&](qint64 end) { return end <= cut; }));
        const qint64 kept = whole ? frameEnds[whole - 1] : 0;
        EXPECT_EQ(QFileInfo(d.path() + "/b.box").size(), kept);
        // A cut on a frame boundary, or an empty file, looks like an ordinary shorter box, so no
        // recovery is reported. One byte past the first frame end, kept is that end and differs
        // from the cut, so the message must appear.
        EXPECT_EQ(messages.contains("Recovering corrupted box."), kept != cut);
        EXPECT_EQ(box.get(0),
            whole == 0      ? QVariant()
                : whole < 3 ? QVariant("zero")
                            : QVariant(QStringList { "a", "b" }));
        EXPECT_EQ(box.containsKey("one"), whole >= 2);
        // The next put appends right after the last whole frame.
        box.put("next", true);
        s.closeAll();
        // Reading the value after another open shows that no torn bytes were left between the last
        // whole frame and the new one; such bytes would end the replay before the new frame.
        EXPECT_EQ(s.openBox("b").get("next"), QVariant(true));
    }
}

// Frames carry a checksum, and replay stops at the first one that does not match. The third frame
// is intact here but is given up as well, because the file is cut where the damage starts.
TEST_F(BoxStoreTest, AChangedByteDropsThatFrameAndAllLaterOnes)
{
    {
        Box &box = store.openBox("b");
        box.put(1, qint64(1));
        box.put(2, qint64(2));
        box.put(3, qint64(3));
    }
    store.closeAll();
    QByteArray bytes = readFile(dataPath("b"));
    // The three puts have the same key and value types, so their frames are equally long and a
    // third of the file is both the size of one frame and the offset of the second.
    const int frame = int(bytes.size() / 3);
    // Offset 6 lies behind the four length bytes, inside the key. The length stays right, so it is
    // the checksum that has to reveal the change.
    bytes[frame + 6] = char(bytes[frame + 6] ^ 0x40);
    writeFile(dataPath("b"), bytes);
    Box &box = store.openBox("b");
    EXPECT_EQ(box.keys(), (QList<BoxKey> { 1 }));
    EXPECT_EQ(QFileInfo(dataPath("b")).size(), frame);
    // Trailing garbage after whole frames is dropped as well.
    store.closeAll();
    writeFile(dataPath("b"), readFile(dataPath("b")) + "garbage");
    EXPECT_EQ(store.openBox("b").length(), 1);
    EXPECT_EQ(QFileInfo(dataPath("b")).size(), frame);
}

// Separates two kinds of bad file. A torn or altered frame is cut away, but a frame that arrives
// whole and cannot be understood may hold real data, so the open fails and leaves the bytes for a
// build that can read them.
TEST_F(BoxStoreTest, UndecodableFramesFailTheOpenWithoutTruncating)
{
    const QByteArray good = BoxFrame::encode(0, true, nullptr);
    struct Case
    {
        const char *name;
        QByteArray frame;
        QString error;
    };
    // Each case gives the key and value bytes of one frame together with the exact error expected.
    // The name tells which part cannot be read.
    const QList<Case> cases {
        { "key kind", rawFrame(QByteArray::fromHex("0200000000 0301")),
            "Unsupported key type. Frame might be corrupted." },
        { "value cut short", rawFrame(QByteArray::fromHex("0001000000 04050000006162")),
            "Not enough bytes available." },
        { "no adapter", rawFrame(QByteArray::fromHex("0001000000 2f")),
            "Cannot read a value of unknown type id 47: no adapter is registered for it." },
        { "invalid text", rawFrame(QByteArray::fromHex("0001000000 0402000000c328")),
            "Invalid UTF-8 text." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A readable frame goes first, so the test also shows that one bad frame fails the whole
        // open instead of giving a box with just the entries before it.
        writeFile(dataPath("bad"), good + c.frame);
        EXPECT_EQ(errorOf([&] { store.openBox("bad"); }), c.error);
        EXPECT_FALSE(store.isBoxOpen("bad"));
        // The full length must remain, the bad frame included.
        EXPECT_EQ(QFileInfo(dataPath("bad")).size(), good.size() + c.frame.size());
        // The failed open released its lock.
        EXPECT_FALSE(BoxFileLock::isHeldElsewhere(dir.path() + "/bad.lock"));
    }
}

// Pins the point where compaction starts. After 61 puts to one key there are 60 obsolete frames
// and nothing happens; the 62nd put makes it 61, and the file shrinks to the single live frame.
TEST_F(BoxStoreTest, CompactsAtThe62ndPut)
{
    Box &box = store.openBox("s");
    // Integers take the same space whatever their value, so the size of one frame is enough to
    // predict the size of the whole file.
    const qint64 frame = BoxFrame::encode(0, qint64(0), nullptr).size();
    for (int i = 1; i <= 61; ++i)
        box.put(0, qint64(i));
    EXPECT_EQ(QFileInfo(dataPath("s")).size(), 61 * frame);
    EXPECT_EQ(box.obsoleteFrameCount(), 60);
    box.put(0, qint64(62));
    EXPECT_EQ(QFileInfo(dataPath("s")).size(), frame);
    EXPECT_EQ(box.obsoleteFrameCount(), 0);
    // The compaction file takes the data file's place, so it must not be left under its own name.
    EXPECT_FALSE(QFile::exists(dataPath("s") + "c"));
    // Writes once more after the compaction. If the box still appended to the old file or at the
    // old offset, this entry would be missing after the reopen.
    box.put(1, QString("after"));
    store.closeAll();
    Box &again = store.openBox("s");
    EXPECT_EQ(again.get(0), QVariant(qint64(62)));
    EXPECT_EQ(again.get(1), QVariant("after"));
}

TEST_F(BoxStoreTest, ManyObsoleteFramesWaitForTheFirstWrite)
{
    // Obsolete frames written by a box with many live entries stay below the ratio; reopened
    // with fewer live entries they cross it, and only a write compacts.
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes += BoxFrame::encode(0, qint64(i), nullptr);
    // The frames are written straight to disk because a box making the same 100 puts would have
    // compacted along the way.
    writeFile(dataPath("s"), bytes);
    Box &box = store.openBox("s");
    EXPECT_EQ(box.obsoleteFrameCount(), 99);
    // An open that only reads must not rewrite the file, however many obsolete frames it finds.
    EXPECT_EQ(QFileInfo(dataPath("s")).size(), bytes.size());
    box.put(1, true);
    EXPECT_EQ(box.obsoleteFrameCount(), 0);
    // What remains is one frame for the last value of key 0, which is 99, and one for the entry
    // just put.
    EXPECT_EQ(QFileInfo(dataPath("s")).size(),
        BoxFrame::encode(0, qint64(99), nullptr).size()
            + BoxFrame::encode(1, true, nullptr).size());
}

// A process can end in the middle of a compaction, so an open has to decide which file to believe.
// The presence of the data file decides it; the two contents differ here so that the value read
// shows which file won.
TEST_F(BoxStoreTest, CompactionLeftoversAtOpen)
{
    const QByteArray current = BoxFrame::encode(0, QString("data"), nullptr);
    const QByteArray compacted = BoxFrame::encode(0, QString("compacted"), nullptr);
    // Beside a data file, a compaction file is an unfinished copy: discarded.
    writeFile(dataPath("a"), current);
    writeFile(dataPath("a") + "c", compacted);
    EXPECT_EQ(store.openBox("a").get(0), QVariant("data"));
    EXPECT_FALSE(QFile::exists(dataPath("a") + "c"));
    // Alone, it is the finished copy whose rename was interrupted: promoted.
    writeFile(dataPath("b") + "c", compacted);
    CapturedMessages messages;
    EXPECT_EQ(store.openBox("b").get(0), QVariant("compacted"));
    EXPECT_TRUE(messages.contains("Restoring compacted file."));
    EXPECT_FALSE(QFile::exists(dataPath("b") + "c"));
    // The file is taken over unchanged, not decoded and written anew.
    EXPECT_EQ(readFile(dataPath("b")), compacted);
}

// Compaction only saves space, and the put that triggers it is already stored by then. A failure
// must therefore be logged and not thrown, or the caller would believe that the value was lost.
TEST_F(BoxStoreTest, AFailedCompactionDoesNotFailTheWrite)
{
    Box &box = store.openBox("s");
    // The values 0 to 60 leave 60 obsolete frames, one short of the limit, so the very next put
    // attempts a compaction.
    for (int i = 0; i < 61; ++i)
        box.put(0, qint64(i));
    // A folder in the way of the compaction file makes the compaction fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("s.boxc"));
    CapturedMessages messages;
    EXPECT_NO_THROW(box.put(0, qint64(100)));
    EXPECT_TRUE(messages.contains("Could not compact box"));
    EXPECT_EQ(box.get(0), QVariant(qint64(100)));
    // The count keeps its 61 instead of being reset, and that is what makes the next put try
    // again.
    EXPECT_EQ(box.obsoleteFrameCount(), 61);
    // The next write tries again.
    ASSERT_TRUE(QDir(dir.path()).rmdir("s.boxc"));
    box.put(0, qint64(101));
    EXPECT_EQ(box.obsoleteFrameCount(), 0);
    store.closeAll();
    EXPECT_EQ(store.openBox("s").get(0), QVariant(qint64(101)));
}

// The lock ties a box to one opener at a time. The test tries a second store in this process and
// then a child process, and finally checks that closing hands the box over.
TEST_F(BoxStoreTest, LockFile)
{
    Box &box = store.openBox("locked");
    Q_UNUSED(box);
    const QString lock = dir.path() + "/locked.lock";
    EXPECT_EQ(readFile(lock), "{\"isolated\":false}");
    EXPECT_TRUE(BoxFileLock::isHeldElsewhere(lock));

    // A second store in this process opens the file again: the lock conflicts.
    BoxStore second(dir.path());
    // Opening a box discards such a file when the data file is beside it. An opener that cleaned
    // up before it held the lock would destroy the compaction another opener is working on.
    writeFile(dataPath("locked") + "c", "in progress");
    EXPECT_EQ(errorOf([&] { second.openBox("LOCKED"); }),
        "The box is already open in another process (lock file " + lock + ").");
    // The failed opener left the holder's files alone.
    EXPECT_EQ(readFile(dataPath("locked") + "c"), "in progress");
    EXPECT_TRUE(QFile::exists(lock));
    // So does another process.
    const pid_t child = fork();
    // The child leaves through _exit, which runs no destructors and no test framework code. A
    // normal return would let it remove the temporary folder that the parent is still using.
    if (child == 0) {
        BoxStore other(dir.path());
        try {
            other.openBox("locked");
        } catch (const BoxError &) {
            // Status 7 means that the box was refused and 0 that it opened, so the parent can tell
            // the outcomes apart without sharing memory.
            _exit(7);
        }
        _exit(0);
    }
    int status = 0;
    // The parent waits before it closes the box, so the child is certain to make its attempt while
    // the lock is held.
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);

    store.closeBox("locked");
    EXPECT_FALSE(QFile::exists(lock));
    // The store that was refused earlier can open the box now, so a failed attempt leaves nothing
    // behind in it that blocks a later one.
    EXPECT_NO_THROW(second.openBox("locked"));
}

// A process that dies cannot remove its lock file. The file alone must therefore not block an
// open; only a lock that somebody holds does.
TEST_F(BoxStoreTest, LeftoverLockFilesDoNotBlock)
{
    writeFile(dir.path() + "/a.lock", "{\"isolated\":false}");
    EXPECT_NO_THROW(store.openBox("a"));
    writeFile(dir.path() + "/b.lock", "{\"isolated\":true}");
    CapturedMessages messages;
    EXPECT_NO_THROW(store.openBox("b"));
    EXPECT_TRUE(messages.contains("isolated"));
    // The new holder replaces the old content with its own, so the warning is not repeated at the
    // next open.
    EXPECT_EQ(readFile(dir.path() + "/b.lock"), "{\"isolated\":false}");
    // The old content is only informative, so text that does not parse must not stop the open.
    writeFile(dir.path() + "/c.lock", "not json");
    EXPECT_NO_THROW(store.openBox("c"));
}

TEST_F(BoxStoreTest, ChangeNotifications)
{
    Box &box = store.openBox("s");
    QSignalSpy spy(&box, &Box::changed);
    box.put(0, QString("fa"));
    box.put(0, QString("en"));
    box.deleteKey(0);
    box.deleteKey(0); // absent: no event
    // Gives one event for each entry, in the order listed. With two puts and one effective
    // deletion before it, that makes five.
    box.putAll({ { 1, true }, { "t", 2 } });
    ASSERT_EQ(spy.size(), 5);
    // Looks into the spy at the time of the call, so after spy.clear() the index starts again at 0
    // with the events of box.clear().
    auto event = [&](int i) { return spy.at(i).at(0).value<BoxEvent>(); };
    EXPECT_EQ(event(1).value, QVariant("en"));
    EXPECT_FALSE(event(1).deleted);
    EXPECT_TRUE(event(2).deleted);
    EXPECT_EQ(event(2).value, QVariant("en")); // the deleted value
    EXPECT_EQ(event(4).key, BoxKey("t"));
    spy.clear();
    // Returns the number of entries removed. Keys 1 and "t" are left at this point, and each gives
    // a deletion event of its own.
    EXPECT_EQ(box.clear(), 2);
    EXPECT_EQ(spy.size(), 2);
    EXPECT_TRUE(event(0).deleted);
    EXPECT_EQ(QFileInfo(dataPath("s")).size(), 0);
}

// A holder that outlived the box's close (a late sign-out) writes into nothing: no crash, no
// change to the file or to the box opened again, and a warning that says so.
TEST_F(BoxStoreTest, WritesThroughAReferenceKeptPastCloseChangeNothingAndAreReported)
{
    // The operation is the word expected in the warning, not the name of the method called: putAll
    // reports itself as a put and deleteAll as a delete.
    const struct
    {
        const char *operation;
        std::function<void(Box &)> write;
    } cases[] = {
        { "clear", [](Box &box) { EXPECT_EQ(box.clear(), 0); } },
        { "put", [](Box &box) { box.put("a", 2); } },
        { "put",
            [](Box &box) {
                box.putAll({ { "a", 2 }, { "b", 3 } });
            } },
        { "delete", [](Box &box) { box.deleteKey("a"); } },
        { "delete", [](Box &box) { box.deleteAll({ "a" }); } },
    };
    for (const auto &c : cases) {
        Box &kept = store.openBox("session");
        kept.put("a", 1);
        const QByteArray onDisk = readFile(dataPath("session"));
        // The store must keep the closed object alive, since callers may still hold the reference
        // used below.
        store.closeBox("session");
        ASSERT_FALSE(kept.isOpen());

        QSignalSpy changes(&kept, &Box::changed);
        CapturedMessages log;
        EXPECT_NO_THROW(c.write(kept)) << c.operation;
        EXPECT_TRUE(log.contains(QStringLiteral("%1 on a closed box").arg(c.operation)))
            << c.operation << ": " << log.lines().join('|').toStdString();
        EXPECT_EQ(changes.size(), 0) << c.operation;
        EXPECT_EQ(readFile(dataPath("session")), onDisk) << c.operation;

        Box &again = store.openBox("session");
        // The reopened box has to be a new object. Were the old one revived, a stale reference
        // would be able to write again.
        EXPECT_NE(&again, &kept);
        EXPECT_EQ(again.get("a"), QVariant(1)) << c.operation;
        // A length of 1 shows that "b" from the putAll case got in neither through memory nor
        // through the file.
        EXPECT_EQ(again.length(), 1) << c.operation;
        store.closeBox("session");
    }
}

// One signal stands for several boxes, so a receiver need not connect to each of them.
TEST_F(BoxStoreTest, ListenableMergesBoxes)
{
    Box &language = store.openBox("languageKey");
    Box &theme = store.openBox("themeModeKey");
    BoxListenable listenable({ &language, &theme });
    language.put(0, QString("en")); // before any receiver: nothing subscribed yet
    QSignalSpy spy(&listenable, &BoxListenable::changed);
    language.put(0, QString("fa"));
    theme.put(0, true);
    theme.clear();
    // The two puts give one signal each, and so does the clear, because the theme box holds a
    // single entry.
    EXPECT_EQ(spy.size(), 3);
    // Closing a box while the listenable lives is safe.
    store.closeBox("themeModeKey");
    language.put(0, QString("en"));
    EXPECT_EQ(spy.size(), 4);
}

// Memory is changed and announced before the append, so a failed append has to be undone in three
// places: the file, the entries, and what listeners were told.
TEST_F(BoxStoreTest, AFailedAppendRestoresFileAndMemory)
{
    Box &box = store.openBox("s");
    box.put("k", QString("old"));
    const QByteArray before = readFile(dataPath("s"));
    QSignalSpy spy(&box, &Box::changed);

    // Let the file grow by only a few bytes, so the append fails with EFBIG.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // The limit applies to the size of the whole file, so the bytes already there are added. Only
    // the soft limit is lowered, because an ordinary process could not raise the hard one again.
    limited.rlim_cur = rlim_t(before.size() + 10);
    setrlimit(RLIMIT_FSIZE, &limited);
    // The exception is caught inside errorOf, so the lines below that restore the limit and the
    // handler are reached. Both settings apply to the whole process and would disturb later tests.
    const QString error = errorOf([&] {
        box.putAll({ { "k", QString(200, 'x') }, { "n", true } });
    });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(error.startsWith("Could not write to the box file")) << error.toStdString();
    // Up to ten bytes of the new frame fit under the limit, so an equal file means that such a
    // partial frame was cut off again.
    EXPECT_EQ(readFile(dataPath("s")), before);
    EXPECT_EQ(box.get("k"), QVariant("old"));
    EXPECT_FALSE(box.containsKey("n"));
    // Listeners saw the change and then the restored values.
    ASSERT_EQ(spy.size(), 4);
    EXPECT_EQ(spy.at(2).at(0).value<BoxEvent>().value, QVariant("old"));
    EXPECT_TRUE(spy.at(3).at(0).value<BoxEvent>().deleted);
    // The box still works.
    box.put("n", false);
    store.closeAll();
    EXPECT_EQ(store.openBox("s").get("n"), QVariant(false));
}

// Keys and values are checked before anything is stored or announced, so a refused call leaves no
// trace in memory, on disk or with listeners.
TEST_F(BoxStoreTest, BadKeysAndValuesChangeNothing)
{
    Box &box = store.openBox("typed", QMetaType::fromType<QString>());
    QSignalSpy spy(&box, &Box::changed);
    EXPECT_FALSE(errorOf([&] {
        // The first entry is valid and the second has a key of 256 characters, which is too long.
        // The valid one must not be stored either: putAll takes all of its entries or none.
        box.putAll({ { "ok", QString("a") }, { QString(256, 'k'), QString("b") } });
    }).isEmpty());
    // The error speaks of qlonglong although an int was passed, because integers are widened to 64
    // bits before the type check.
    EXPECT_EQ(errorOf([&] { box.put(0, 5); }),
        "Cannot put a value of type qlonglong into the box \"typed\" of value type QString.");
    EXPECT_EQ(errorOf([&] { box.put(0, QVariant::fromValue(Point {})); }),
        "Cannot put a value of type zuvo::testing::Point into the box \"typed\" of value "
        "type QString.");
    EXPECT_EQ(spy.size(), 0);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(QFileInfo(dataPath("typed")).size(), 0);
    // A real box takes integers as reals.
    Box &real = store.openBox("real", QMetaType::fromType<double>());
    real.put(0, 3);
    EXPECT_EQ(real.get(0), QVariant(3.0));
}

// An open box is shared by everyone who asks for its name, so a request naming another value type
// has to fail instead of handing out a box its caller would misread.
TEST_F(BoxStoreTest, StoreTableOfOpenBoxes)
{
    Box &box = store.openBox("MixedCase", QMetaType::fromType<bool>());
    EXPECT_EQ(&store.openBox("mixedcase", QMetaType::fromType<bool>()), &box);
    EXPECT_EQ(&store.box("MIXEDCASE", QMetaType::fromType<bool>()), &box);
    // Leaving out the type skips the comparison, which suits callers that know only the name.
    EXPECT_EQ(&store.box("mixedcase"), &box);
    EXPECT_FALSE(
        errorOf([&] { store.box("mixedcase", QMetaType::fromType<QString>()); }).isEmpty());
    EXPECT_FALSE(
        errorOf([&] { store.openBox("mixedcase", QMetaType::fromType<QString>()); }).isEmpty());
    // Looking a box up does not open it; that is left to openBox.
    EXPECT_EQ(errorOf([&] { store.box("other"); }), "Box not found: \"other\" is not open.");
    BoxStore unpointed;
    EXPECT_EQ(errorOf([&] { unpointed.openBox("x"); }),
        "The box store has no folder yet: call init first.");
    // A store pointed at a missing folder creates it; a trailing separator is dropped.
    BoxStore nested(dir.path() + "/a/b/");
    EXPECT_EQ(nested.folder(), dir.path() + "/a/b");
    nested.openBox("x");
    EXPECT_TRUE(QFile::exists(dir.path() + "/a/b/x.box"));
}

// Deletion covers the data file, the compaction file and the lock file, and closes the box first
// if this store has it open.
TEST_F(BoxStoreTest, DeleteFromDisk)
{
    store.openBox("open").put(0, true);
    store.deleteBoxFromDisk("Open");
    EXPECT_FALSE(store.isBoxOpen("open"));
    EXPECT_FALSE(QFile::exists(dataPath("open")));
    EXPECT_FALSE(QFile::exists(dir.path() + "/open.lock"));

    writeFile(dataPath("closed"), "x");
    writeFile(dataPath("closed") + "c", "x");
    writeFile(dir.path() + "/closed.lock", "{}");
    store.deleteBoxFromDisk("closed");
    // The folder must hold no files at all, which also proves that nothing of the first box was
    // left.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A box another opener holds is not deleted under it.
    BoxStore other(dir.path());
    other.openBox("held").put(0, true);
    EXPECT_EQ(errorOf([&] { store.deleteBoxFromDisk("held"); }),
        "The box \"held\" is open in another process.");
    EXPECT_TRUE(QFile::exists(dataPath("held")));
}

// A record is stored under its adapter's id and can be read only by a store that has this adapter
// registered. The id on disk is 32 higher than the registered one, so adapter 3 appears as 35 in
// the error below.
TEST_F(BoxStoreTest, RecordsThroughAdapters)
{
    store.registerAdapter(std::make_shared<PointAdapter>(3));
    EXPECT_TRUE(store.isAdapterRegistered(3));
    Box &box = store.openBox("points", QMetaType::fromType<Point>());
    box.put("p", QVariant::fromValue(Point { 4, "four" }));
    store.closeAll();
    EXPECT_EQ(store.openBox("points", QMetaType::fromType<Point>()).get("p").value<Point>(),
        (Point { 4, "four" }));
    // Without the adapter, the record cannot be read.
    store.closeAll();
    BoxStore bare(dir.path());
    EXPECT_EQ(errorOf([&] { bare.openBox("points"); }),
        "Cannot read a value of unknown type id 35: no adapter is registered for it.");
}

// A lazy box keeps its keys in memory and fetches each value from the file when asked. Errors in a
// value therefore show up at the get, and damage done after the open can still be noticed.
TEST_F(BoxStoreTest, LazyBoxesReadValuesFromTheFile)
{
    {
        Box &box = store.openBox("cache", {}, true);
        EXPECT_TRUE(box.isLazy());
        box.put("a", QByteArray(100000, 'a')); // a frame larger than the read buffer
        box.put("b", QString("bee"));
        EXPECT_EQ(box.get("b"), QVariant("bee"));
    }
    store.closeAll();
    // A lazy open reads only keys: a value no adapter can read fails at the get, not the open.
    writeFile(dataPath("cache"),
        readFile(dataPath("cache")) + rawFrame(QByteArray::fromHex("010163 2f")));
    Box &box = store.openBox("cache", {}, true);
    EXPECT_EQ(box.keys(), (QList<BoxKey> { "a", "b", "c" }));
    EXPECT_EQ(box.get("a").toByteArray().size(), 100000);
    // Only the entry that cannot be decoded fails; "a" was read from the same box just before.
    EXPECT_FALSE(errorOf([&] { box.get("c"); }).isEmpty());
    // Bytes changed under an open lazy box.
    QByteArray bytes = readFile(dataPath("cache"));
    const qsizetype at = bytes.indexOf("bee");
    // One letter is replaced by another, so the length and all offsets stay valid and the checksum
    // is what exposes the change.
    bytes[at] = 'B';
    writeFile(dataPath("cache"), bytes);
    EXPECT_EQ(errorOf([&] { box.get("b"); }),
        "Could not read value from box. Maybe your box is corrupted.");
}

// A box whose files cannot be used says which file and why, and whether another opener holds it.
TEST(BoxOpenFailureTest, AFailedOpenNamesTheFileTheReasonAndTheCause)
{
    struct Case
    {
        const char *name;
        // Spoils one of the two files before the open. The lock object is passed in from the loop
        // so that a lock taken here is still held when the open is tried.
        std::function<void(const QString &box, const QString &lock, BoxFileLock &other)> damage;
        BoxError::Cause cause;
        const char *file; // "box" or "lock"
        const char *reason;
    };
    const Case cases[] = {
        { "unreadable data file",
            [](const QString &box, const QString &, BoxFileLock &) {
                writeFile(box, {});
                ASSERT_EQ(::chmod(QFile::encodeName(box).constData(), 0), 0);
            },
            BoxError::Cause::fileAccess, "box", "Permission denied" },
        { "folder in the data file's place",
            [](const QString &box, const QString &, BoxFileLock &) {
                // An ASSERT inside a lambda leaves only the lambda, so if the preparation fails,
                // the loop still goes on to the open.
                ASSERT_TRUE(QDir().mkpath(box));
            },
            BoxError::Cause::fileAccess, "box", "Is a directory" },
        { "folder in the lock file's place",
            [](const QString &, const QString &lock, BoxFileLock &) {
                ASSERT_TRUE(QDir().mkpath(lock));
            },
            BoxError::Cause::fileAccess, "lock", "Is a directory" },
        { "lock held by another opener",
            [](const QString &, const QString &lock, BoxFileLock &other) { other.acquire(lock); },
            BoxError::Cause::heldElsewhere, "lock", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        BoxStore fresh(folder.path());
        const QString box = fresh.dataFilePath("settings");
        const QString lock = fresh.lockFilePath("settings");
        BoxFileLock other;
        c.damage(box, lock, other);
        // Mode 0 does not keep root out of a file, which matters for the permission case. The
        // guard is created after the damage is done and lasts until the end of the loop body, so
        // it covers the whole open.
        const test::ObeyFilePermissions asAUser;
        try {
            fresh.openBox("settings");
            ADD_FAILURE() << "opened";
        } catch (const BoxError &e) {
            EXPECT_EQ(e.cause(), c.cause) << e.what();
            // The path must name the file that really caused the failure, since the data file and
            // the lock file call for different remedies.
            EXPECT_EQ(e.path(), QLatin1String(c.file) == QLatin1String("box") ? box : lock);
            EXPECT_EQ(e.reason(), QString::fromLatin1(c.reason));
            EXPECT_TRUE(e.message().contains(e.path()));
        }
    }
}
