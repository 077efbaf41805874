#pragma once
// A small record and its adapter for exercising records inside boxes.
#include "core/db/box_binary.h"
#include "core/db/type_adapter.h"

#include <QByteArray>
#include <QString>

namespace zuvo::testing {

struct Point
{
    qint64 x = 0;
    QString label;
    friend bool operator==(const Point &a, const Point &b)
    {
        return a.x == b.x && a.label == b.label;
    }
};

// Body: field count, then (number, value) pairs: 0 = x, 1 = label.
class PointAdapter : public TypeAdapter
{
public:
    explicit PointAdapter(int typeId = 3)
        : m_typeId(typeId)
    { }
    int typeId() const override { return m_typeId; }
    QMetaType valueType() const override;
    QVariant read(BinaryReader &reader) const override;
    void write(BinaryWriter &writer, const QVariant &value) const override;

private:
    int m_typeId;
};

// "aabbcc" -> bytes; spaces ignored.
QByteArray hex(const char *text);

} // namespace zuvo::testing

Q_DECLARE_METATYPE(zuvo::testing::Point)

#include <ostream>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

#include <QStringList>
#include <functional>

namespace zuvo::testing {

// Collects qDebug()/qWarning() lines while alive.
class CapturedMessages
{
public:
    CapturedMessages();
    ~CapturedMessages();
    QStringList lines() const;
    bool contains(const QString &part) const;

private:
    QtMessageHandler m_previous;
};

// The message of the BoxError that f throws, or empty when it throws none.
QString errorOf(const std::function<void()> &f);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// A frame with a valid checksum around arbitrary key and value bytes.
QByteArray rawFrame(const QByteArray &keyAndValue);

} // namespace zuvo::testing
