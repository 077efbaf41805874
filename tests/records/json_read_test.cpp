/*
 * Tests the JSON helpers the records are built on: parsing with a single error type, required and
 * optional member access, reading numbers and dates from text, and printing values back as text.
 * Two ways of failing run through it. Access to a member of the wrong type throws JsonReadError,
 * while the functions that parse a number or a date from text return nullopt and leave the
 * decision to the caller. Integers and reals are kept apart from parsing through to printing,
 * which the strict integer members of the records depend on.
 */
#include "core/utils/json_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace zuvo;

namespace {

struct TextFormCase
{
    const char *json;
    const char *text;
};

// Names each case by its input in the test list, not by its bytes.
void PrintTo(const TextFormCase &c, std::ostream *out)
{
    *out << c.json;
}

// Has no members of its own; it ties the parameter type to the TEST_P below.
class TextFormTest : public ::testing::TestWithParam<TextFormCase>
{
};

TEST_P(TextFormTest, PrintsDecodedValue)
{
    const auto &c = GetParam();
    EXPECT_EQ(json::textForm(json::parse(std::string_view(c.json))), QString::fromUtf8(c.text));
}

// A real keeps its fraction, so 8.0 does not turn into 8. Plain digits still serve for 1e20 and
// 0.000001, while 1e21 and 1.5e-7 take an exponent. Texts inside lists and objects lose their
// quotes, and members keep the order of the input, z before a.
INSTANTIATE_TEST_SUITE_P(Values, TextFormTest,
    ::testing::Values(TextFormCase { "8", "8" }, TextFormCase { "8.0", "8.0" },
        TextFormCase { "8.5", "8.5" }, TextFormCase { "-3", "-3" }, TextFormCase { "0.1", "0.1" },
        TextFormCase { "-0.0", "-0.0" }, TextFormCase { "100.0", "100.0" },
        TextFormCase { "1e20", "100000000000000000000.0" }, TextFormCase { "1e21", "1e+21" },
        TextFormCase { "1.5e-7", "1.5e-7" }, TextFormCase { "0.000001", "0.000001" },
        TextFormCase { "123.456", "123.456" }, TextFormCase { "true", "true" },
        TextFormCase { "null", "null" }, TextFormCase { "\"a b\"", "a b" },
        TextFormCase { R"(["x", 1, 2.0, null])", "[x, 1, 2.0, null]" },
        TextFormCase { R"({"label": " ", "id": {"z": 1, "a": [true]}})",
            "{label:  , id: {z: 1, a: [true]}}" }));

TEST(JsonRead, KeepsIntegersApartFromReals)
{
    EXPECT_TRUE(json::isInteger(json::parse(std::string_view("8"))));
    EXPECT_FALSE(json::isInteger(json::parse(std::string_view("8.0"))));
    // The first number is the largest a signed 64-bit integer holds. The second is whole but
    // beyond that range, so it must not pass as an integer.
    EXPECT_TRUE(json::isInteger(json::parse(std::string_view("9223372036854775807"))));
    EXPECT_FALSE(json::isInteger(json::parse(std::string_view("18446744073709551615"))));
}

TEST(JsonRead, MalformedBytesThrowReadError)
{
    EXPECT_THROW(json::parse(std::string_view("{\"a\": ")), JsonReadError);
    // The byte 0xff occurs nowhere in UTF-8, so bad encoding has to end in the same error type as
    // bad syntax.
    EXPECT_THROW(json::parse(QByteArray("\xff\xfe")), JsonReadError);
}

TEST(JsonRead, RequiredAndOptionalMembers)
{
    const Json o = json::parse(std::string_view(
        R"({"t": "x", "i": 3, "r": 3.0, "n": null, "b": false, "o": {}, "l": []})"));
    EXPECT_EQ(json::requireText(o, "t"), "x");
    EXPECT_EQ(json::requireInt(o, "i"), 3);
    // 3.0 is refused although its value is whole, because the decision rests on the written form.
    EXPECT_THROW(json::requireInt(o, "r"), JsonReadError);
    EXPECT_THROW(json::requireText(o, "n"), JsonReadError);
    EXPECT_THROW(json::requireText(o, "missing"), JsonReadError);
    EXPECT_THROW(json::requireText(o, "i"), JsonReadError);
    EXPECT_FALSE(json::requireBool(o, "b"));
    EXPECT_TRUE(json::requireObject(o, "o").is_object());

    // Optional concerns presence only: null and a missing key give nullopt, but a wrong type still
    // throws in the lines below.
    EXPECT_EQ(json::optionalText(o, "n"), std::nullopt);
    EXPECT_EQ(json::optionalText(o, "missing"), std::nullopt);
    EXPECT_THROW(json::optionalText(o, "i"), JsonReadError);
    EXPECT_THROW(json::optionalInt(o, "r"), JsonReadError);
    EXPECT_THROW(json::optionalObject(o, "l"), JsonReadError);
    EXPECT_THROW(json::optionalList(o, "o"), JsonReadError);
    EXPECT_EQ(json::optionalInt(o, "i"), 3);
    // Text is accepted here only if it holds a number, so "x" throws instead of counting as
    // absent. The integer 3 widens to 3.0.
    EXPECT_THROW(json::optionalRealFromText(o, "t"), JsonReadError);
    EXPECT_EQ(json::optionalRealFromText(o, "n"), std::nullopt);
    EXPECT_EQ(json::optionalRealFromText(o, "i"), 3.0);
}

TEST(JsonRead, ParsesNumbersFromText)
{
    EXPECT_EQ(json::parseInteger(u" 17 "), 17);
    // The smallest 64-bit value is still accepted. One past the largest gives nullopt and does not
    // wrap around.
    EXPECT_EQ(json::parseInteger(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(json::parseInteger(u"9223372036854775808"), std::nullopt);
    // The last entry is made of Arabic digits: only 0 to 9 in ASCII count, so a parser that
    // follows Unicode digits would fail here.
    for (const char16_t *bad : { u"", u"+", u"12.5", u"1e3", u"0x1F", u"١٢" })
        EXPECT_EQ(json::parseInteger(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();

    EXPECT_EQ(json::parseReal(u"8.5"), 8.5);
    EXPECT_EQ(json::parseReal(u" 8 "), 8.0);
    EXPECT_EQ(json::parseReal(u".5"), 0.5);
    EXPECT_EQ(json::parseReal(u"5."), 5.0);
    EXPECT_EQ(json::parseReal(u"-1.5e3"), -1500.0);
    // Infinity and NaN are accepted in exactly this spelling, while inf and nan are refused below.
    // A result can therefore be non-finite, also through overflow as with 1e999.
    EXPECT_EQ(json::parseReal(u"Infinity"), std::numeric_limits<double>::infinity());
    // NaN is not equal to itself, so EXPECT_EQ cannot be used.
    EXPECT_TRUE(std::isnan(*json::parseReal(u"NaN")));
    EXPECT_EQ(json::parseReal(u"1e999"), std::numeric_limits<double>::infinity());
    for (const char16_t *bad : { u"", u"abc", u"8.5x", u"e5", u"1e", u"inf", u"nan", u"0x10" })
        EXPECT_EQ(json::parseReal(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

struct DateCase
{
    const char16_t *text;
    QDateTime expected; // invalid: the text is no date
};

TEST(JsonRead, ParsesIso8601DateTimes)
{
    const QDate d(2024, 3, 1);
    // A text without a zone is local time, and one with an offset is turned into UTC: 10:20:30 at
    // +03:30 becomes 06:50:30, and 01:00 at -0500 becomes 06:00. Fractions are cut to
    // milliseconds, .123456 to 123. February 30 and hour 25 are refused and not carried over, and
    // a Z needs a time in front of it.
    const DateCase cases[] = {
        { u"2024-03-01", QDateTime(d, QTime(0, 0), Qt::LocalTime) },
        { u"2024-03-01T10:20:30", QDateTime(d, QTime(10, 20, 30), Qt::LocalTime) },
        { u"2024-03-01 10:20", QDateTime(d, QTime(10, 20), Qt::LocalTime) },
        { u"20240301T102030", QDateTime(d, QTime(10, 20, 30), Qt::LocalTime) },
        { u"2024-03-01T10:20:30.123456Z", QDateTime(d, QTime(10, 20, 30, 123), Qt::UTC) },
        { u"2024-03-01T10:20:30.5z", QDateTime(d, QTime(10, 20, 30, 500), Qt::UTC) },
        { u"2024-03-01T10:20:30+03:30", QDateTime(d, QTime(6, 50, 30), Qt::UTC) },
        { u"2024-03-01T01:00:00-0500", QDateTime(d, QTime(6, 0), Qt::UTC) },
        { u"2024-03-01T10:00+02", QDateTime(d, QTime(8, 0), Qt::UTC) },
        { u"2024-02-30", QDateTime() },
        { u"2024-03-01T25:00", QDateTime() },
        { u"2024-03-01Z", QDateTime() },
        { u"next week", QDateTime() },
        { u"", QDateTime() },
    };
    for (const auto &c : cases) {
        const auto parsed = json::parseDateTime(c.text);
        const std::string label = QString::fromUtf16(c.text).toStdString();
        if (!c.expected.isValid()) {
            EXPECT_EQ(parsed, std::nullopt) << label;
            // Goes on to the next case, as an empty result has no value for the checks below to
            // read.
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << label;
        EXPECT_EQ(*parsed, c.expected) << label;
        // QDateTime compares moments, so on a machine running in UTC a local time would equal a
        // UTC one. The kind of time therefore needs its own check.
        EXPECT_EQ(parsed->timeSpec(), c.expected.timeSpec()) << label;
    }
}

TEST(JsonRead, WritesIso8601)
{
    const QDate d(2024, 3, 1);
    // Milliseconds are padded, 42 to 042, and Z is written for UTC alone. A local time has no
    // suffix, which parseDateTime reads as local again. The year is padded to four digits.
    EXPECT_EQ(
        json::toIso8601(QDateTime(d, QTime(9, 5, 7, 42), Qt::UTC)), "2024-03-01T09:05:07.042Z");
    EXPECT_EQ(
        json::toIso8601(QDateTime(d, QTime(9, 5, 7), Qt::LocalTime)), "2024-03-01T09:05:07.000");
    EXPECT_EQ(json::toIso8601(QDateTime(QDate(12, 1, 2), QTime(0, 0), Qt::UTC)),
        "0012-01-02T00:00:00.000Z");
}

} // namespace
