#pragma once
// Bodies of numbered fields: a count byte, then (field number byte, complete value) pairs.

#include "core/db/box_binary.h"
#include "core/db/box_value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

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

} // namespace zuvo
