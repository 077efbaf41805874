// Fuzz target: any bytes as the watch-progress outbox a killed run left on disk. Reading it back
// never crashes; every record read merges another report in as a failed send would, and the
// merged record keeps non-negative seconds and reads back as it was stored.
//
// Input: with the first byte even the rest is the box file (with bit 1 set its frames get their
// right checksums first); with it odd the rest is record texts separated by NUL bytes, stored
// under the keys "e0", "e1", ... of a well-formed box, so the record reader sees them, or with
// bit 2 set under the integer keys 0, 1, ... that playing trackers keep their unsent seconds in.
// The outbox first takes those slots in, as the next start does, and none may stay.
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "features/player/data/watch_progress/watch_progress_outbox.h"
#include "fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace zuvo;

namespace {

const QString kBox = QString::fromLatin1(HiveBoxNames::watchProgressOutboxKey);

struct Fixture
{
    QTemporaryDir dir;
    BoxStore store;
};

Fixture &fixture()
{
    // Made at the first input, after the application object, so it goes before that at exit.
    static Fixture f;
    if (f.store.folder().isEmpty())
        f.store.init(f.dir.path());
    return f;
}

Box &openOutbox(BoxStore &store)
{
    return store.openBox(kBox, QMetaType::fromType<QString>());
}

// What the player does with a record at the next report of its episode that cannot be sent.
void mergeReport(WatchProgressOutbox &outbox, const PendingWatchProgress &record)
{
    const std::optional<PendingWatchProgress> before = outbox.get(record.episodeId);
    // A failed merge (an episode that cannot be a key) is passed on, and then nothing is kept.
    const std::optional<std::optional<PendingWatchProgress>> result = fuzz::waitOrNone(
        outbox.merge(record.episodeId, record.positionSeconds, record.userId, 60));
    if (!result || !*result)
        return;
    const std::optional<PendingWatchProgress> &merged = *result;
    const bool keepsSeconds = before && before->watchDeltaSeconds >= 0
        && PendingWatchProgress::sameUser(before->userId, record.userId);
    if (merged->positionSeconds < 0
        || (keepsSeconds && merged->watchDeltaSeconds < before->watchDeltaSeconds))
        fuzz::fault("merging a report lost seconds or kept a negative position");
    if (outbox.get(record.episodeId) != merged)
        fuzz::fault("a merged record did not read back as stored");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startQuietApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const char form = input.isEmpty() ? 0 : input[0];
    const QByteArray rest = input.mid(1);

    try {
        f.store.deleteBoxFromDisk(kBox);
        if (form & 1) {
            Box &box = openOutbox(f.store);
            const QList<QByteArray> texts = rest.split('\0');
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const BoxKey key
                    = form & 4 ? BoxKey(uint(i)) : BoxKey(QStringLiteral("e%1").arg(i));
                box.put(key, QString::fromUtf8(texts[i]));
            }
            f.store.closeBox(kBox);
        } else {
            QFile file(f.store.dataFilePath(kBox));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            file.write(form & 2 ? fuzz::withFrameChecksums(rest) : rest);
        }
        openOutbox(f.store);
    } catch (const BoxError &) {
        f.store.closeAll();
        return 0;
    }

    WatchProgressOutbox outbox(&f.store);
    outbox.adoptUnsent();
    for (const BoxKey &key : f.store.box(kBox).keys()) {
        if (key.isInt())
            fuzz::fault("a slot of unsent seconds stayed after the next start took them in");
    }
    for (const PendingWatchProgress &record : outbox.values())
        mergeReport(outbox, record);
    fuzz::waitOrFail(outbox.clear());
    if (!outbox.values().isEmpty())
        fuzz::fault("a cleared outbox still held records");
    f.store.closeAll();
    return 0;
}
