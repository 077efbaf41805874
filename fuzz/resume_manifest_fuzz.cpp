// Fuzz target: any bytes as a download's resume manifest and its backup, as a killed run leaves
// them. Loading never throws; a manifest that loads saves and loads back unchanged; and the
// start-up read of the task store takes it without crashing and never takes a task whose file
// is not on disk for a finished one.
//
// Input: the first byte picks the form; the rest is the current file's text, then a NUL byte
// and the backup's text (no backup without the NUL). With the first byte odd each text is a
// payload alone and gets wrapped with its right checksum, so the payload reader sees it.
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "core/utils/json_read.h"
#include "fuzz_support.h"
#include "share/download_manager/download_manager.h"
#include "share/download_manager/resume/download_resume_manifest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

using namespace zuvo;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    BoxStore store;
    std::unique_ptr<DownloadManagerIMPL> manager;

    QString root() const { return dir.filePath(QStringLiteral("downloads")); }
    QString savePath() const { return root() + QStringLiteral("/e/e.mp4"); }
    QString roundTripPath() const { return root() + QStringLiteral("/again/again.mp4"); }
};

Fixture &fixture()
{
    // Made at the first input, after the application object, so it goes before that at exit.
    static Fixture f;
    if (!f.manager) {
        f.store.init(f.dir.filePath(QStringLiteral("boxes")));
        _registerAdaptersOnce(f.store);
        if (!fuzz::waitOrFail(openBoxes(&f.store)))
            fuzz::fault("the boxes did not open");
        QDir().mkpath(f.root() + QStringLiteral("/e"));
        QDir().mkpath(f.root() + QStringLiteral("/again"));
        DownloadManagerIMPL::Services services;
        services.downloadRoot = f.root();
        f.manager = std::make_unique<DownloadManagerIMPL>(nullptr, &f.store, services);
    }
    return f;
}

// The text as a manifest file with the checksum its payload needs; unparsable text stays as is.
QByteArray withChecksum(const QByteArray &payloadText)
{
    try {
        const Json payload = json::parse(payloadText);
        const std::string compact = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
        const QByteArray utf8(compact.data(), qsizetype(compact.size()));
        return "{\"checksum\":\"" + DownloadResumeManifestStore::digestOf(utf8).toLatin1()
            + "\",\"payload\":" + utf8 + "}";
    } catch (const JsonReadError &) {
        return payloadText;
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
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
    DownloadResumeManifestStore manifests;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool payloads = !input.isEmpty() && (input[0] & 1);
    const QByteArray rest = input.mid(1);
    const qsizetype split = rest.indexOf('\0');
    QByteArray current = split < 0 ? rest : rest.left(split);
    std::optional<QByteArray> backup;
    if (split >= 0)
        backup = rest.mid(split + 1);
    if (payloads) {
        current = withChecksum(current);
        if (backup)
            backup = withChecksum(*backup);
    }

    if (!fuzz::waitOrFail(manifests.remove(f.savePath())))
        return 0;
    writeFile(DownloadResumeManifestStore::pathFor(f.savePath()), current);
    if (backup)
        writeFile(DownloadResumeManifestStore::backupPathFor(f.savePath()), *backup);

    const std::optional<DownloadResumeManifest> loaded
        = QCoro::waitFor(manifests.load(f.savePath()));
    if (loaded && fuzz::waitOrFail(manifests.remove(f.roundTripPath()))
        && fuzz::waitOrFail(manifests.save(f.roundTripPath(), *loaded))) {
        const std::optional<DownloadResumeManifest> again
            = QCoro::waitFor(manifests.load(f.roundTripPath()));
        if (!again || !(*again == *loaded))
            fuzz::fault("a saved manifest did not load back unchanged");
    }

    // The task of an unfinished transfer that the manifest belongs to, as a killed run left it.
    const QString taskId = loaded && !loaded->taskId.isEmpty() && loaded->taskId.size() <= 200
        ? loaded->taskId
        : QStringLiteral("e");
    Box &tasks = HiveBoxes::taskDownloadManger(&f.store);
    tasks.clear();
    const DownloadTaskModel task { .url = QStringLiteral("https://m1.example/v.mp4"),
        .fileName = QStringLiteral("e.mp4"),
        .animeId = QStringLiteral("a"),
        .episodeId = taskId,
        .savePath = f.savePath(),
        .totalBytes = loaded ? loaded->totalBytes : qint64(size),
        .status = DownloadStatusEnum::downloading,
        .engineVersion = 2 };
    try {
        tasks.put(BoxKey(taskId), QVariant::fromValue(task));
    } catch (const BoxError &) {
        return 0;
    }
    QCoro::waitFor(f.manager->loadFromDB());
    for (const DownloadTaskModel &read : f.manager->tasks()) {
        if (read.status == DownloadStatusEnum::completed)
            fuzz::fault("a task whose file is missing was taken as finished");
    }
    return 0;
}
