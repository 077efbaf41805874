// Gallery sheets of the offline library: the library, one anime's episodes, the rows in every
// status, the delete question and the completion hint.
#include "core/db/hive_boxes.h"
#include "features/download/local/download_local_anime_detail_screen.h"
#include "features/download/local/download_local_screen.h"
#include "features/download/widgets/download_episode_item.h"
#include "gallery.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace zuvo::gallery {

namespace {

// Times are counted back from the current clock, so the dates differ from run to run while the
// order of the tasks stays the same. The cast makes the product 64-bit: 300 minutes become -18000
// seconds.
QDateTime offlineGalleryTime(int minutes)
{
    return QDateTime::currentDateTime().addSecs(-60 * qint64(minutes));
}

// Everything that names the task comes from one id: anime "g1", season 1, episode 2 give
// "g1-s1e2", which is the episode id and also the file name, the url and the save path once ".mp4"
// is added. Two tasks with the same three values would therefore collide. The remaining fields
// follow from the status, so a row never shows a mix such as a paused task with a speed.
DownloadTaskModel offlineGalleryTask(const QString &anime, qint64 season, qint64 episode,
    DownloadStatusEnum status, double fraction, int minutesAgo)
{
    const QString id = QStringLiteral("%1-s%2e%3").arg(anime).arg(season).arg(episode);
    DownloadTaskModel task { .url = QStringLiteral("https://m1.example/") + id + ".mp4",
        .fileName = id + QStringLiteral(".mp4"),
        .animeId = anime,
        .episodeId = id,
        .savePath = QStringLiteral("/downloads/") + id + ".mp4",
        .totalBytes = 412'000'000,
        .status = status,
        .createdAt = offlineGalleryTime(minutesAgo),
        .season = season,
        .episode = episode };
    // The byte count is derived from the fraction so that the two agree: 0.42 of 412,000,000 is
    // about 173 million bytes. A speed (2.5 × 1024 × 1024) is given to downloading tasks alone.
    task.progressModel = DownloadProgressModel { .receivedBytes = qint64(412'000'000 * fraction),
        .percent = fraction,
        .speed = status == DownloadStatusEnum::downloading ? 2'621'440.0 : 0.0,
        .writeSpeed = 0,
        .chunks = {} };
    // A pending task has not begun, so its elapsed time keeps the model's default. For the others
    // it grows with the episode number to make the rows differ: episode 2 gets 83,000 + 122,000 =
    // 205,000 ms, or 3 min 25 s.
    if (status != DownloadStatusEnum::pending)
        task.elapsedDownloadMs = 83'000 + episode * 61'000;
    // A paused task carries a reason as well as an error, a failed one just the error.
    if (status == DownloadStatusEnum::paused) {
        task.pauseReason = QStringLiteral("offline");
        task.lastError = QStringLiteral("network");
    }
    if (status == DownloadStatusEnum::failed)
        task.lastError = QStringLiteral("http_503");
    return task;
}

// A manager over the gallery's boxes holding the tasks given (none: an empty store).
std::shared_ptr<DownloadManagerIMPL> offlineGalleryManager(const QList<DownloadTaskModel> &tasks)
{
    // Static, so that one folder serves every manager built during the run; it is removed at
    // program exit. A local one would vanish on return while the manager still pointed at it.
    static QTemporaryDir root;
    openGalleryBoxes();
    // The boxes are shared by the sheets, so what an earlier sheet stored has to go before the
    // manager loads. Otherwise the empty library could show the rows of the sheet before it.
    HiveBoxes::taskDownloadManger().clear();
    HiveBoxes::animeDetailDl().clear();
    const QString cover = QStringLiteral("https://m1.example/ok/covers/clockmaker.jpg");
    const std::pair<const char *, const char *> names[]
        = { { "The Clockmaker's Last Winter", "آخرین زمستان ساعت‌ساز" }, { "Lanterns of Hollow Bay", "فانوس‌های خلیج تهی" },
              { "Saltwind Ballad", "تصنیف باد شور" } };
    int n = 0;
    for (const auto &[english, persian] : names) {
        // The counter is raised before use, giving "g1", "g2" and "g3" in the order of the names.
        // The tasks refer to these ids, so reordering the names would put the episodes under
        // another title.
        const QString id = QStringLiteral("g%1").arg(++n);
        AnimeDetailDlModel detail { .id = id,
            .name = QString::fromUtf8(english),
            .des = QStringLiteral("An elf mage and her companions walk the roads of a world "
                                  "long after the hero's party defeated the demon king."),
            .nameFA = QString::fromUtf8(persian),
            .desFA = QStringLiteral("یک جادوگر الف و همراهانش سال‌ها پس از شکست پادشاه "
                                    "شیاطین "
                                    "راه‌های جهان را می‌پیمایند."),
            .cover = cover };
        HiveBoxes::animeDetailDl().put(id, QVariant::fromValue(detail));
    }
    DownloadManagerIMPL::Services services;
    services.downloadRoot = root.path();
    auto manager = std::make_shared<DownloadManagerIMPL>(nullptr, nullptr, services);
    // Sheet builders are plain functions that must return a finished widget, so the coroutines are
    // waited for here instead of being awaited.
    QCoro::waitFor(manager->loadFromDB());
    // Stored after start-up, which would stop the downloading ones.
    for (const DownloadTaskModel &task : tasks)
        QCoro::waitFor(manager->updateTask(task, true));
    return manager;
}

// The first five tasks must stay the episodes of g1 with one status each, because
// offlineGalleryRows() cuts exactly those off the front. The ages fall from 300 minutes to 5, so
// the list runs from oldest to newest.
QList<DownloadTaskModel> offlineGalleryEpisodes()
{
    using S = DownloadStatusEnum;
    return { offlineGalleryTask("g1", 1, 1, S::completed, 1.0, 300),
        offlineGalleryTask("g1", 1, 2, S::downloading, 0.42, 200),
        offlineGalleryTask("g1", 1, 3, S::paused, 0.18, 100),
        offlineGalleryTask("g1", 2, 1, S::failed, 0.66, 90),
        offlineGalleryTask("g1", 2, 2, S::pending, 0.0, 80),
        offlineGalleryTask("g2", 1, 1, S::completed, 1.0, 60),
        offlineGalleryTask("g2", 1, 2, S::completed, 1.0, 50),
        offlineGalleryTask("g3", 1, 1, S::downloading, 0.1, 5) };
}

// The five statuses, one row each, alternating as in a season.
QWidget *offlineGalleryRows()
{
    const QList<DownloadTaskModel> tasks = offlineGalleryEpisodes().mid(0, 5);
    // The rows are made from the local list and the manager is filled with the same one, so each
    // row's task can also be found in the store.
    auto manager = offlineGalleryManager(tasks);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    int index = 0;
    for (const DownloadTaskModel &task : tasks)
        column->addWidget(new DownloadEpisodeItem(task, manager, index++, page));
    // Takes up the height left over, so the rows stay at the top and are not stretched apart.
    column->addStretch(1);
    return page;
}

// The rows are direct children of the page in the order they were made, so this finds the
// completed first episode of g1. It returns null if the page has no row.
DownloadEpisodeItem *offlineGalleryFirstRow(QWidget *page)
{
    return page->findChild<DownloadEpisodeItem *>();
}

} // namespace

// Nothing is built here: an entry holds a name, a function that builds the widget, a size and, for
// some, a step to run on the built widget. Each builder makes its own manager, which resets the
// shared boxes to what that sheet needs.
void appendOfflineLibraryEntries(std::vector<Entry> &entries)
{
    entries.push_back({ QStringLiteral("offline_library_empty"),
        [] { return new DownloadLocalScreen(offlineGalleryManager({}), true); }, { 480, 640 } });
    entries.push_back({ QStringLiteral("offline_library_seeded"),
        [] {
            return new DownloadLocalScreen(offlineGalleryManager(offlineGalleryEpisodes()), false);
        },
        { 560, 640 }, waitForCovers });
    entries.push_back({ QStringLiteral("offline_library_anime"),
        [] {
            // The id has to be one that offlineGalleryManager() stores. The manager also holds the
            // tasks of g2 and g3, which do not belong to this anime.
            return new DownloadLocalAnimeDetailScreen(QStringLiteral("g1"),
                QStringLiteral("The Clockmaker's Last Winter"), false,
                offlineGalleryManager(offlineGalleryEpisodes()));
        },
        { 560, 1200 } });
    entries.push_back({ QStringLiteral("offline_library_rows"), [] { return offlineGalleryRows(); },
        { 560, 1000 } });
    entries.push_back({ QStringLiteral("offline_library_delete_sheet"),
        [] { return offlineGalleryRows(); }, { 560, 700 },
        [](QWidget *page) {
            // The question is asked from the step and not from the builder, as the row has to be
            // part of a finished page first. The same holds for the hint below, which suits the
            // first row because that episode is completed.
            if (DownloadEpisodeItem *row = offlineGalleryFirstRow(page))
                row->askDelete();
        } });
    entries.push_back({ QStringLiteral("offline_library_tooltip"),
        [] { return offlineGalleryRows(); }, { 560, 700 },
        [](QWidget *page) {
            if (DownloadEpisodeItem *row = offlineGalleryFirstRow(page))
                row->showCompletionHint();
        } });
}

} // namespace zuvo::gallery
