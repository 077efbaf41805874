/*
 * Keeps key-value boxes in memory, each backed by an append-only file of frames. The store finds
 * or creates a box by lower-cased name; opening takes the lock, settles compaction leftovers and
 * replays the frames into a sorted map. Writes share one path that encodes, updates the map,
 * notifies, appends and then compacts if enough frames are obsolete. The map entries' offsets, the
 * write offset and the obsolete count must agree with the file, so each step that changes the file
 * also updates or restores them. Lazy boxes keep only offsets and lengths and read values on
 * demand.
 */
#include "core/db/box_store.h"

#include "core/db/box_binary.h"
#include "core/db/box_frame.h"
#include "core/desktop/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QtEndian>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

namespace zuvo {

namespace {

// The read window when a lazy box is loaded, and the largest piece copied at once by compaction.
// Loading reads more than this for a single frame that is longer.
constexpr qint64 kBufferSize = 64000;

const QString kCorruptedLazyValue
    = QStringLiteral("Could not read value from box. Maybe your box is corrupted.");

// Gives std::filesystem the same file name that QFile uses: wide characters on Windows, the
// encoded bytes elsewhere. A plain narrow conversion could name another file when the path has
// non-ASCII characters.
std::filesystem::path fsPath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Qt words a folder in the file's place as its own message; the user reads the system's.
QString boxFileOpenFailureReason(const QString &path, const QFile &file)
{
    if (QFileInfo(path).isDir())
        return QString::fromStdString(std::make_error_code(std::errc::is_a_directory).message());
    return file.errorString();
}

} // namespace

// ---------------------------------------------------------------- Box

Box::Box(const QString &name, const QString &folder, QMetaType valueType, bool lazy,
    const TypeRegistry *registry)
    : m_name(name)
    , m_dataPath(folder + QLatin1Char('/') + name + BoxStore::dataFileExtension())
    , m_compactionPath(m_dataPath + QLatin1Char('c'))
    , m_lockPath(folder + QLatin1Char('/') + name + QStringLiteral(".lock"))
    , m_valueType(valueType)
    , m_lazy(lazy)
    , m_registry(registry)
{ }

Box::~Box()
{
    close();
}

void Box::open()
{
    // The lock comes first: the compaction leftovers below belong to whoever holds it.
    m_lock.acquire(m_lockPath);
    // Until the load has succeeded m_open is false, so close() would return at once; the handler
    // below therefore undoes the partial open itself, giving up the file, the lock and the entries
    // read so far.
    try {
        // With the data file present, a compaction file is an unfinished copy and is discarded,
        // since compact() renames it over the data only once it is complete. With the data file
        // missing, the compaction file is the one copy left and takes its place.
        const bool dataExists = QFile::exists(m_dataPath);
        if (dataExists) {
            if (QFile::exists(m_compactionPath))
                QFile::remove(m_compactionPath);
        } else if (QFile::exists(m_compactionPath)) {
            qDebug() << "Restoring compacted file.";
            if (!QFile::rename(m_compactionPath, m_dataPath))
                throw BoxError(QStringLiteral("Could not restore the compacted file %1.")
                                   .arg(m_compactionPath));
        }

        m_file.setFileName(m_dataPath);
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            const QString reason = boxFileOpenFailureReason(m_dataPath, m_file);
            throw BoxError(BoxError::Cause::fileAccess,
                QStringLiteral("Could not open the box file %1: %2.").arg(m_dataPath, reason),
                m_dataPath, reason);
        }
        // Also tightens a file an earlier version left readable by others.
        if (!makeOwnerOnly(m_dataPath))
            qDebug().noquote() << "Box: could not restrict" << m_dataPath << "to its owner";
        readFrames();
    } catch (...) {
        m_file.close();
        m_lock.release();
        m_entries.clear();
        m_obsolete = 0;
        throw;
    }
    m_open = true;
}

// Replays the frames from the start of the file and leaves m_writeOffset just after the last good
// one. A normal box reads the file in one go; a lazy one moves a window over it, so its values
// need not all be in memory.
void Box::readFrames()
{
    const qint64 size = m_file.size();
    QByteArray buffer;
    qint64 bufferStart = 0;
    if (!m_lazy) {
        buffer = m_file.readAll();
    }
    qint64 pos = 0;
    bool damaged = false;
    while (pos < size) {
        // Ensures [pos, pos + count) is in the buffer; false when the file ends first.
        auto ensure = [&](qint64 count) {
            if (pos + count > size)
                return false;
            // The buffer holds file bytes from bufferStart on, so a file position turns into a
            // buffer index by subtracting bufferStart. With bufferStart 64000, position 64010 is
            // index 10.
            if (pos >= bufferStart && pos + count <= bufferStart + buffer.size())
                return true;
            m_file.seek(pos);
            buffer = m_file.read(std::max(kBufferSize, count));
            bufferStart = pos;
            return buffer.size() >= count;
        };
        if (!ensure(4)) {
            damaged = true;
            break;
        }
        const quint32 declared
            = qFromLittleEndian<quint32>(buffer.constData() + (pos - bufferStart));
        // The minimum is tested first, as a length of 0 would otherwise never move pos forward. A
        // huge damaged length fails in ensure, against the file size, before anything is read for
        // it.
        if (declared < BoxFrame::minLength || !ensure(declared)) {
            damaged = true;
            break;
        }
        // Taken only after both ensure calls: a refill replaces the buffer, and a view made
        // earlier would point into the old one.
        const QByteArrayView frame(buffer.constData() + (pos - bufferStart), declared);
        if (BoxFrame::checkedLength(frame) != declared) {
            damaged = true;
            break;
        }
        applyLoadedFrame(frame, quint32(pos));
        pos += declared;
    }
    // Cuts the file at the first bad frame. If frames are good up to byte 240 of 300, the file
    // shrinks to 240 and the next append starts there. Later frames go too, even intact ones,
    // because without a valid length their start is unknown.
    if (damaged) {
        qDebug() << "Recovering corrupted box.";
        if (!m_file.resize(pos))
            throw BoxError(QStringLiteral("Could not truncate the damaged box file %1: %2.")
                               .arg(m_dataPath, m_file.errorString()));
    }
    m_writeOffset = pos;
}

// Frames come in file order, so the last one for a key wins. Putting a key twice and then deleting
// it counts 2 obsolete frames: the second put replaces the first, and the deletion ends the
// second. The deletion frame itself is not counted.
void Box::applyLoadedFrame(QByteArrayView frame, quint32 offset)
{
    BoxFrame::Decoded decoded = BoxFrame::decode(frame, m_registry, !m_lazy);
    // One search per frame: the position found serves the update, the erase and the insert.
    const auto it = m_entries.lower_bound(decoded.key);
    // lower_bound gives the first key not less than the wanted one, so the two are equal exactly
    // when the wanted key is not less either.
    const bool present = it != m_entries.end() && !(decoded.key < it->first);
    if (decoded.deleted) {
        if (present) {
            m_entries.erase(it);
            ++m_obsolete;
        }
        return;
    }
    Entry entry { std::move(decoded.value), offset, quint32(frame.size()) };
    if (present) {
        ++m_obsolete;
        it->second = std::move(entry);
    } else {
        m_entries.emplace_hint(it, std::move(decoded.key), std::move(entry));
    }
}

// The data file is closed before the lock is released, so that the next holder does not find it
// still in use here. Clearing the entries is what makes containsKey, keys and length report an
// empty box, as they do not check m_open.
void Box::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_file.close();
    m_lock.release();
    m_entries.clear();
}

void Box::ensureOpen() const
{
    if (!m_open)
        throw BoxError(QStringLiteral("Box has already been closed."));
}

bool Box::acceptsWrite(const char *operation) const
{
    if (m_open)
        return true;
    qWarning().noquote() << QStringLiteral("Box \"%1\": %2 on a closed box ignored.")
                                .arg(m_name, QLatin1String(operation));
    return false;
}

bool Box::containsKey(const BoxKey &key) const
{
    return m_entries.count(key) > 0;
}

// The default stands in only for an absent key; an entry holding an unset value returns that
// value.
QVariant Box::get(const BoxKey &key, const QVariant &defaultValue) const
{
    ensureOpen();
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return defaultValue;
    return m_lazy ? readLazyValue(it->second) : it->second.value;
}

// Moves the file position, which is why writeFrames compares the position with the write offset
// before it appends. The length and checksum are tested again because decode relies on a checked
// frame and the bytes are read anew from disk.
QVariant Box::readLazyValue(const Entry &entry) const
{
    if (!m_file.seek(entry.offset))
        throw BoxError(kCorruptedLazyValue);
    const QByteArray bytes = m_file.read(entry.length);
    if (bytes.size() != qsizetype(entry.length) || BoxFrame::checkedLength(bytes) != entry.length)
        throw BoxError(kCorruptedLazyValue);
    return BoxFrame::decode(bytes, m_registry).value;
}

QList<BoxKey> Box::keys() const
{
    QList<BoxKey> keys;
    keys.reserve(qsizetype(m_entries.size()));
    for (const auto &[key, entry] : m_entries)
        keys.append(key);
    return keys;
}

QVariantList Box::values() const
{
    ensureOpen();
    QVariantList values;
    values.reserve(qsizetype(m_entries.size()));
    for (const auto &[key, entry] : m_entries)
        values.append(m_lazy ? readLazyValue(entry) : entry.value);
    return values;
}

// Widens the value first and compares it with the box's type afterwards, so an integer is tested
// as qint64. In a double box, int 3 becomes qint64 3 and then 3.0. A box without a value type
// takes anything, and an unset value passes in any box.
QVariant Box::normalized(const QVariant &value) const
{
    // Memory holds what a reopen would read: integers as qint64, reals as double.
    QVariant v = value;
    const int id = v.metaType().id();
    if (isBoxIntegerType(id))
        v = QVariant(v.toLongLong());
    else if (id == QMetaType::Float)
        v = QVariant(v.toDouble());
    else if (v.metaType() == QMetaType::fromType<QList<int>>()) {
        const auto ints = v.value<QList<int>>();
        v = QVariant::fromValue(QList<qint64>(ints.begin(), ints.end()));
    }
    if (!m_valueType.isValid() || !v.isValid() || v.metaType() == m_valueType)
        return v;
    if (m_valueType == QMetaType::fromType<double>()
        && v.metaType() == QMetaType::fromType<qint64>())
        return QVariant(v.toDouble());
    // The value's own type may differ from the box's type here; what counts is that the adapter
    // chosen for the value is the one declared for the box's type.
    if (const auto adapter = m_registry ? m_registry->adapterForValue(v) : nullptr;
        adapter && adapter->valueType() == m_valueType)
        return v;
    throw BoxError(QStringLiteral("Cannot put a value of type %1 into the box \"%2\" of value "
                                  "type %3.")
                       .arg(QString::fromLatin1(v.metaType().name()), m_name,
                           QString::fromLatin1(m_valueType.name())));
}

void Box::put(const BoxKey &key, const QVariant &value)
{
    if (!acceptsWrite("put"))
        return;
    writeFrames({ { key, value } }, {});
}

void Box::putAll(const QList<std::pair<BoxKey, QVariant>> &entries)
{
    if (!acceptsWrite("put"))
        return;
    writeFrames(entries, {});
}

void Box::deleteKey(const BoxKey &key)
{
    if (!acceptsWrite("delete"))
        return;
    writeFrames({}, { key });
}

void Box::deleteAll(const QList<BoxKey> &keys)
{
    if (!acceptsWrite("delete"))
        return;
    writeFrames({}, keys);
}

// The one path for puts and deletes. Encoding can throw and so runs before any state changes;
// after that the map is updated, listeners are told and all frames go out in one append, with the
// undo list ready in case it fails.
void Box::writeFrames(const QList<std::pair<BoxKey, QVariant>> &puts, const QList<BoxKey> &deletes)
{
    ensureOpen();

    struct Change
    {
        BoxKey key;
        QVariant value;
        bool deleted;
        QByteArray frame;
    };
    QList<Change> changes;
    // Encode everything first: a bad key or value fails the call before anything changes.
    for (const auto &[key, value] : puts) {
        QVariant v = normalized(value);
        QByteArray frame = BoxFrame::encode(key, v, m_registry);
        changes.append({ key, std::move(v), false, std::move(frame) });
    }
    // An absent key gets no frame, and a key listed twice gets one. Without this the second
    // deletion would find no entry to erase in the loop below.
    std::set<BoxKey> pending;
    for (const BoxKey &key : deletes) {
        if (!m_entries.count(key) || pending.count(key))
            continue;
        pending.insert(key);
        changes.append({ key, {}, true, BoxFrame::encodeDeletion(key) });
    }
    if (changes.isEmpty())
        return;

    // Apply to memory and notify at once.
    struct Undo
    {
        BoxKey key;
        std::optional<Entry> previous;
    };
    // One record per change, taken just before that change is applied, so a key put twice has two
    // records.
    QList<Undo> undo;
    const int obsoleteBefore = m_obsolete;
    const qint64 writeStart = m_writeOffset;
    qint64 offset = writeStart;
    QByteArray buffer;
    for (Change &change : changes) {
        const auto it = m_entries.find(change.key);
        undo.append({ change.key,
            it != m_entries.end() ? std::optional<Entry>(it->second) : std::nullopt });
        if (it != m_entries.end())
            ++m_obsolete;
        if (change.deleted) {
            // The event for a deletion carries the value that was removed; in a lazy box that
            // value is unset, since entries there hold none.
            change.value = it->second.value;
            m_entries.erase(it);
        } else {
            // The offset is where the frame will land once the append succeeds. Starting at 500,
            // frames of 40 and 30 bytes get offsets 500 and 540, and the next write starts at 570.
            Entry entry { m_lazy ? QVariant() : change.value, quint32(offset),
                quint32(change.frame.size()) };
            if (it != m_entries.end())
                it->second = std::move(entry);
            else
                m_entries.emplace(change.key, std::move(entry));
        }
        offset += change.frame.size();
        buffer.append(change.frame);
    }
    // Sent after the whole batch is applied, so a listener that reads the box sees all of the
    // changes, not just those up to its own event.
    for (const Change &change : changes)
        emit changed(BoxEvent { change.key, change.value, change.deleted });

    // One append for the whole call.
    // Appends follow each other: the file is usually already at the end, and a seek is a call.
    const bool written = (m_file.pos() == writeStart || m_file.seek(writeStart))
        && m_file.write(buffer) == buffer.size() && m_file.flush();
    if (!written) {
        // The message is taken before the resize, which can replace the file's error with its own.
        const QString error = m_file.errorString();
        m_file.resize(writeStart);
        m_obsolete = obsoleteBefore;
        // Undone in reverse, so that the oldest state is restored last. If a key held A and one
        // call put B and then C, the records are A and B; going backwards sets B and then A. The
        // old offsets are valid again because the file was cut back to writeStart.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->previous)
                m_entries[it->key] = *it->previous;
            else
                m_entries.erase(it->key);
        }
        for (const Undo &u : undo) {
            if (u.previous)
                emit changed(BoxEvent { u.key, u.previous->value, false });
            else
                emit changed(BoxEvent { u.key, {}, true });
        }
        throw BoxError(
            QStringLiteral("Could not write to the box file %1: %2.").arg(m_dataPath, error));
    }
    // Moved only after a full write, so a failed call leaves the next append at the same place.
    m_writeOffset = offset;

    // The write is on disk; a failing compaction is reported and retried after the next write.
    try {
        compactIfNeeded();
    } catch (const BoxError &e) {
        qDebug() << "Box" << m_name << "compaction failed:" << e.message();
    }
}

int Box::clear()
{
    if (!acceptsWrite("clear"))
        return 0;
    // The file is emptied first; if that fails, the entries and counters are still as they were.
    if (!m_file.resize(0))
        throw BoxError(QStringLiteral("Could not clear the box file %1: %2.")
                           .arg(m_dataPath, m_file.errorString()));
    m_writeOffset = 0;
    m_obsolete = 0;
    std::map<BoxKey, Entry> dropped;
    // The entries move to a local map before any event goes out. Listeners therefore find the box
    // already empty, and whatever they do to it cannot disturb the loop below.
    dropped.swap(m_entries);
    for (const auto &[key, entry] : dropped)
        emit changed(BoxEvent { key, entry.value, true });
    return int(dropped.size());
}

void Box::compactIfNeeded()
{
    // Both limits must be passed, which keeps small boxes from being rewritten often. With 61
    // obsolete frames, 400 live entries give 0.1525 and compact, while 500 give 0.122 and do not.
    // The test for 0 avoids the division.
    const int live = int(m_entries.size());
    if (m_obsolete > 60 && (live == 0 || double(m_obsolete) / live > 0.15))
        compact();
}

// Writes the live frames to a second file and renames it over the data file, so the old data stays
// whole until the copy is complete. A copy that fails midway may leave the compaction file behind;
// the next attempt truncates it, and open() removes it when the data file exists.
void Box::compact()
{
    ensureOpen();
    if (m_compacting)
        return;
    m_compacting = true;
    // Clears the flag on each way out, including the throws below; left set, it would turn later
    // compactions into silent no-ops.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { m_compacting };

    // Pointers to map values stay valid as long as their entries are not erased, and nothing here
    // erases any. Sorting by offset makes the copy read the old file from front to back.
    std::vector<Entry *> ordered;
    ordered.reserve(m_entries.size());
    for (auto &[key, entry] : m_entries)
        ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(),
        [](const Entry *a, const Entry *b) { return a->offset < b->offset; });

    QFile out(m_compactionPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BoxError(QStringLiteral("Could not compact box: %1").arg(out.errorString()));
    makeOwnerOnly(m_compactionPath);
    QByteArray chunk;
    for (const Entry *entry : ordered) {
        if (!m_file.seek(entry->offset))
            throw BoxError(QStringLiteral("Could not compact box: Unexpected EOF."));
        qint64 remaining = entry->length;
        // A long frame is copied in pieces: 100000 bytes take a read of 64000 and one of 36000
        // when reads come back full. An empty read means the file ended or failed before the frame
        // did.
        while (remaining > 0) {
            chunk = m_file.read(std::min(remaining, kBufferSize));
            if (chunk.isEmpty())
                throw BoxError(QStringLiteral("Could not compact box: Unexpected EOF."));
            if (out.write(chunk) != chunk.size())
                throw BoxError(QStringLiteral("Could not compact box: %1").arg(out.errorString()));
            remaining -= chunk.size();
        }
    }
    // Closing flushes what is still buffered, so a full disk may show up only here. The error must
    // be checked after the close and before the rename.
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw BoxError(QStringLiteral("Could not compact box: %1").arg(out.errorString()));

    // Closed before the rename because Windows will not replace a file that Qt holds open, and
    // elsewhere the handle would go on pointing at the old file.
    m_file.close();
    std::error_code ec;
    // std::filesystem::rename replaces an existing target, whereas QFile::rename refuses to.
    std::filesystem::rename(fsPath(m_compactionPath), fsPath(m_dataPath), ec);
    // Reopened whether or not the rename worked. After a failed rename this is the old file, and
    // the entries' offsets, not yet touched, still match it.
    const bool reopened = m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (ec) {
        QFile::remove(m_compactionPath);
        if (!reopened)
            m_open = false;
        throw BoxError(
            QStringLiteral("Could not compact box: %1").arg(QString::fromStdString(ec.message())));
    }
    if (!reopened) {
        m_open = false;
        throw BoxError(QStringLiteral("Could not reopen the box file %1 after compaction: %2.")
                           .arg(m_dataPath, m_file.errorString()));
    }
    // Offsets change only now that the new file is in place, following the order of the copy.
    // Frames of 40, 30 and 50 bytes once at 0, 100 and 200 are now at 0, 40 and 70, and the next
    // write goes to 120.
    quint32 offset = 0;
    for (Entry *entry : ordered) {
        entry->offset = offset;
        offset += entry->length;
    }
    m_writeOffset = offset;
    m_obsolete = 0;
}

// ---------------------------------------------------------------- BoxStore

BoxStore::BoxStore() = default;

BoxStore::BoxStore(const QString &folder)
{
    init(folder);
}

BoxStore::~BoxStore()
{
    closeAll();
}

BoxStore &BoxStore::instance()
{
    static BoxStore store;
    return store;
}

// Trailing separators go because the paths add their own: "/a/b//" becomes "/a/b", while a lone
// "/" stays. Boxes already open keep the paths they were built with.
void BoxStore::init(const QString &folder)
{
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    m_folder = f;
}

void BoxStore::registerAdapter(std::shared_ptr<TypeAdapter> adapter)
{
    m_registry.registerAdapter(std::move(adapter));
}

// Without this check an empty folder would turn box "a" into "/a.box", at the root of the file
// system.
void BoxStore::requireFolder() const
{
    if (m_folder.isEmpty())
        throw BoxError(QStringLiteral("The box store has no folder yet: call init first."));
}

// Must give the same path as the Box constructor, which receives the name already lower-cased;
// deleteBoxFromDisk relies on the two agreeing.
QString BoxStore::dataFilePath(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name.toLower() + dataFileExtension();
}

QString BoxStore::compactionFilePath(const QString &name) const
{
    return dataFilePath(name) + QLatin1Char('c');
}

QString BoxStore::lockFilePath(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name.toLower() + QStringLiteral(".lock");
}

Box &BoxStore::openBox(const QString &name, QMetaType valueType, bool lazy)
{
    const QString key = name.toLower();
    // An open box is returned before the folder is looked at. Another type or laziness is refused
    // because callers share the one Box object.
    if (const auto it = m_boxes.find(key); it != m_boxes.end()) {
        Box &box = *it->second;
        if (box.valueType() != valueType || box.isLazy() != lazy)
            throw BoxError(QStringLiteral("The box \"%1\" is already open with another value type "
                                          "or laziness.")
                               .arg(key));
        return box;
    }
    requireFolder();
    if (!makePrivateFolder(m_folder)) {
        const QFileInfo folder(m_folder);
        // Gives a reason only when something other than a folder stands at that path; otherwise it
        // stays empty.
        const QString reason = folder.exists() && !folder.isDir()
            ? QString::fromStdString(std::make_error_code(std::errc::not_a_directory).message())
            : QString();
        throw BoxError(BoxError::Cause::fileAccess,
            QStringLiteral("Could not create the folder %1.").arg(m_folder), m_folder, reason);
    }
    // Box's constructor is private and open to BoxStore as a friend, so std::make_unique could not
    // call it.
    std::unique_ptr<Box> box(new Box(key, m_folder, valueType, lazy, &m_registry));
    // Opened before it enters the table: if this throws, the box is destroyed and the name stays
    // free for another try.
    box->open();
    Box &ref = *box;
    m_boxes.emplace(key, std::move(box));
    return ref;
}

bool BoxStore::isBoxOpen(const QString &name) const
{
    return m_boxes.count(name.toLower()) > 0;
}

Box &BoxStore::box(const QString &name, QMetaType valueType)
{
    const QString key = name.toLower();
    const auto it = m_boxes.find(key);
    if (it == m_boxes.end())
        throw BoxError(QStringLiteral("Box not found: \"%1\" is not open.").arg(key));
    if (valueType.isValid() && it->second->valueType() != valueType)
        throw BoxError(QStringLiteral("The box \"%1\" is open with value type %2, not %3.")
                           .arg(key, QString::fromLatin1(it->second->valueType().name()),
                               QString::fromLatin1(valueType.name())));
    return *it->second;
}

void BoxStore::closeBox(const QString &name)
{
    const auto it = m_boxes.find(name.toLower());
    if (it == m_boxes.end())
        return;
    // The object moves to m_closed instead of being destroyed, so references to it stay valid.
    // Opening the name again makes a new Box; old references stay with the closed one.
    std::unique_ptr<Box> box = std::move(it->second);
    m_boxes.erase(it);
    box->close();
    m_closed.push_back(std::move(box));
}

void BoxStore::closeAll()
{
    // The argument refers to the map's own key, which closeBox destroys when it erases the entry,
    // so closeBox must not use its name after that point.
    while (!m_boxes.empty())
        closeBox(m_boxes.begin()->first);
}

void BoxStore::deleteBoxFromDisk(const QString &name)
{
    requireFolder();
    const QString key = name.toLower();
    // An open box is closed first, which releases its lock and its file before the data file is
    // removed.
    if (isBoxOpen(key)) {
        closeBox(key);
        QFile::remove(dataFilePath(key));
        return;
    }
    const QString lock = lockFilePath(key);
    if (BoxFileLock::isHeldElsewhere(lock))
        throw BoxError(QStringLiteral("The box \"%1\" is open in another process.").arg(key));
    // Files that do not exist are skipped; the first one that cannot be deleted ends the loop with
    // an error.
    for (const QString &path : { dataFilePath(key), compactionFilePath(key), lock }) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw BoxError(QStringLiteral("Could not delete %1.").arg(path));
    }
}

// ---------------------------------------------------------------- BoxListenable

BoxListenable::BoxListenable(const QList<Box *> &boxes, QObject *parent)
    : QObject(parent)
{
    for (Box *box : boxes)
        m_boxes.append(box);
}

// Qt calls this for each connection made to one of this object's signals. The flag makes the boxes
// be connected once; otherwise a second receiver would cause each change to be forwarded twice.
void BoxListenable::connectNotify(const QMetaMethod &signal)
{
    if (m_subscribed || signal != QMetaMethod::fromSignal(&BoxListenable::changed))
        return;
    m_subscribed = true;
    for (const QPointer<Box> &box : m_boxes) {
        // A box destroyed in the meantime has become null in its QPointer and is skipped.
        // Connecting signal to signal passes the event on unchanged.
        if (box)
            connect(box, &Box::changed, this, &BoxListenable::changed);
    }
}

} // namespace zuvo
