/*
 * Sends an empty progress report for an episode and remembers success as a stored mark.
 * seedIfNeeded checks the mark, then joins a running seeding or starts seed, so simultaneous calls
 * for an episode share one report. An unsuccessful attempt leaves no mark, and a later call tries
 * again.
 */
#include "features/player/data/watch_progress/download_watch_progress_seeder.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/model/episode_watch_progress_model.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

DownloadWatchProgressSeeder::DownloadWatchProgressSeeder(
    std::shared_ptr<WatchProgressSync> sync, BoxStore *store, QObject *parent)
    : QObject(parent)
    , m_sync(std::move(sync))
    , m_store(store)
{ }

QCoro::Task<bool> DownloadWatchProgressSeeder::seedIfNeeded(QString episodeId)
{
    QPointer<DownloadWatchProgressSeeder> self(this);
    try {
        // Only a stored bool of true counts as the mark; a missing value or another type leads to
        // seeding.
        const QVariant mark
            = HiveBoxes::downloadWatchProgressSeeded(m_store).get(BoxKey(episodeId));
        if (mark.metaType() == QMetaType::fromType<bool>() && mark.toBool())
            co_return true;
    } catch (const std::exception &error) {
        // Seeding twice costs one zero report; skipping it would lose the mark for good.
        qDebug().noquote() << "Read watch-progress seed flag failed:" << error.what();
    }

    if (auto it = m_running.find(episodeId); it != m_running.end()) {
        // Copied out of the map, because the call that started the seeding may erase the entry
        // while this one waits.
        const SharedTask<bool> running = it->second.task;
        const bool shared = co_await running.get();
        co_return shared;
    }

    const quint64 id = ++m_nextId;
    const SharedTask<bool> task(seed(episodeId));
    m_running[episodeId] = Running { id, task };
    std::exception_ptr failure;
    bool result = false;
    try {
        result = co_await task.get();
    } catch (...) {
        // Held back until the map entry is removed; otherwise later calls would join a seeding
        // that has already failed.
        failure = std::current_exception();
    }
    if (self) {
        // Only our own entry: a later seeding of the episode may have replaced it.
        if (auto it = m_running.find(episodeId); it != m_running.end() && it->second.id == id)
            m_running.erase(it);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<bool> DownloadWatchProgressSeeder::seed(QString episodeId)
{
    // Local copies let the report finish and be marked even if the seeder is destroyed while it
    // waits.
    std::shared_ptr<WatchProgressSync> sync = m_sync;
    BoxStore *store = m_store;
    try {
        const bool delivered = co_await sync->sendOrEnqueue(EpisodeProgressRequest {}, episodeId);
        if (delivered)
            HiveBoxes::downloadWatchProgressSeeded(store).put(BoxKey(episodeId), true);
        co_return delivered;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Watch progress after download failed:" << error.what();
    }
    co_return false;
}

// Writes the same mark a successful seeding does, so seedIfNeeded then returns true at once. If
// the write fails, the episode stays open to seeding.
void DownloadWatchProgressSeeder::skipIfAlreadyHasProgress(const QString &episodeId)
{
    try {
        HiveBoxes::downloadWatchProgressSeeded(m_store).put(BoxKey(episodeId), true);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Skip watch-progress seed failed:" << error.what();
    }
}

} // namespace zuvo
