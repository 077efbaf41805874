#pragma once
// The box store: named key-value boxes, one append-only file each, in one folder.
//
//   BoxStore store;                    // or BoxStore::instance(), the process-wide one
//   store.init(folder);                // once, before the first open
//   store.registerAdapter(std::make_shared<MyAdapter>());
//   Box &box = store.openBox("settingsKey", QMetaType::fromType<QString>());
//   box.put(0, "fa");                  // keys: BoxKey (unsigned 32-bit integer or text <= 255 B)
//   QString v = box.get(0, "en").toString();
//   QObject::connect(&box, &Box::changed, ctx, [](const BoxEvent &e) { ... });
//   store.closeBox("settingsKey");     // the Box object stays, closed, until the store goes
//
// Everything is synchronous and runs on the thread that owns the store (the UI event loop).
// Failures throw BoxError with the format's message texts. A put or delete changes memory and
// notifies at once, then appends its frames to the file with one write; a failed write restores
// the file and memory (listeners see the restored values) and throws. A reference kept past
// closeBox sees an empty closed box: a put, delete or clear on it changes nothing and logs a
// warning (a late sign-out must not take the program down); reading a value from it throws.
// Values are QVariants; see box_value.h for the representation of each stored kind. Box names
// are case-insensitive: files and the table of open boxes use the lower-cased name. Files of box
// "name" in the folder: "name.box" (data), "name.boxc" (compaction, transient), "name.lock"
// (while open).
#include "core/db/box_file_lock.h"
#include "core/db/box_value.h"
#include "core/db/type_adapter.h"

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

namespace zuvo {

class BoxStore;

class Box : public QObject
{
    Q_OBJECT
public:
    ~Box() override;

    QString name() const { return m_name; } // lower-cased
    QMetaType valueType() const { return m_valueType; }
    bool isOpen() const { return m_open; }
    bool isLazy() const { return m_lazy; }
    QString path() const { return m_dataPath; }

    bool containsKey(const BoxKey &key) const;
    // The value under `key`, or `defaultValue` when the key is absent. A lazy box reads the
    // value from its file.
    QVariant get(const BoxKey &key, const QVariant &defaultValue = {}) const;
    template <typename T> T get(const BoxKey &key, const T &defaultValue = T()) const
    {
        const QVariant v = get(key);
        return v.isValid() && v.canConvert<T>() ? v.value<T>() : defaultValue;
    }
    void put(const BoxKey &key, const QVariant &value);
    void putAll(const QList<std::pair<BoxKey, QVariant>> &entries);
    // Deleting an absent key writes nothing.
    void deleteKey(const BoxKey &key);
    void deleteAll(const QList<BoxKey> &keys);
    // Empties the file and the box; returns the number of entries dropped.
    int clear();
    int length() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // In key order: integer keys ascending, then text keys in code-unit order.
    QList<BoxKey> keys() const;
    QVariantList values() const;

    // Frames in the file that later frames replaced or deleted.
    int obsoleteFrameCount() const { return m_obsolete; }
    // Copies the live frames to a fresh file. Runs on its own after writes when obsolete frames
    // pile up (more than 60 and more than 15% of the live entries).
    void compact();

signals:
    void changed(const zuvo::BoxEvent &event);

private:
    friend class BoxStore;
    struct Entry
    {
        QVariant value; // unset in lazy boxes
        quint32 offset = 0;
        quint32 length = 0;
    };

    Box(const QString &name, const QString &folder, QMetaType valueType, bool lazy,
        const TypeRegistry *registry);
    void open();
    void readFrames();
    void applyLoadedFrame(QByteArrayView frame, quint32 offset);
    void close();
    void ensureOpen() const;
    // False, with a warning, when the box is closed: the write is dropped.
    bool acceptsWrite(const char *operation) const;
    QVariant normalized(const QVariant &value) const;
    QVariant readLazyValue(const Entry &entry) const;
    void writeFrames(const QList<std::pair<BoxKey, QVariant>> &puts, const QList<BoxKey> &deletes);
    void compactIfNeeded();

    QString m_name;
    QString m_dataPath;
    QString m_compactionPath;
    QString m_lockPath;
    QMetaType m_valueType;
    bool m_lazy;
    const TypeRegistry *m_registry;
    bool m_open = false;
    bool m_compacting = false;
    mutable QFile m_file; // unbuffered: a failed append leaves nothing queued behind
    qint64 m_writeOffset = 0;
    int m_obsolete = 0;
    std::map<BoxKey, Entry> m_entries;
    BoxFileLock m_lock;
};

class BoxStore
{
public:
    BoxStore();
    explicit BoxStore(const QString &folder);
    ~BoxStore(); // closes every open box
    BoxStore(const BoxStore &) = delete;
    BoxStore &operator=(const BoxStore &) = delete;

    static BoxStore &instance();
    static QString dataFileExtension() { return QStringLiteral(".box"); }

    // Points the store at its folder (created with its parents at the first open).
    void init(const QString &folder);
    QString folder() const { return m_folder; }

    // Throws BoxError for an id outside 0..65439 or one already registered.
    void registerAdapter(std::shared_ptr<TypeAdapter> adapter);
    bool isAdapterRegistered(int typeId) const { return m_registry.isRegistered(typeId); }
    const TypeRegistry &registry() const { return m_registry; }

    // Opens the box, or returns it when it is already open with the same value type and
    // laziness. An invalid valueType makes a box that takes any value.
    Box &openBox(const QString &name, QMetaType valueType = {}, bool lazy = false);
    bool isBoxOpen(const QString &name) const;
    // The open box; throws when it is not open or was opened with another value type (an
    // invalid valueType skips that check).
    Box &box(const QString &name, QMetaType valueType = {});
    void closeBox(const QString &name);
    void closeAll();
    // Closes an open box and deletes its data file; for a box that is not open, deletes its data,
    // compaction and lock files. Refuses a box whose lock another live opener holds.
    void deleteBoxFromDisk(const QString &name);

    QString dataFilePath(const QString &name) const;
    QString compactionFilePath(const QString &name) const;
    QString lockFilePath(const QString &name) const;

private:
    void requireFolder() const;

    QString m_folder;
    TypeRegistry m_registry;
    std::map<QString, std::unique_ptr<Box>> m_boxes;
    // Closed boxes, kept so that references taken while they were open stay valid.
    std::vector<std::unique_ptr<Box>> m_closed;
};

// One signal for the changes of several boxes (any put, delete or clear of any of them). It
// subscribes to the boxes when its first receiver connects.
class BoxListenable : public QObject
{
    Q_OBJECT
public:
    explicit BoxListenable(const QList<Box *> &boxes, QObject *parent = nullptr);

signals:
    void changed(const zuvo::BoxEvent &event);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    QList<QPointer<Box>> m_boxes;
    bool m_subscribed = false;
};

} // namespace zuvo
