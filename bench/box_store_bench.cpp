// 10,000 record puts into a box, then a reopen that reads every value, against the floor of
// appending the same frame bytes to a plain file one put at a time and reading the file back.
#include "bench_report.h"
#include "core/db/box_binary.h"
#include "core/db/box_frame.h"
#include "core/db/box_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The record stored in each put; the field numbers used on disk are set by the adapter below, not
// by the order here.
struct Episode
{
    QString id;
    qint64 season = 0;
    qint64 episode = 0;
    double progress = 0;
    QString title;
};

// Encodes a record as a count byte followed by that many pairs of field number and value. read()
// and write() must agree on the numbers: 0 id, 1 season, 2 episode, 3 progress, 4 title.
class EpisodeAdapter : public zuvo::TypeAdapter
{
public:
    int typeId() const override { return 6; }
    QMetaType valueType() const override { return QMetaType::fromType<Episode>(); }
    QVariant read(zuvo::BinaryReader &reader) const override
    {
        Episode e;
        const int count = reader.readByte();
        for (int i = 0; i < count; ++i) {
            const int field = reader.readByte();
            // The value is consumed before the field number is looked at, so an unknown field is
            // skipped whole and the next byte is again a field number. A field that is absent
            // keeps its default.
            const QVariant v = reader.read();
            switch (field) {
            case 0:
                e.id = v.toString();
                break;
            case 1:
                e.season = v.toLongLong();
                break;
            case 2:
                e.episode = v.toLongLong();
                break;
            case 3:
                e.progress = v.toDouble();
                break;
            case 4:
                e.title = v.toString();
                break;
            default:
                break;
            }
        }
        return QVariant::fromValue(e);
    }
    void write(zuvo::BinaryWriter &writer, const QVariant &value) const override
    {
        const Episode e = value.value<Episode>();
        // Must equal the number of pairs written below, since read() loops exactly this many
        // times; a larger count would make it read beyond the record.
        writer.writeByte(5);
        writer.writeByte(0);
        writer.write(e.id);
        writer.writeByte(1);
        writer.write(e.season);
        writer.writeByte(2);
        writer.write(e.episode);
        writer.writeByte(3);
        writer.write(e.progress);
        writer.writeByte(4);
        writer.write(e.title);
    }
};

constexpr int kCount = 10000;
// An odd number, so the median is a true middle sample: the fifth of nine once sorted.
constexpr int kRounds = 9;

Episode episode(int i)
{
    // Seasons have 24 episodes, both counted from 1: i = 25 gives season 2, episode 2 and progress
    // 12.5.
    return { QStringLiteral("episode-%1").arg(i), i / 24 + 1, i % 24 + 1, i * 0.5,
        QStringLiteral("Episode title number %1").arg(i) };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto adapter = std::make_shared<EpisodeAdapter>();

    // The keys and values are made before either clock starts, as the floor's frames are.
    QList<QString> keys;
    QVariantList values;
    for (int i = 0; i < kCount; ++i) {
        // The same text as the record's id, and different for each i, so every put adds a new
        // entry and none replaces an earlier one.
        keys.append(QStringLiteral("episode-%1").arg(i));
        values.append(QVariant::fromValue(episode(i)));
    }

    zuvo::TypeRegistry registry;
    // Encoding the frames happens outside any store, so it needs a registry of its own that knows
    // the adapter.
    registry.registerAdapter(adapter);
    QList<QByteArray> frames;
    frames.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        frames.append(zuvo::BoxFrame::encode(keys.at(i), values.at(i), &registry));

    // Each side runs in a fresh folder, the two in turn.
    qint64 checksum = 0;
    qint64 bytesRead = 0;
    const auto samples = zuvo::bench::interleaved(
        kRounds,
        [&] {
            // The floor: the same frames, appended one put at a time and read back whole.
            QTemporaryDir dir;
            // The folder is created before the clock starts and removed after it stops, so neither
            // is counted; the same holds for the box below.
            return zuvo::bench::timedMs([&] {
                QFile file(dir.path() + QStringLiteral("/raw.bin"));
                // Unbuffered passes each write straight to the system. With QFile's own buffer,
                // many small frames would be merged into fewer writes and the floor would no
                // longer be one write per put.
                file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                for (const QByteArray &frame : frames)
                    file.write(frame);
                file.close();
                file.open(QIODevice::ReadOnly);
                bytesRead = file.readAll().size();
            });
        },
        [&] {
            QTemporaryDir dir;
            // Reset each round, so the printed sum covers a single pass. With all records back it
            // is 124936: 416 full seasons add 300 each, and the last 16 episodes add 136.
            checksum = 0;
            return zuvo::bench::timedMs([&] {
                // The store is local to the timed work, so building and destroying it both count
                // towards the figure.
                zuvo::BoxStore store(dir.path());
                store.registerAdapter(adapter);
                zuvo::Box &box = store.openBox(QStringLiteral("episodes"), adapter->valueType());
                for (int i = 0; i < kCount; ++i)
                    box.put(keys.at(i), values.at(i));
                // Closing comes before the second openBox so that the read goes through a reopened
                // box; the first reference is not used after this.
                store.closeAll();
                zuvo::Box &again = store.openBox(QStringLiteral("episodes"), adapter->valueType());
                // Converting each value back to an Episode is part of the measured time, and the
                // sum depends on every record read.
                for (const QVariant &v : again.values())
                    checksum += v.value<Episode>().episode;
            });
        });
    if (!samples)
        return 1;

    // The time is the median over the rounds, while the checksum comes from the last round alone.
    std::printf("box store: %d record puts, reopen, read all: %.2f ms (checksum %lld)\n", kCount,
        zuvo::bench::median(samples->figure), static_cast<long long>(checksum));
    std::printf("raw append and read of the same %lld bytes: %.2f ms\n",
        static_cast<long long>(bytesRead), zuvo::bench::median(samples->floor));
    zuvo::bench::report("box_store", *samples, "ms");
    return 0;
}
