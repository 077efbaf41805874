/*
 * Decodes JSON and reads typed values out of it. parse builds the tree; the require and optional
 * readers look a key up through member, check its type, and return the value or throw through
 * fail. Numbers and dates held as text go through parseInteger, parseReal and parseDateTime, which
 * return an empty optional on bad input instead of throwing. textForm, realTextForm and toIso8601
 * go the other way, from value to text. Readers that return a pointer or reference point into the
 * caller's tree, which must outlive the result.
 */
#include "core/utils/json_read.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zuvo::json {

namespace {

std::string keyText(std::string_view key)
{
    return std::string(key);
}

[[noreturn]] void fail(std::string_view key, std::string_view expected, const Json *value)
{
    // The readers pass a null pointer when member finds nothing, so a JSON null is reported as
    // missing too. A number under "id" where text is required gives: "id": expected text, got
    // integer.
    const std::string got = value ? typeName(*value) : std::string("missing");
    throw JsonReadError(
        "\"" + keyText(key) + "\": expected " + std::string(expected) + ", got " + got);
}

// Recurses through lists and objects, appending to one string. Texts inside them are written
// without quotes, so ["a", 1] becomes [a, 1].
void appendTextForm(QString &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += QLatin1String("null");
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? QLatin1String("true") : QLatin1String("false");
        break;
    case Json::value_t::number_integer:
        out += QString::number(value.get<std::int64_t>());
        break;
    case Json::value_t::number_unsigned:
        out += QString::number(value.get<std::uint64_t>());
        break;
    case Json::value_t::number_float:
        out += realTextForm(value.get<double>());
        break;
    case Json::value_t::string:
        out += toQString(value);
        break;
    case Json::value_t::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const Json &item : value) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            appendTextForm(out, item);
        }
        out += QLatin1Char(']');
        break;
    }
    case Json::value_t::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            out += QString::fromStdString(it.key());
            out += QLatin1String(": ");
            appendTextForm(out, it.value());
        }
        out += QLatin1Char('}');
        break;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out += QLatin1String("null");
        break;
    }
}

// Does no checking of its own: the view must hold ASCII digits only. parseDateTime passes at most
// six digits at a time, so the int cannot overflow.
int toInt(QStringView s)
{
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - '0');
    return v;
}

} // namespace

Json parse(std::string_view bytes)
{
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception &e) {
        throw JsonReadError(std::string("Malformed JSON: ") + e.what());
    }
}

Json parse(const QByteArray &bytes)
{
    return parse(std::string_view(bytes.constData(), size_t(bytes.size())));
}

QVariant toVariant(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        // QVariantMap sorts by key, so the wire order of the members is lost in this form.
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(QString::fromStdString(it.key()), toVariant(it.value()));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(value.size()));
        for (const Json &item : value)
            list.append(toVariant(item));
        return list;
    }
    case Json::value_t::string:
        return toQString(value);
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return qint64(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        const std::uint64_t number = value.get<std::uint64_t>();
        // nlohmann holds parsed non-negative integers as unsigned, so ordinary counts take this
        // branch. Above 9223372036854775807 the value no longer fits qint64 and becomes a double,
        // which may lose low digits.
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return double(number);
    }
    case Json::value_t::number_float:
        return value.get<double>();
    default:
        return QVariant::fromValue(nullptr);
    }
}

const Json &expectObject(const Json &value, std::string_view what)
{
    if (!value.is_object())
        throw JsonReadError(std::string(what) + ": expected a JSON object, got " + typeName(value));
    return value;
}

const Json *member(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    // Treating JSON null as missing here spares the readers a null check of their own: a pointer
    // they get back refers to a real value.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool isInteger(const Json &value)
{
    // is_number_integer is also true for unsigned values, so those are kept out here and
    // range-checked below.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return true;
    // Beyond 64 signed bits the value can only be held as a real.
    return value.is_number_unsigned()
        && value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max());
}

bool isNumber(const Json &value)
{
    return value.is_number();
}

QString toQString(const Json &textValue)
{
    // get_ref throws the library's own type error, not JsonReadError, when the value is no string,
    // so callers check the type first.
    const auto &s = textValue.get_ref<const std::string &>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string typeName(const Json &value)
{
    // An unsigned value past the signed 64-bit range is named real, in step with isInteger.
    // Otherwise requireInt would report that it expected an integer and got an integer.
    if (value.is_number_float() || (value.is_number_unsigned() && !isInteger(value)))
        return "real";
    if (value.is_number())
        return "integer";
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean";
    case Json::value_t::string:
        return "text";
    case Json::value_t::array:
        return "list";
    case Json::value_t::object:
        return "object";
    default:
        return "value";
    }
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return toQString(value);
    QString out;
    appendTextForm(out, value);
    return out;
}

QString realTextForm(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Both zeros compare equal, so the sign bit is what tells them apart.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits, then laid out as fixed or exponential text: fixed while the
    // decimal exponent lies in (-7, 21], exponential beyond ("1e+21", "1.5e-7").
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string sign;
    if (sci.front() == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    // Splits the scientific text into bare digits and an exponent. For 1234.5 it is 1.2345e+03,
    // which gives digits 12345, exp10 3, k 5 and n 4. When n is positive it is the number of
    // digits before the decimal point.
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exp10 = std::stoi(sci.substr(ePos + 1));
    const int k = int(digits.size());
    const int n = exp10 + 1;

    std::string out;
    if (k <= n && n <= 21) {
        // A whole number: zeros fill the places the shortest digits leave out. 1200 has digits 12
        // and n 4, so two zeros are added and it prints as 1200.0.
        out = digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 12345 with n 4 becomes 1234.5.
        out = digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // A small fraction: 0.00015 has digits 15 and n -3, so three zeros go between the point
        // and the digits.
        out = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        // Undoes the shift made for n. 1.5e-7 has n -6, which just misses the branch above, and e
        // is -7 again. The sign is written separately, hence the absolute value below.
        const int e = n - 1;
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += e < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(e));
    }
    return QString::fromLatin1(sign + out);
}

QString requireText(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    // fail does not return, so the dereference after this check is reached only with a non-null
    // pointer to the right type. The other readers rely on the same order.
    if (!v || !v->is_string())
        fail(key, "text", v);
    return toQString(*v);
}

qint64 requireInt(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    // The stored type decides, not the numeric value: 8 passes, while 8.0 is held as a real and is
    // refused.
    if (!v || !isInteger(*v))
        fail(key, "integer", v);
    return v->get<qint64>();
}

bool requireBool(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v || !v->is_boolean())
        fail(key, "boolean", v);
    return v->get<bool>();
}

const Json &requireObject(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v || !v->is_object())
        fail(key, "object", v);
    return *v;
}

const Json &requireList(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v || !v->is_array())
        fail(key, "list", v);
    return *v;
}

std::optional<QString> optionalText(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(key, "text or null", v);
    return toQString(*v);
}

std::optional<QString> trimmedTextForm(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    QString text = textForm(*v).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<qint64> optionalInt(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (!isInteger(*v))
        fail(key, "integer or null", v);
    return v->get<qint64>();
}

std::optional<bool> optionalBool(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        fail(key, "boolean or null", v);
    return v->get<bool>();
}

const Json *optionalObject(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (v && !v->is_object())
        fail(key, "object or null", v);
    return v;
}

const Json *optionalList(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (v && !v->is_array())
        fail(key, "list or null", v);
    return v;
}

std::optional<double> optionalRealFromText(const Json &object, std::string_view key)
{
    const Json *v = member(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_float())
        return v->get<double>();
    // Anything but a stored real goes through its text form, so the integer 8 and the text "8.5"
    // both parse. true fails, and so does an empty text, which does not count as absent here.
    const auto parsed = parseReal(textForm(*v));
    if (!parsed)
        fail(key, "a real number", v);
    return parsed;
}

std::optional<qint64> parseInteger(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'+' || t[0] == u'-') {
        negative = t[0] == u'-';
        i = 1;
    }
    // A sign alone has no digits and is no number.
    if (i == t.size())
        return std::nullopt;
    // Accumulate negatively so that the smallest 64-bit value parses too.
    qint64 acc = 0;
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int d = c - u'0';
        // Checks that acc * 10 - d stays at or above minValue before computing it, since signed
        // overflow is undefined. Division truncates toward zero: for d 8 the bound is
        // -922337203685477580, for d 9 it is -922337203685477579, so -9223372036854775808 passes
        // and -9223372036854775809 does not.
        if (acc < (minValue + d) / 10)
            return std::nullopt;
        acc = acc * 10 - d;
    }
    if (!negative) {
        // The smallest value has no positive counterpart, so 9223372036854775808 without a minus
        // is refused rather than negated.
        if (acc == minValue)
            return std::nullopt;
        return -acc;
    }
    return acc;
}

std::optional<double> parseReal(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    std::string s;
    s.reserve(size_t(t.size()));
    for (QChar c : t) {
        // With ASCII alone, each QChar narrows to one char without loss.
        if (c.unicode() > 127)
            return std::nullopt;
        s.push_back(char(c.unicode()));
    }
    bool negative = false;
    std::string_view body(s);
    // from_chars accepts no leading plus, so the sign is stripped here and applied again at the
    // end. The body may now be empty; the digit count below refuses it.
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (body == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    // digits [. digits] [e [sign] digits], with digits on at least one side of the point.
    size_t i = 0;
    // The shape is checked by hand because from_chars also accepts spellings such as inf and nan,
    // and stops quietly at trailing text. Here 5. and .5 pass, while a lone point, 1e and 1x are
    // refused.
    size_t intDigits = 0, fracDigits = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
        ++i;
        ++intDigits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != body.size())
        return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars refuses to round: overflow goes to infinity, underflow to zero.
        const bool tiny = body.find_first_of("123456789") != std::string_view::npos
            && (body.find("e-") != std::string_view::npos
                || body.find("E-") != std::string_view::npos);
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<QDateTime> parseDateTime(QStringView text)
{
    // Groups: 1 signed year, 2 month, 3 day, 4 hour, 5 minute, 6 second, 7 fraction, 8 the whole
    // zone, 9 to 11 the zone's sign, hours and minutes. The zone sits inside the optional time
    // part, so a date alone cannot carry one. In 20240301 the year group first takes six digits,
    // then backs off to 2024 so that month and day can match.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const QStringView yearText = m.capturedView(1);
    // toInt knows no sign, so a leading one is skipped here and a minus is applied afterwards.
    int year = toInt(yearText.mid(yearText[0] == u'+' || yearText[0] == u'-' ? 1 : 0));
    if (yearText[0] == u'-')
        year = -year;
    const QDate date(year, toInt(m.capturedView(2)), toInt(m.capturedView(3)));
    // The pattern checks only digit counts; this refuses dates such as 2024-02-30.
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    if (m.hasCaptured(7)) {
        const QStringView frac = m.capturedView(7);
        // The fraction is cut to milliseconds, not rounded: .12345 gives 123. Shorter ones are
        // scaled up, so .5 starts as 5 and two passes of the loop make it 500.
        ms = toInt(frac.left(3));
        for (qsizetype i = frac.size(); i < 3; ++i)
            ms *= 10;
    }
    const QTime time(m.hasCaptured(4) ? toInt(m.capturedView(4)) : 0,
        m.hasCaptured(5) ? toInt(m.capturedView(5)) : 0,
        m.hasCaptured(6) ? toInt(m.capturedView(6)) : 0, ms);
    // Hour 24 and second 60 match the pattern but are refused here.
    if (!time.isValid())
        return std::nullopt;
    if (!m.hasCaptured(8))
        return QDateTime(date, time, Qt::LocalTime);
    QDateTime utc(date, time, Qt::UTC);
    // Group 9 is set only for a numeric zone; with Z the fields are already UTC.
    if (m.hasCaptured(9)) {
        const int hours = toInt(m.capturedView(10));
        const int minutes = m.hasCaptured(11) ? toInt(m.capturedView(11)) : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int offset = (hours * 60 + minutes) * 60;
        // The offset is taken away to reach UTC: 10:20+03:30 has an offset of 12600 seconds and
        // becomes 06:50. A minus zone adds it instead.
        utc = utc.addSecs(m.capturedView(9) == u"-" ? offset : -offset);
    }
    return utc;
}

QString toIso8601(const QDateTime &value)
{
    const bool utc = value.timeSpec() == Qt::UTC;
    // A value with a fixed offset or a named zone is converted to UTC first, so its text ends in
    // Z. Only a local time is written without a zone.
    const QDateTime dt = (utc || value.timeSpec() == Qt::LocalTime) ? value : value.toUTC();
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Years outside 0 to 9999 get a sign and six digits, a form parseDateTime also matches: 12024
    // becomes +012024.
    QString year;
    if (d.year() >= 0 && d.year() <= 9999)
        year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    else
        year = (d.year() < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + QStringLiteral("%1").arg(std::abs(d.year()), 6, 10, QLatin1Char('0'));
    QString out = year
        + QStringLiteral("-%1-%2T%3:%4:%5.%6")
              .arg(d.month(), 2, 10, QLatin1Char('0'))
              .arg(d.day(), 2, 10, QLatin1Char('0'))
              .arg(t.hour(), 2, 10, QLatin1Char('0'))
              .arg(t.minute(), 2, 10, QLatin1Char('0'))
              .arg(t.second(), 2, 10, QLatin1Char('0'))
              .arg(t.msec(), 3, 10, QLatin1Char('0'));
    if (utc || dt.timeSpec() == Qt::UTC)
        out += QLatin1Char('Z');
    return out;
}

// An absent value becomes an explicit JSON null, which member reports as missing when it is read
// back.
Json dateTimeOrNull(const std::optional<QDateTime> &value)
{
    return value ? Json(toIso8601(*value).toStdString()) : Json(nullptr);
}

Json textOrNull(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json intOrNull(const std::optional<qint64> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace zuvo::json
