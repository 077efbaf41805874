/*
 * Pins the binary form of the stored records byte by byte. Small encoders build the expected bytes
 * by hand, and each model fixture is paired with a function giving its encoded fields. The
 * round-trip check then compares the writer's output with those bytes and reads the same bytes
 * back into a model. Further tests drop, null or alter single fields to fix which gaps get
 * defaults and which raise BoxError. The last test carries a user through a real box file, where
 * each value is wrapped in a frame with a checksum.
 */
#include "core/db/adapters/record_adapters.h"
#include "core/db/box_binary.h"
#include "core/db/box_store.h"
#include "core/db/crc32.h"
#include "core/db/hive_registrar.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

using namespace zuvo;

namespace {

// Encoders of the file format, written from its tables rather than through BinaryWriter.
QByteArray byte(int b)
{
    return QByteArray(1, char(b));
}
// Multi-byte numbers are little-endian on disk whatever the host's byte order, hence the explicit
// conversion.
QByteArray u32(quint32 v)
{
    QByteArray out(4, 0);
    qToLittleEndian(v, out.data());
    return out;
}
QByteArray f64(double v)
{
    // The bit pattern is copied, not converted, so the double is stored exactly.
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    QByteArray out(8, 0);
    qToLittleEndian(bits, out.data());
    return out;
}
QByteArray nul()
{
    return byte(0);
}
QByteArray integer(qint64 v)
{
    // Integers are stored as doubles behind tag 1, so they are exact up to 2^53. Tag 2 has the
    // same payload and differs only in marking a real.
    return byte(1) + f64(double(v));
}
QByteArray real(double v)
{
    return byte(2) + f64(v);
}
QByteArray boolean(bool v)
{
    return byte(3) + byte(v ? 1 : 0);
}
QByteArray text(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    // The length counts UTF-8 bytes, not characters: a three-letter Persian word such as the one
    // in the AnimeDetailDl test has length 6.
    return byte(4) + u32(quint32(utf8.size())) + utf8;
}
QByteArray date(const QDateTime &dt)
{
    // Milliseconds since the epoch as a double, then one byte that is 1 for UTC and 0 otherwise.
    // Without that byte a reader could not tell a local time from a UTC one.
    return byte(18) + f64(double(dt.toMSecsSinceEpoch())) + byte(dt.timeSpec() == Qt::UTC ? 1 : 0);
}
QByteArray textList(const QStringList &items)
{
    // Items of a text list carry no tag of their own, as tag 9 already fixes their type; compare
    // anyList, whose items are complete tagged values.
    QByteArray out = byte(9) + u32(quint32(items.size()));
    for (const QString &s : items)
        out += u32(quint32(s.toUtf8().size())) + s.toUtf8();
    return out;
}
QByteArray anyList(const QList<QByteArray> &items)
{
    QByteArray out = byte(10) + u32(quint32(items.size()));
    for (const QByteArray &item : items)
        out += item;
    return out;
}
// A body of numbered fields preceded by the stored type id.
QByteArray record(int storedId, const QList<std::pair<int, QByteArray>> &fields)
{
    // The layout is id, field count, then pairs of number and value in the order given. The count
    // is a single byte, so a record can hold at most 255 fields. Nothing is sorted or checked
    // here, which lets tests build incomplete bodies.
    QByteArray out = byte(storedId) + byte(int(fields.size()));
    for (const auto &[number, value] : fields)
        out += byte(number) + value;
    return out;
}

// Each test gets a new fixture, hence a new store with the adapters registered once.
class RecordAdapters : public ::testing::Test
{
protected:
    void SetUp() override { HiveRegistrar::registerAdapters(store); }

    QByteArray write(const QVariant &value) const
    {
        BinaryWriter writer(&store.registry());
        writer.write(value);
        return writer.bytes();
    }
    QVariant read(const QByteArray &bytes) const
    {
        BinaryReader reader(bytes, &store.registry());
        const QVariant v = reader.read();
        // The value must use up the whole input; leftover bytes would mean the reader lost its
        // place. A read that throws never gets here, and the exception reaches the caller's
        // EXPECT_THROW.
        EXPECT_EQ(reader.availableBytes(), 0);
        return v;
    }
    // Reading starts from the hand-built bytes, not from the writer's output, so matching mistakes
    // in writer and reader cannot cancel out. Hex with spaces makes a mismatch readable in the
    // test log.
    template <typename T> void expectRoundTrip(const T &value, const QByteArray &expected) const
    {
        EXPECT_EQ(write(QVariant::fromValue(value)).toHex(' '), expected.toHex(' '));
        const QVariant back = read(expected);
        // Checked first because value<T>() on a variant of another type could quietly return a
        // default T. The ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(back.metaType(), QMetaType::fromType<T>());
        EXPECT_TRUE(back.value<T>() == value);
    }

    BoxStore store;
};

// One UTC and one local time, so both values of the zone byte in the date encoding are covered.
const QDateTime kUtc(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
const QDateTime kLocal(QDate(2023, 6, 7), QTime(8, 9, 10, 11), Qt::LocalTime);

DownloadChunkModel chunk()
{
    return { 2, 100, 199, 50, 0.5 };
}
QByteArray chunkBytes()
{
    return record(39,
        { { 0, integer(2) }, { 1, integer(100) }, { 2, integer(199) }, { 3, integer(50) },
            { 4, real(0.5) } });
}
DownloadProgressModel progress()
{
    return { 50, 0.25, 1024.5, 2048.0, { chunk() } };
}
QByteArray progressBytes()
{
    // Field order differs from member order: the write speed, 2048.0, comes before the chunk list
    // in the model but is field 5, after the list, on disk. Numbering starts at 1 here and at 0 in
    // the chunk.
    return record(40,
        { { 1, integer(50) }, { 2, real(0.25) }, { 3, real(1024.5) },
            { 4, anyList({ chunkBytes() }) }, { 5, real(2048.0) } });
}

TEST_F(RecordAdapters, RegistrarRegistersTheTenAdapters)
{
    // The stored id byte is the registered id plus 32: UserModel is registered as 11 and its
    // records start with 43. The ten ids 5 to 14 thus appear as 37 to 46.
    for (int id = 5; id <= 14; ++id)
        EXPECT_TRUE(store.isAdapterRegistered(id)) << id;
    EXPECT_FALSE(store.isAdapterRegistered(4));
    EXPECT_FALSE(store.isAdapterRegistered(15));
    EXPECT_EQ(store.registry().adapterForTypeId(11)->valueType(), QMetaType::fromType<UserModel>());
}

TEST_F(RecordAdapters, DownloadStatusEnum)
{
    // An enum is its id followed by one value byte, with no field count.
    expectRoundTrip(DownloadStatusEnum::pending, byte(37) + byte(0));
    expectRoundTrip(DownloadStatusEnum::completed, byte(37) + byte(3));
    expectRoundTrip(DownloadStatusEnum::failed, byte(37) + byte(4));
    // An unknown value byte falls back to pending. This differs from a task whose status field is
    // missing, which reads as paused.
    EXPECT_EQ(read(byte(37) + byte(9)).value<DownloadStatusEnum>(), DownloadStatusEnum::pending);
}

TEST_F(RecordAdapters, ChunkAndProgress)
{
    expectRoundTrip(chunk(), chunkBytes());
    expectRoundTrip(progress(), progressBytes());
    // Zeros of real fields are still written with the real tag, and an empty chunk list is written
    // as a list of length 0 rather than left out.
    expectRoundTrip(DownloadProgressModel {},
        record(40,
            { { 1, integer(0) }, { 2, real(0) }, { 3, real(0) }, { 4, anyList({}) },
                { 5, real(0) } }));
    // Written before the write speed existed.
    const QVariant old = read(record(40,
        { { 1, integer(50) }, { 2, real(0.25) }, { 3, real(1024.5) },
            { 4, anyList({ chunkBytes() }) } }));
    DownloadProgressModel expected = progress();
    expected.writeSpeed = 0.0;
    EXPECT_EQ(old.value<DownloadProgressModel>(), expected);
}

DownloadTaskModel fullTask()
{
    return DownloadTaskModel { .url = "https://d.example/e.mp4",
        .fileName = "e.mp4",
        .animeId = "a1",
        .episodeId = "ep1",
        .savePath = "/s/e.mp4",
        .totalBytes = 123456789,
        .status = DownloadStatusEnum::downloading,
        .progressModel = progress(),
        .createdAt = kLocal,
        .season = 1,
        .episode = 2,
        .episodeNumberEnd = 3,
        .quality = "720p",
        .server = "m1",
        .jsonPlayer = "https://j",
        .storageMode = "single",
        .lastError = "E1",
        .etag = "tag",
        .lastModified = "lm",
        .engineVersion = 2,
        .manifestVersion = 1,
        .pauseReason = "user",
        .notificationId = 4200,
        .artifactSha256 = "aa",
        .validationState = "ok",
        .nativeSessionId = "n1",
        .connections = 8,
        .expectedSha256 = "bb",
        .completedAt = kUtc,
        .elapsedDownloadMs = 9000,
        .downloadStartedAt = kLocal,
        .watchPositionSeconds = 61 };
}

QList<std::pair<int, QByteArray>> fullTaskFields()
{
    // Numbers 4, 9 and 12 are not used, so a field's position in this list is not its number:
    // season is number 13 at index 9. Tests below index by position, and a field inserted earlier
    // would shift them.
    return { { 1, text("https://d.example/e.mp4") }, { 2, text("e.mp4") }, { 3, text("/s/e.mp4") },
        { 5, byte(37) + byte(1) }, { 6, progressBytes() }, { 7, date(kLocal) },
        { 8, integer(123456789) }, { 10, text("a1") }, { 11, text("ep1") }, { 13, integer(1) },
        { 14, integer(2) }, { 15, integer(3) }, { 16, text("720p") }, { 17, text("m1") },
        { 18, text("https://j") }, { 19, text("single") }, { 20, text("E1") }, { 21, text("tag") },
        { 22, text("lm") }, { 23, integer(2) }, { 24, integer(1) }, { 25, text("user") },
        { 26, integer(4200) }, { 27, text("aa") }, { 28, text("ok") }, { 29, text("n1") },
        { 30, integer(8) }, { 31, text("bb") }, { 32, date(kUtc) }, { 33, integer(9000) },
        { 34, date(kLocal) }, { 35, integer(61) } };
}

TEST_F(RecordAdapters, DownloadTask)
{
    expectRoundTrip(fullTask(), record(38, fullTaskFields()));

    DownloadTaskModel sparse = fullTask();
    sparse.totalBytes.reset();
    sparse.progressModel.reset();
    sparse.quality.reset();
    sparse.completedAt.reset();
    sparse.watchPositionSeconds.reset();
    auto fields = fullTaskFields();
    // An empty optional is written as a null value under its number, not omitted, so the field
    // count stays at 32.
    for (auto &[number, value] : fields) {
        if (number == 6 || number == 8 || number == 16 || number == 32 || number == 35)
            value = nul();
    }
    expectRoundTrip(sparse, record(38, fields));
}

TEST_F(RecordAdapters, DownloadTaskDefaultsForMissingFields)
{
    auto fields = fullTaskFields();
    fields.removeIf([](const auto &f) { return f.first == 5 || f.first == 7 || f.first == 33; });
    // An unknown number must have its value read and dropped, or the fields after it and the check
    // for leftover bytes would go wrong.
    fields.append({ 40, text("from a newer version") });
    // A missing creation time is filled with the time of reading, so the test can only bracket it
    // between two clock readings and later copies it into the expected task.
    const QDateTime before = QDateTime::currentDateTime();
    const DownloadTaskModel t = read(record(38, fields)).value<DownloadTaskModel>();
    EXPECT_EQ(t.status, DownloadStatusEnum::paused);
    EXPECT_EQ(t.elapsedDownloadMs, 0);
    EXPECT_GE(t.createdAt, before);
    EXPECT_LE(t.createdAt, QDateTime::currentDateTime());

    DownloadTaskModel expected = fullTask();
    expected.status = DownloadStatusEnum::paused;
    expected.elapsedDownloadMs = 0;
    expected.createdAt = t.createdAt;
    EXPECT_EQ(t, expected);

    // Integer fields take the integer part of a stored real.
    auto reals = fullTaskFields();
    // Rounding would give 2 here; truncation gives 1.
    reals[9].second = real(1.9); // season
    EXPECT_EQ(read(record(38, reals)).value<DownloadTaskModel>().season, 1);
}

TEST_F(RecordAdapters, BrokenBodiesFail)
{
    // The url has no default, so its absence is an error. A required integer accepts neither null
    // nor text, not even text that looks like a number.
    auto noUrl = fullTaskFields();
    noUrl.removeFirst();
    EXPECT_THROW(read(record(38, noUrl)), BoxError);
    auto nullSeason = fullTaskFields();
    nullSeason[9].second = nul();
    EXPECT_THROW(read(record(38, nullSeason)), BoxError);
    auto textSeason = fullTaskFields();
    textSeason[9].second = text("1");
    EXPECT_THROW(read(record(38, textSeason)), BoxError);

    // Fewer fields than announced.
    QByteArray cut = record(41, { { 0, text("n") } });
    // Byte 1 is the field count. Announcing 7 while one field follows makes the reader run out of
    // input when it looks for the second.
    cut[1] = 7;
    try {
        read(cut);
        FAIL() << "no error";
    } catch (const BoxError &e) {
        EXPECT_EQ(e.message(), "Not enough bytes available.");
    }
}

TEST_F(RecordAdapters, AnimeDetailDl)
{
    // The id comes first in the model but last on disk, as field 6. The Persian texts check that
    // lengths are taken in bytes.
    const AnimeDetailDlModel m { "a1", "Name", "Des", "نام", "شرح", "https://c", std::nullopt };
    expectRoundTrip(m,
        record(41,
            { { 0, text("Name") }, { 1, text("Des") }, { 2, text("نام") }, { 3, text("شرح") },
                { 4, text("https://c") }, { 5, nul() }, { 6, text("a1") } }));
}

XpModel xp()
{
    return { 100, 10, 50, 40, 20, "Gold", "Silver", "Platinum", 90, 140 };
}
QByteArray xpBytes()
{
    // "Silver" stands between the other two ranks in the model but is field 9, the last one, on
    // disk.
    return record(42,
        { { 0, integer(100) }, { 1, integer(10) }, { 2, integer(50) }, { 3, integer(40) },
            { 4, integer(20) }, { 5, text("Gold") }, { 6, text("Platinum") }, { 7, integer(90) },
            { 8, integer(140) }, { 9, text("Silver") } });
}

UserModel fullUser()
{
    UserModel u;
    u.id = 42;
    u.username = "abc";
    u.firstName = "F";
    u.lastName = "L";
    u.email = "e@x";
    u.role = "user";
    u.rank = "Gold";
    u.xp = xp();
    u.isPremium = true;
    u.premiumUntil = kUtc;
    u.phoneNumber = "0912";
    u.phoneRegion = "IR";
    u.emailVerified = true;
    u.phoneVerified = false;
    u.dateOfBirth = "2000-01-01";
    u.age = 24;
    u.dateJoined = kLocal;
    u.accountAge = AccountAgeModel { 4, 1, 2 };
    u.birthdayGift = BirthdayGiftModel { "open", true, false, 2024, "a", "b", { "x", "y" },
        std::nullopt, "c" };
    u.avatarUrl = "https://a";
    u.avatarDefaultSlug = std::nullopt;
    u.requiresProfileCompletion = true;
    u.profileSetup = { true, false, true, "abc1" };
    return u;
}

QByteArray accountAgeBytes()
{
    return record(44, { { 0, integer(4) }, { 1, integer(1) }, { 2, integer(2) } });
}
QByteArray giftBytes()
{
    // The options use the compact text list; the empty optional in field 7 is still written, as
    // null.
    return record(45,
        { { 0, text("open") }, { 1, boolean(true) }, { 2, boolean(false) }, { 3, integer(2024) },
            { 4, text("a") }, { 5, text("b") }, { 6, textList({ "x", "y" }) }, { 7, nul() },
            { 8, text("c") } });
}
QByteArray setupBytes()
{
    return record(46,
        { { 0, boolean(true) }, { 1, boolean(false) }, { 2, boolean(true) }, { 3, text("abc1") } });
}

QList<std::pair<int, QByteArray>> fullUserFields()
{
    // Numbers run from 0 to 22 without gaps, so index and number agree and index 5 is the xp.
    // Nested records are embedded whole, with their own id and field count.
    return { { 0, integer(42) }, { 1, text("abc") }, { 2, text("e@x") }, { 3, text("user") },
        { 4, text("Gold") }, { 5, xpBytes() }, { 6, boolean(true) }, { 7, date(kUtc) },
        { 8, boolean(true) }, { 9, boolean(false) }, { 10, text("F") }, { 11, text("L") },
        { 12, text("0912") }, { 13, text("IR") }, { 14, text("2000-01-01") }, { 15, integer(24) },
        { 16, date(kLocal) }, { 17, accountAgeBytes() }, { 18, giftBytes() },
        { 19, text("https://a") }, { 20, nul() }, { 21, boolean(true) }, { 22, setupBytes() } };
}

TEST_F(RecordAdapters, UserRecords)
{
    // Nested records are checked alone before the user that contains them, so a fault in one of
    // them shows up under its own bytes.
    expectRoundTrip(xp(), xpBytes());
    expectRoundTrip(AccountAgeModel { 4, 1, 2 }, accountAgeBytes());
    expectRoundTrip(*fullUser().birthdayGift, giftBytes());
    expectRoundTrip(fullUser().profileSetup, setupBytes());
    expectRoundTrip(fullUser(), record(43, fullUserFields()));
}

TEST_F(RecordAdapters, UserDefaultsForMissingFields)
{
    auto fields = fullUserFields();
    fields.removeIf([](const auto &f) {
        return f.first == 10 || f.first == 11 || f.first == 21 || f.first == 22;
    });
    const UserModel u = read(record(43, fields)).value<UserModel>();
    EXPECT_EQ(u.firstName, "");
    EXPECT_EQ(u.lastName, "");
    EXPECT_FALSE(u.requiresProfileCompletion);
    EXPECT_EQ(u.profileSetup, ProfileSetupModel::empty());

    // xp is required: a null does not turn into an empty XpModel, unlike the JSON reader, which
    // accepts null there.
    auto nullXp = fullUserFields();
    nullXp[5].second = nul();
    EXPECT_THROW(read(record(43, nullXp)), BoxError);

    // Defaults of the small records, and a text list stored as a list of anything.
    EXPECT_EQ(read(record(46, {})).value<ProfileSetupModel>(), ProfileSetupModel::empty());
    const BirthdayGiftModel gift
        = read(record(45, { { 6, anyList({ text("p"), text("q") }) } })).value<BirthdayGiftModel>();
    EXPECT_EQ(gift,
        (BirthdayGiftModel { std::nullopt, false, false, std::nullopt, std::nullopt, std::nullopt,
            { "p", "q" }, std::nullopt, std::nullopt }));
    // A list of anything is accepted for the options only if its items are text; the integer is
    // rejected, not converted.
    EXPECT_THROW(read(record(45, { { 6, anyList({ integer(1) }) } })), BoxError);
}

// A frame of the box file: length, integer key 0, value, CRC-32.
QByteArray frame(const QByteArray &value)
{
    const QByteArray body = byte(0) + u32(0) + value;
    // The length counts itself and the checksum, 4 bytes each, around the body. A null value gives
    // a body of 1 + 4 + 1 = 6 bytes and a length of 14. The checksum covers the length field as
    // well as the body.
    const QByteArray head = u32(quint32(4 + body.size() + 4)) + body;
    return head + u32(crc32(head));
}

TEST_F(RecordAdapters, UserBoxRoundTripsThroughItsFile)
{
    QTemporaryDir dir;
    store.init(dir.path());
    Box &box = store.openBox("userInformationKey", QMetaType::fromType<UserModel>());
    box.put(0, QVariant::fromValue(fullUser()));
    // Closing comes before the raw read, so the comparison sees what the store has finished
    // writing.
    store.closeAll();

    QFile file(store.dataFilePath("userInformationKey"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file consists of exactly one frame, with no header before it. Key 0 in put matches the
    // key inside the frame.
    EXPECT_EQ(file.readAll().toHex(' '), frame(record(43, fullUserFields())).toHex(' '));
    file.close();

    Box &reopened = store.openBox("userInformationKey", QMetaType::fromType<UserModel>());
    EXPECT_EQ(reopened.get(0).value<UserModel>(), fullUser());
    // The box is closed before its file is overwritten below.
    store.closeAll();

    // A stored user whose xp is null makes the box fail to open.
    auto nullXp = fullUserFields();
    nullXp[5].second = nul();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The frame carries a correct length and checksum, so the failure comes from decoding the
    // record and not from a damaged frame.
    file.write(frame(record(43, nullXp)));
    file.close();
    EXPECT_THROW(store.openBox("userInformationKey", QMetaType::fromType<UserModel>()), BoxError);
}

} // namespace
