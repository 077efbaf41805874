// Byte layout of values, keys and frames.
#include "core/db/box_binary.h"
#include "core/db/box_frame.h"
#include "core/db/crc32.h"
#include "core/db/type_adapter.h"
#include "test_records.h"

#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::testing::errorOf;
using zuvo::testing::hex;
using zuvo::testing::Point;
using zuvo::testing::PointAdapter;

namespace {

// Numbers in this format are eight-byte IEEE 754 doubles, low byte first, integers included. So
// 1.0, which is 0x3ff0000000000000, appears as 000000000000f03f.
const char *kOne = "000000000000f03f";
const char *kMinusTwo = "00000000000000c0";
const char *kHalf = "000000000000e03f";
const char *kThousand = "0000000000408f40";

// With the default null registry just the built-in kinds can be written; a record needs a registry
// that holds its adapter.
QByteArray encoded(const QVariant &value, const TypeRegistry *registry = nullptr)
{
    BinaryWriter writer(registry);
    writer.write(value);
    return writer.bytes();
}

// Also checks that the reader used up its input, so a value that decodes correctly but leaves
// bytes behind still fails the test. When read() throws, that check is skipped and the exception
// goes on to errorOf in the failure tests.
QVariant decoded(const QByteArray &bytes, const TypeRegistry *registry = nullptr)
{
    BinaryReader reader(bytes, registry);
    QVariant v = reader.read();
    EXPECT_EQ(reader.availableBytes(), 0);
    return v;
}

// One row of the table: value must encode to exactly bytes, and bytes must decode to readBack, or
// to value when readBack is left invalid.
struct ValueCase
{
    const char *name;
    QVariant value;
    QByteArray bytes;
    QVariant readBack; // when it differs from value
};

// Joins hex fragments into one byte string, so that the number constants can stand between literal
// tags and counts. A fragment must hold whole bytes, because each one is converted by itself.
QByteArray cat(std::initializer_list<const char *> parts)
{
    QByteArray all;
    for (const char *p : parts)
        all += hex(p);
    return all;
}

} // namespace

TEST(BoxCrc32, IsIsoHdlc)
{
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(""), 0u);
    // Continuing a run gives the same result as one pass.
    EXPECT_EQ(crc32("6789", crc32("12345")), 0xCBF43926u);
}

TEST(BoxBinary, EveryBuiltInKindHasItsExactBytes)
{
    // Both dates are the same instant, 1000 ms, so their encodings differ in just the last byte:
    // 01 for UTC, 00 for local.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(1000, Qt::LocalTime);
    const QList<ValueCase> cases {
        { "null", QVariant(), hex("00"), {} },
        { "integer", QVariant(qint64(5)), hex("01 0000000000001440"), {} },
        { "int", QVariant(5), hex("01 0000000000001440"), QVariant(qint64(5)) },
        { "real", QVariant(0.5), cat({ "02", kHalf }), {} },
        { "bool", QVariant(true), hex("03 01"), {} },
        { "text", QVariant(QString::fromUtf8("h\u00e9")), hex("04 03000000 68c3a9"), {} },
        { "byte list", QVariant(QByteArray("\x01\x02", 2)), hex("05 02000000 0102"), {} },
        { "integer list", QVariant::fromValue(QList<qint64> { 1, -2 }),
            cat({ "06 02000000", kOne, kMinusTwo }), {} },
        { "real list", QVariant::fromValue(QList<double> { 0.5 }), cat({ "07 01000000", kHalf }),
            {} },
        { "bool list", QVariant::fromValue(QList<bool> { true, false }), hex("08 02000000 0100"),
            {} },
        { "text list", QVariant(QStringList { "a" }), hex("09 01000000 01000000 61"), {} },
        { "list", QVariant(QVariantList { qint64(1), QString("a") }),
            cat({ "0a 02000000 01", kOne, "04 01000000 61" }), {} },
        { "map", QVariant::fromValue(BoxMap { { QString("k"), true } }),
            hex("0b 01000000 04010000006b 0301"), {} },
        { "reference list",
            QVariant::fromValue(BoxReferenceList { "box", { BoxKey(7), BoxKey("id") } }),
            hex("0c 02000000 03 626f78 00 07000000 01 02 6964"), {} },
        { "integer set", QVariant::fromValue(QSet<qint64> { 1 }), cat({ "0d 01000000", kOne }),
            {} },
        { "real set", QVariant::fromValue(QSet<double> { 0.5 }), cat({ "0e 01000000", kHalf }),
            {} },
        { "text set", QVariant::fromValue(QSet<QString> { "a" }), hex("0f 01000000 01000000 61"),
            {} },
        { "big integer", QVariant::fromValue(BoxBigInt { "-12" }), hex("11 03 2d3132"), {} },
        { "utc date", QVariant(utc), cat({ "12", kThousand, "01" }), {} },
        { "local date", QVariant(local), cat({ "12", kThousand, "00" }), {} },
        { "set", QVariant::fromValue(BoxSet { { qint64(1), QString("a") } }),
            cat({ "13 02000000 01", kOne, "04 01000000 61" }), {} },
        { "duration", QVariant::fromValue(BoxDuration { 1000 }), cat({ "14", kThousand }), {} },
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as spaced hex so that a failure prints readable bytes.
        EXPECT_EQ(encoded(c.value).toHex(' '), c.bytes.toHex(' '));
        const QVariant back = decoded(c.bytes);
        const QVariant expected = c.readBack.isValid() ? c.readBack : c.value;
        // QVariant's equality converts between number types, so an int 5 equals a qint64 5. The
        // type therefore has to be checked apart from the value.
        EXPECT_EQ(back.metaType(), expected.metaType());
        EXPECT_EQ(back, expected);
    }
}

TEST(BoxBinary, ReadOnlyForms)
{
    // Integers are truncated toward zero.
    EXPECT_EQ(decoded(hex("01 3333333333330740")), QVariant(qint64(2)));
    // The bytes hold -2.9. Rounding down would give -3, so this case tells truncation from
    // flooring, which the positive 2.9 above cannot do.
    EXPECT_EQ(decoded(hex("01 33333333333307c0")), QVariant(qint64(-2)));
    // Any non-zero byte is true.
    EXPECT_EQ(decoded(hex("03 02")), QVariant(true));
    // Type 16: a date without zone reads back as local time.
    const QDateTime dt = decoded(cat({ "10", kThousand })).toDateTime();
    EXPECT_EQ(dt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(dt.toMSecsSinceEpoch(), 1000);
    // Sets drop duplicates.
    EXPECT_EQ(decoded(cat({ "0d 02000000", kOne, kOne })), QVariant::fromValue(QSet<qint64> { 1 }));
    // A date-time value keeps whole milliseconds and its UTC flag.
    QDateTime micro = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    EXPECT_EQ(decoded(encoded(micro)).toDateTime(), micro);
    // QDateTime equality compares instants and ignores the time spec, so a lost UTC flag would
    // pass the line above.
    EXPECT_EQ(decoded(encoded(micro)).toDateTime().timeSpec(), Qt::UTC);
}

TEST(BoxBinary, DecodingFailures)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString error;
    };
    // Each input breaks one rule. The cut text announces 5 bytes and has 2; the huge list
    // announces 4294967295 elements and has one byte left. Tag 15 is followed by a two-byte type
    // id, low byte first, so 0001 is 256. In the bad key case the box name is empty and the key
    // kind is 02, neither 00 nor 01.
    const QList<Case> cases {
        { "cut integer", hex("01 0000"), "Not enough bytes available." },
        { "cut text", hex("04 05000000 6162"), "Not enough bytes available." },
        { "huge list count", hex("0a ffffffff 00"), "Not enough bytes available." },
        { "bad utf-8", hex("04 02000000 c328"), "Invalid UTF-8 text." },
        { "unknown record", hex("2f"),
            "Cannot read a value of unknown type id 47: no adapter is "
            "registered for it." },
        { "reserved id", hex("15 0001"),
            "Cannot read a value of unknown type id 256: no adapter is "
            "registered for it." },
        { "bad key kind", hex("0c 01000000 00 0200"),
            "Unsupported key type. Frame might be corrupted." },
        { "infinite integer", hex("01 000000000000f07f"),
            "An integer value is not a finite number." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { decoded(c.bytes); }), c.error);
    }
    // Deep nesting stops with an error instead of exhausting the stack.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += hex("0a 01000000");
    // A null in the innermost list makes the input complete, so the depth is what fails here and
    // not a lack of bytes.
    deep += hex("00");
    EXPECT_EQ(errorOf([&] { decoded(deep); }), "Value nesting is too deep.");
}

TEST(BoxBinary, RecordsUseTheirStoredTypeId)
{
    TypeRegistry registry;
    registry.registerAdapter(std::make_shared<PointAdapter>(3));
    // The same type under a second id is accepted. Writing picks the adapter by type, reading
    // picks it by the stored id, so this one still serves to read the escaped bytes below.
    registry.registerAdapter(std::make_shared<PointAdapter>(300));
    const Point p { 1, "a" };
    // The first adapter registered for the type wins: user id 3 -> stored 35.
    EXPECT_EQ(encoded(QVariant::fromValue(p), &registry).toHex(' '),
        cat({ "23 02 00 01", kOne, "01 04 01000000 61" }).toHex(' '));
    // User id 300 is stored as 396 behind the escape byte.
    const QByteArray escaped = cat({ "15 8c01 02 00 01", kOne, "01 04 01000000 61" });
    // The id bytes 8c01 are 0x018c, which is 396, or 300 + 96.
    EXPECT_EQ(decoded(escaped, &registry).value<Point>(), p);

    TypeRegistry only300;
    only300.registerAdapter(std::make_shared<PointAdapter>(300));
    EXPECT_EQ(encoded(QVariant::fromValue(p), &only300), escaped);
    // A record nested in a list.
    const QVariant list(QVariantList { QVariant::fromValue(p) });
    // The registry has to reach the elements of a list too, both when writing and when reading.
    EXPECT_EQ(decoded(encoded(list, &only300), &only300), list);
}

// User ids 0 to 223 are stored 32 higher, filling one byte up to 255. From 224 on they are stored
// 96 higher, starting at 320, so 256 to 319 belong to no user type. The way back gives -1 for that
// gap, as for 300, and for built-in ids below 32, as for 20.
TEST(BoxBinary, TypeIdMapping)
{
    EXPECT_EQ(TypeRegistry::storedTypeId(0), 32);
    EXPECT_EQ(TypeRegistry::storedTypeId(223), 255);
    EXPECT_EQ(TypeRegistry::storedTypeId(224), 320);
    EXPECT_EQ(TypeRegistry::storedTypeId(65439), 65535);
    EXPECT_EQ(TypeRegistry::userTypeId(37), 5);
    EXPECT_EQ(TypeRegistry::userTypeId(127), 95);
    EXPECT_EQ(TypeRegistry::userTypeId(300), -1);
    EXPECT_EQ(TypeRegistry::userTypeId(20), -1);

    TypeRegistry registry;
    registry.registerAdapter(std::make_shared<PointAdapter>(5));
    EXPECT_TRUE(registry.isRegistered(5));
    EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<PointAdapter>(5)); }),
        "There is already a TypeAdapter for typeId 5.");
    // 65440 + 96 would be 65536, one more than the two-byte stored id can hold.
    EXPECT_FALSE(errorOf([&] {
        registry.registerAdapter(std::make_shared<PointAdapter>(65440));
    }).isEmpty());
}

TEST(BoxBinary, UnknownTypeFailsWithTheFormatsText)
{
    EXPECT_EQ(errorOf([] { encoded(QVariant::fromValue(Point {})); }),
        "Cannot write, unknown type: zuvo::testing::Point. Did you forget to register an "
        "adapter?");
}

// A frame is a four-byte total length, the key, the value and a four-byte checksum. The length
// counts itself and the checksum: for key 0 and "fa" it is 4 + 5 + 7 + 4 = 20, or 0x14. A deletion
// ends its key and goes straight to the checksum: 4 + 4 + 4 = 12, or 0x0c.
TEST(BoxFrame, ExactBytes)
{
    EXPECT_EQ(BoxFrame::encode(0, QString("fa"), nullptr).toHex(),
        "14000000000000000004020000006661bb21386e");
    EXPECT_EQ(BoxFrame::encode(42, true, nullptr).toHex(), "0f000000002a00000003012f006202");
    // A deletion frame carries no value.
    EXPECT_EQ(BoxFrame::encodeDeletion("ab").toHex(), "0c00000001026162bf23ef56");

    const auto d = BoxFrame::decode(hex("0c00000001026162bf23ef56"), nullptr);
    EXPECT_TRUE(d.deleted);
    EXPECT_EQ(d.key, BoxKey("ab"));
    const auto p = BoxFrame::decode(hex("14000000000000000004020000006661bb21386e"), nullptr);
    EXPECT_FALSE(p.deleted);
    EXPECT_EQ(p.key, BoxKey(0));
    EXPECT_EQ(p.value, QVariant(QString("fa")));
}

TEST(BoxFrame, CheckedLength)
{
    const QByteArray frame = hex("0f000000002a00000003012f006202");
    // The result is the length of the first frame, so bytes after it do not matter; 0 means that
    // no whole, intact frame starts here.
    EXPECT_EQ(BoxFrame::checkedLength(frame + "trailing"), 15u);
    EXPECT_EQ(BoxFrame::checkedLength(frame.left(14)), 0u); // cut short
    EXPECT_EQ(BoxFrame::checkedLength(frame.left(3)), 0u);
    QByteArray flipped = frame;
    // Byte 10 is the value of the bool, after four length bytes, five key bytes and the tag.
    // Flipping it turns true into false, still a well-formed frame, so just the checksum can
    // reveal the change.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_EQ(BoxFrame::checkedLength(flipped), 0u); // checksum
    // All 7 announced bytes are present, so it is the length itself that is refused: length field
    // and checksum alone take 8.
    EXPECT_EQ(BoxFrame::checkedLength(hex("07000000 000000")), 0u); // L < 8
}

TEST(BoxFrame, TextKeysUpTo255Bytes)
{
    // 255 is the largest length that the key's one-byte length field can hold.
    const QString longest(255, QLatin1Char('k'));
    const QByteArray frame = BoxFrame::encode(longest, qint64(1), nullptr);
    EXPECT_EQ(BoxFrame::decode(frame, nullptr).key, BoxKey(longest));
    // 128 two-byte characters: 256 UTF-8 bytes, refused before anything is written.
    const QString tooLong(128, QChar(0x00e9));
    EXPECT_EQ(errorOf([&] { BoxFrame::encode(tooLong, qint64(1), nullptr); }),
        "Text keys can be at most 255 UTF-8 bytes long; this one has 256.");
    EXPECT_EQ(errorOf([] { BoxKey(-1); }), "Integer keys need to be in the range 0 - 4294967295.");
    // The largest key must come back unsigned. The value is null, which is still written as a
    // value, unlike in a deletion frame.
    EXPECT_EQ(
        BoxFrame::decode(BoxFrame::encode(BoxKey(4294967295u), {}, nullptr), nullptr).key.intKey(),
        4294967295u);
}

TEST(BoxBinary, IntegersBeyondDoublePrecisionWarn)
{
    zuvo::testing::CapturedMessages messages;
    // 2^53 + 1 is the first positive integer a double cannot hold; it lies halfway between two
    // doubles and rounds to the even one, 2^53.
    const qint64 big = (qint64(1) << 53) + 1;
    EXPECT_EQ(decoded(encoded(QVariant(big))), QVariant(qint64(1) << 53)); // rounded
    EXPECT_TRUE(messages.contains("reduced precision"));
}
