#pragma once
// Bodies of numbered fields: a count byte, then (field number byte, complete value) pairs.

#include "core/db/box_binary.h"
#include "core/db/box_value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

namespace zuvo {

class FieldRecordWriter
{
public:
    FieldRecordWriter(BinaryWriter &writer, int fieldCount)
        : m_writer(writer)
    {
        m_writer.writeByte(quint8(fieldCount));
    }

    void field(int number, const QVariant &value)
    {
        m_writer.writeByte(quint8(number));
        m_writer.write(value);
    }
    void field(int number, const QString &value) { field(number, QVariant(value)); }
    void field(int number, qint64 value) { field(number, QVariant(value)); }
    void field(int number, double value) { field(number, QVariant(value)); }
    void field(int number, bool value) { field(number, QVariant(value)); }
    void field(int number, const QDateTime &value) { field(number, QVariant(value)); }
    template <typename T> void field(int number, const std::optional<T> &value)
    {
        if (value)
            field(number, *value);
        else
            field(number, QVariant());
    }
    template <typename T> void record(int number, const T &value)
    {
        field(number, QVariant::fromValue(value));
    }
    template <typename T> void record(int number, const std::optional<T> &value)
    {
        field(number, value ? QVariant::fromValue(*value) : QVariant());
    }

private:
    BinaryWriter &m_writer;
};

// The fields of one stored body by number. Reading fails with BoxError when a required field is
// missing, null or of another kind; unknown numbers are kept but never asked for.
class FieldRecord
{
public:
    static FieldRecord read(BinaryReader &reader, const char *recordName);

    QString text(int number) const;
    std::optional<QString> optionalText(int number) const;
    QString textOr(int number, const QString &fallback) const;
    // Integer fields take the integer part of any stored number.
    qint64 integer(int number) const;
    std::optional<qint64> optionalInteger(int number) const;
    qint64 integerOr(int number, qint64 fallback) const;
    double real(int number) const;
    double realOr(int number, double fallback) const;
    bool boolean(int number) const;
    bool booleanOr(int number, bool fallback) const;
    std::optional<QDateTime> optionalDateTime(int number) const;
    QStringList textListOr(int number, const QStringList &fallback) const;

    template <typename T> T record(int number) const
    {
        const QVariant v = value(number);
        if (!v.isValid())
            fail(number, "a record");
        return as<T>(number, v);
    }
    template <typename T> std::optional<T> optionalRecord(int number) const
    {
        const QVariant v = value(number);
        if (!v.isValid())
            return std::nullopt;
        return as<T>(number, v);
    }
    template <typename T> QList<T> recordList(int number) const
    {
        const QVariant v = value(number);
        if (v.metaType() != QMetaType::fromType<QVariantList>())
            fail(number, "a list of records");
        QList<T> out;
        for (const QVariant &item : v.toList())
            out.append(as<T>(number, item));
        return out;
    }

    // The stored value, invalid when the field is missing or null.
    QVariant value(int number) const { return m_fields.value(number); }

private:
    template <typename T> T as(int number, const QVariant &v) const
    {
        if (v.metaType() != QMetaType::fromType<T>())
            fail(number, QMetaType::fromType<T>().name());
        return v.value<T>();
    }
    [[noreturn]] void fail(int number, const char *expected) const;
    std::optional<qint64> number(int field, bool required) const;

    const char *m_name = "";
    QHash<int, QVariant> m_fields;
};

namespace fields {

template <typename T> struct IsOptional : std::false_type
{
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{
};
template <typename T> struct IsRecordList : std::false_type
{
};
template <typename T>
struct IsRecordList<QList<T>> : std::bool_constant<!std::is_same_v<T, QString>>
{
};

// The stored form of a member: integers as the format's integer, records through their adapters.
template <typename V> QVariant stored(const V &value)
{
    if constexpr (IsOptional<V>::value)
        return value ? stored(*value) : QVariant();
    else if constexpr (std::is_same_v<V, bool>)
        return QVariant(value);
    else if constexpr (std::is_integral_v<V>)
        return QVariant(qint64(value));
    else if constexpr (
        std::is_same_v<V,
            double> || std::is_same_v<V, QString> || std::is_same_v<V, QDateTime> || std::is_same_v<V, QStringList>)
        return QVariant(value);
    else if constexpr (IsRecordList<V>::value) {
        QVariantList items;
        items.reserve(value.size());
        for (const auto &item : value)
            items.append(QVariant::fromValue(item));
        return QVariant(items);
    } else
        return QVariant::fromValue(value);
}

template <typename V> V required(const FieldRecord &f, int n)
{
    if constexpr (std::is_same_v<V, QString>)
        return f.text(n);
    else if constexpr (std::is_same_v<V, bool>)
        return f.boolean(n);
    else if constexpr (std::is_integral_v<V>)
        return V(f.integer(n));
    else if constexpr (std::is_same_v<V, double>)
        return f.real(n);
    else if constexpr (IsRecordList<V>::value)
        return f.recordList<typename V::value_type>(n);
    else
        return f.record<V>(n);
}

template <typename V> std::optional<V> optional(const FieldRecord &f, int n)
{
    if constexpr (std::is_same_v<V, QString>)
        return f.optionalText(n);
    else if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
        const std::optional<qint64> v = f.optionalInteger(n);
        return v ? std::optional<V>(V(*v)) : std::nullopt;
    } else if constexpr (std::is_same_v<V, QDateTime>)
        return f.optionalDateTime(n);
    else
        return f.optionalRecord<V>(n);
}

template <typename V> V orDefault(const FieldRecord &f, int n, const V &fallback)
{
    if constexpr (std::is_same_v<V, QString>)
        return f.textOr(n, fallback);
    else if constexpr (std::is_same_v<V, bool>)
        return f.booleanOr(n, fallback);
    else if constexpr (std::is_integral_v<V>)
        return V(f.integerOr(n, fallback));
    else if constexpr (std::is_same_v<V, double>)
        return f.realOr(n, fallback);
    else if constexpr (std::is_same_v<V, QStringList>)
        return f.textListOr(n, fallback);
    else
        return f.optionalRecord<V>(n).value_or(fallback);
}

} // namespace fields

// One stored field of record R: its number and how it is read and written.
template <typename R> struct Field
{
    int number;
    std::function<void(const FieldRecord &, R &)> read;
    std::function<QVariant(const R &)> write;
};

// A member read as its type asks: required, or none when the member is optional.
template <typename R, typename V> Field<R> field(int number, V R::*member)
{
    return { number,
        [number, member](const FieldRecord &f, R &r) {
            if constexpr (fields::IsOptional<V>::value)
                r.*member = fields::optional<typename V::value_type>(f, number);
            else
                r.*member = fields::required<V>(f, number);
        },
        [member](const R &r) { return fields::stored(r.*member); } };
}

// A member that takes `fallback` when the field is missing or null.
template <typename R, typename V> Field<R> field(int number, V R::*member, V fallback)
{
    return { number,
        [number, member, fallback](
            const FieldRecord &f, R &r) { r.*member = fields::orDefault<V>(f, number, fallback); },
        [member](const R &r) { return fields::stored(r.*member); } };
}

// A member that keeps the value the record was built with when the field is missing or null.
template <typename R, typename V> Field<R> fieldKeptWhenMissing(int number, V R::*member)
{
    return { number,
        [number, member](const FieldRecord &f, R &r) {
            if (auto v = fields::optional<V>(f, number))
                r.*member = std::move(*v);
        },
        [member](const R &r) { return fields::stored(r.*member); } };
}

// The one list of a record's stored fields: reading, writing and the field count all follow it,
// so the two directions cannot disagree. Fields are written in the listed order.
template <typename R> class FieldTable
{
public:
    FieldTable(const char *recordName, std::initializer_list<Field<R>> fields)
        : m_name(recordName)
        , m_fields(fields)
    { }

    R read(BinaryReader &reader) const
    {
        const FieldRecord f = FieldRecord::read(reader, m_name);
        R record {};
        for (const Field<R> &field : m_fields)
            field.read(f, record);
        return record;
    }

    void write(BinaryWriter &writer, const R &record) const
    {
        FieldRecordWriter w(writer, int(m_fields.size()));
        for (const Field<R> &field : m_fields)
            w.field(field.number, field.write(record));
    }

private:
    const char *m_name;
    std::vector<Field<R>> m_fields;
};

} // namespace zuvo
