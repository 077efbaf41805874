/*
 * Helpers for tests of stored records: an adapter turns a Point into numbered fields and back, and
 * free functions build bytes, handle files and catch errors. Message capture keeps its lines in
 * one list shared by all instances, so starting a second capture empties what the first had
 * gathered.
 */
#include "test_records.h"

#include "core/db/box_value.h"

namespace zuvo::testing {

QMetaType PointAdapter::valueType() const
{
    return QMetaType::fromType<Point>();
}

QVariant PointAdapter::read(BinaryReader &reader) const
{
    Point p;
    const int fields = reader.readByte();
    for (int i = 0; i < fields; ++i) {
        const int number = reader.readByte();
        // The value is read before its number is looked at, so an unknown field is consumed and
        // dropped and the next pair still starts in the right place. An absent field keeps Point's
        // default.
        const QVariant v = reader.read();
        if (number == 0)
            p.x = v.toLongLong();
        else if (number == 1)
            p.label = v.toString();
    }
    return QVariant::fromValue(p);
}

void PointAdapter::write(BinaryWriter &writer, const QVariant &value) const
{
    const Point p = value.value<Point>();
    writer.writeByte(2);
    writer.writeByte(0);
    writer.write(p.x);
    writer.writeByte(1);
    writer.write(p.label);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace zuvo::testing

#include "core/db/crc32.h"

#include <QFile>
#include <QtEndian>

namespace zuvo::testing {

namespace {
QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_lines.append(message);
}
} // namespace

CapturedMessages::CapturedMessages()
{
    g_lines.clear();
    m_previous = qInstallMessageHandler(capture);
}

CapturedMessages::~CapturedMessages()
{
    qInstallMessageHandler(m_previous);
}

QStringList CapturedMessages::lines() const
{
    return g_lines;
}

bool CapturedMessages::contains(const QString &part) const
{
    return std::any_of(
        g_lines.begin(), g_lines.end(), [&](const QString &line) { return line.contains(part); });
}

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const BoxError &e) {
        return e.message();
    }
    return {};
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray rawFrame(const QByteArray &keyAndValue)
{
    QByteArray frame(4, '\0');
    frame += keyAndValue;
    // The length counts itself and the checksum: 3 bytes of key and value make 7 here, so 11 is
    // written, the size of the result. It goes in before the checksum, which covers it.
    qToLittleEndian(quint32(frame.size() + 4), frame.data());
    char crc[4];
    qToLittleEndian(crc32(frame), crc);
    return frame + QByteArray(crc, 4);
}

} // namespace zuvo::testing
