/*
 * Collects a numbered body into a map and then hands out each field as the kind the caller asks
 * for. Kinds are compared exactly, so QVariant's own conversions never hide a wrong value; only
 * integers and doubles may stand in for each other. A missing field and a null one look the same
 * here, and a fallback covers just these two cases: a value of the wrong kind still ends in
 * fail().
 */
#include "core/db/adapters/field_record.h"

#include <cmath>
#include <limits>

namespace zuvo {

// Keeps the recordName pointer without copying the text, so it must outlive the record. A count of
// 0 gives an empty record; required fields then fail when they are asked for.
FieldRecord FieldRecord::read(BinaryReader &reader, const char *recordName)
{
    FieldRecord record;
    record.m_name = recordName;
    const int count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        // The number is read in its own statement because the order in which call arguments are
        // evaluated is not fixed. The value must be read even for an unknown number, or the next
        // pair would start at the wrong byte.
        const int number = reader.readByte();
        // A repeated number keeps the later value.
        record.m_fields.insert(number, reader.read());
    }
    return record;
}

// Never returns, which is why number(), real() and textListOr() can end with this call. A missing
// url in a task gives "DownloadTaskModel field 1: expected text, got null".
void FieldRecord::fail(int number, const char *expected) const
{
    const QVariant v = value(number);
    throw BoxError(
        QStringLiteral("%1 field %2: expected %3, got %4")
            .arg(QLatin1String(m_name))
            .arg(number)
            .arg(QLatin1String(expected))
            .arg(v.isValid() ? QLatin1String(v.metaType().name()) : QLatin1String("null")));
}

// A stored integer 5 throws here instead of becoming "5". A missing field is an invalid variant
// and fails the same test.
QString FieldRecord::text(int number) const
{
    const QVariant v = value(number);
    if (v.metaType() != QMetaType::fromType<QString>())
        fail(number, "text");
    return v.toString();
}

std::optional<QString> FieldRecord::optionalText(int number) const
{
    if (!value(number).isValid())
        return std::nullopt;
    return text(number);
}

QString FieldRecord::textOr(int number, const QString &fallback) const
{
    return optionalText(number).value_or(fallback);
}

// Shared by the three integer getters; `required` decides whether a missing field throws or gives
// nullopt. Fractions are cut towards zero: 7.9 gives 7 and -7.9 gives -7.
std::optional<qint64> FieldRecord::number(int field, bool required) const
{
    const QVariant v = value(field);
    if (!v.isValid()) {
        if (required)
            fail(field, "a number");
        return std::nullopt;
    }
    if (v.metaType() == QMetaType::fromType<qint64>())
        return v.value<qint64>();
    if (v.metaType() == QMetaType::fromType<double>()) {
        const double d = v.toDouble();
        // NaN compares false with both limits below, so it must be caught before the cast, which
        // is undefined for it.
        if (std::isnan(d))
            fail(field, "a number");
        // As a double this literal rounds up to 2^63, one above the largest qint64, so >= is
        // needed to keep 2^63 itself away from the cast. Infinity is clamped here as well.
        if (d >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (d <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(std::trunc(d));
    }
    fail(field, "a number");
}

qint64 FieldRecord::integer(int field) const
{
    // The dereference relies on `required` being true: number() then throws rather than return
    // nullopt.
    return *number(field, true);
}

std::optional<qint64> FieldRecord::optionalInteger(int field) const
{
    return number(field, false);
}

qint64 FieldRecord::integerOr(int field, qint64 fallback) const
{
    return number(field, false).value_or(fallback);
}

double FieldRecord::real(int field) const
{
    const QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<double>())
        return v.toDouble();
    // A whole number may be stored as an integer, so 3 reads as 3.0. Above 2^53 the conversion can
    // round.
    if (v.metaType() == QMetaType::fromType<qint64>())
        return double(v.value<qint64>());
    fail(field, "a number");
}

double FieldRecord::realOr(int field, double fallback) const
{
    return value(field).isValid() ? real(field) : fallback;
}

// Numbers are not accepted as flags: a stored 0 or 1 throws.
bool FieldRecord::boolean(int field) const
{
    const QVariant v = value(field);
    if (v.metaType() != QMetaType::fromType<bool>())
        fail(field, "a boolean");
    return v.toBool();
}

bool FieldRecord::booleanOr(int field, bool fallback) const
{
    return value(field).isValid() ? boolean(field) : fallback;
}

std::optional<QDateTime> FieldRecord::optionalDateTime(int field) const
{
    const QVariant v = value(field);
    if (!v.isValid())
        return std::nullopt;
    if (v.metaType() != QMetaType::fromType<QDateTime>())
        fail(field, "a date and time");
    return v.toDateTime();
}

// Accepts a text list or a general list whose items are all texts; one item of another kind fails
// the whole field. A stored empty list is returned as empty, not replaced by the fallback.
QStringList FieldRecord::textListOr(int field, const QStringList &fallback) const
{
    const QVariant v = value(field);
    if (!v.isValid())
        return fallback;
    if (v.metaType() == QMetaType::fromType<QStringList>())
        return v.toStringList();
    if (v.metaType() == QMetaType::fromType<QVariantList>()) {
        QStringList out;
        for (const QVariant &item : v.toList()) {
            if (item.metaType() != QMetaType::fromType<QString>())
                fail(field, "a list of texts");
            out.append(item.toString());
        }
        return out;
    }
    fail(field, "a list of texts");
}

} // namespace zuvo
