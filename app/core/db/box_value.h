#pragma once
// Values held by boxes are QVariants. The representation of each stored kind (type id in brackets):
//   null QVariant (0)          qint64 (1; int, uint and qlonglong accepted on write)
//   double (2; float accepted) bool (3)                 QString (4)
//   QByteArray (5)             QList<qint64> (6)        QList<double> (7)
//   QList<bool> (8)            QStringList (9)          QVariantList (10)
//   BoxMap (11)                BoxReferenceList (12)
//   QSet<qint64> (13)          QSet<double> (14)        QSet<QString> (15)
//   QDateTime (18 on write; 16 reads back as local time)
//   BoxBigInt (17)             BoxSet (19)              BoxDuration (20)
//   records: any type with a registered TypeAdapter (stored id u + 32, or u + 96 above 223).
// BoxMap keeps the stored entry order; BoxSet keeps the first occurrence of each item in order.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <utility>
#include <variant>

namespace zuvo {

// Every failure of the store, with the exact message texts of the file format. A failure to use
// one of the box's files also names the file and the system's reason, so that start-up can tell
// the user which file to fix, and whether another running opener is the cause.
class BoxError : public std::runtime_error
{
public:
    enum class Cause { other, fileAccess, heldElsewhere };

    explicit BoxError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
    BoxError(Cause cause, const QString &message, QString path, QString reason = {})
        : std::runtime_error(message.toStdString())
        , m_cause(cause)
        , m_path(std::move(path))
        , m_reason(std::move(reason))
    { }
    QString message() const { return QString::fromUtf8(what()); }
    Cause cause() const { return m_cause; }
    // The file that could not be used (empty for other causes) and the system's words for why.
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    Cause m_cause = Cause::other;
    QString m_path;
    QString m_reason;
};

// A key of a box: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes.
class BoxKey
{
public:
    BoxKey()
        : m_key(quint32(0))
    { }
    BoxKey(int key); // throws BoxError when negative
    BoxKey(uint key)
        : m_key(quint32(key))
    { }
    BoxKey(qint64 key); // throws BoxError outside 0..4294967295
    BoxKey(const QString &key)
        : m_key(key)
    { }
    BoxKey(const char *utf8)
        : m_key(QString::fromUtf8(utf8))
    { }

    bool isInt() const { return m_key.index() == 0; }
    bool isText() const { return m_key.index() == 1; }
    quint32 intKey() const { return isInt() ? std::get<0>(m_key) : 0; }
    QString textKey() const { return isText() ? std::get<1>(m_key) : QString(); }
    // The key as a QVariant: qint64 for integer keys, QString for text keys.
    QVariant toVariant() const;
    QString toString() const;

    // Integer keys first in ascending order, then text keys in ascending code-unit order.
    friend bool operator<(const BoxKey &a, const BoxKey &b) { return a.m_key < b.m_key; }
    friend bool operator==(const BoxKey &a, const BoxKey &b) { return a.m_key == b.m_key; }
    friend bool operator!=(const BoxKey &a, const BoxKey &b) { return !(a == b); }

private:
    std::variant<quint32, QString> m_key;
};

using BoxMap = QList<std::pair<QVariant, QVariant>>;

struct BoxDuration
{
    qint64 milliseconds = 0;
    friend bool operator==(const BoxDuration &a, const BoxDuration &b)
    {
        return a.milliseconds == b.milliseconds;
    }
};

// An arbitrary-precision integer kept as its decimal text ("-123456789012345678901234567890").
struct BoxBigInt
{
    QString decimal;
    friend bool operator==(const BoxBigInt &a, const BoxBigInt &b)
    {
        return a.decimal == b.decimal;
    }
};

// A set of values of any kind, without duplicates, in insertion order.
struct BoxSet
{
    QVariantList items;
    friend bool operator==(const BoxSet &a, const BoxSet &b) { return a.items == b.items; }
};

// Keys of entries of another box. Only ever read from files; the program does not write them.
struct BoxReferenceList
{
    QString boxName;
    QList<BoxKey> keys;
    friend bool operator==(const BoxReferenceList &a, const BoxReferenceList &b)
    {
        return a.boxName == b.boxName && a.keys == b.keys;
    }
};

// The event of one change of a box: a put (value is the new value) or a deletion (value is the
// value that was removed).
struct BoxEvent
{
    BoxKey key;
    QVariant value;
    bool deleted = false;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::BoxKey)
Q_DECLARE_METATYPE(zuvo::BoxDuration)
Q_DECLARE_METATYPE(zuvo::BoxBigInt)
Q_DECLARE_METATYPE(zuvo::BoxSet)
Q_DECLARE_METATYPE(zuvo::BoxReferenceList)
Q_DECLARE_METATYPE(zuvo::BoxEvent)
