// Fuzz target: any bytes as a box file must open (or fail with BoxError) without crashing,
// eagerly and lazily, and whatever opened must read back and accept a write.
#include "core/db/box_binary.h"
#include "core/db/box_store.h"
#include "fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

// A record whose body is a field count and (number, value) pairs, as the program's records are.
class FieldsAdapter : public zuvo::TypeAdapter
{
public:
    int typeId() const override { return 5; }
    QMetaType valueType() const override { return QMetaType::fromType<QVariantList>(); }
    bool accepts(const QVariant &) const override { return false; }
    QVariant read(zuvo::BinaryReader &reader) const override
    {
        QVariantList fields;
        const int count = reader.readByte();
        for (int i = 0; i < count; ++i) {
            fields.append(reader.readByte());
            fields.append(reader.read());
        }
        return fields;
    }
    void write(zuvo::BinaryWriter &writer, const QVariant &value) const override
    {
        writer.writeByte(0);
        Q_UNUSED(value);
    }
};

QTemporaryDir *folder()
{
    static QTemporaryDir dir;
    return &dir;
}

void exercise(zuvo::BoxStore &store, bool lazy)
{
    const QString path = store.dataFilePath(QStringLiteral("fuzz"));
    try {
        zuvo::Box &box = store.openBox(QStringLiteral("fuzz"), {}, lazy);
        for (const zuvo::BoxKey &key : box.keys()) {
            try {
                box.get(key);
            } catch (const zuvo::BoxError &) { }
        }
        box.put(QStringLiteral("k"), QStringLiteral("v"));
        box.deleteKey(0);
    } catch (const zuvo::BoxError &) { }
    store.closeAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zuvo::fuzz::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zuvo::BoxStore store(folder()->path());
    store.registerAdapter(std::make_shared<FieldsAdapter>());
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.isEmpty() && (bytes[0] & 1))
        bytes = zuvo::fuzz::withFrameChecksums(bytes.mid(1));
    for (const bool lazy : { false, true }) {
        store.deleteBoxFromDisk(QStringLiteral("fuzz"));
        QFile file(store.dataFilePath(QStringLiteral("fuzz")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
        file.close();
        exercise(store, lazy);
    }
    return 0;
}
