/*
 * Puts the offline library's download tasks into display order. One path groups a single anime's
 * tasks by season, sorts the tasks inside the seasons and then the seasons; the other reduces an
 * anime's task list to a few sort keys and returns the ids in order. Both sort stably, so entries
 * that tie under a mode keep the order they came in. The remaining functions serve the sort menus:
 * the modes on offer, their labels, and a coroutine that stores a choice and turns a failure into
 * false.
 */
#include "features/download/local/download_list_sort.h"

#include "l10n/app_localizations.h"

#include <QDebug>

#include <algorithm>

namespace zuvo {

namespace {

QDateTime latestCreatedOf(const QList<DownloadTaskModel> &tasks)
{
    QDateTime latest;
    for (const DownloadTaskModel &task : tasks)
        if (!latest.isValid() || task.createdAt > latest)
            latest = task.createdAt;
    return latest;
}

// The validity test is needed because a null QDateTime orders before valid ones: without it no
// task would count as earlier than the start value. An empty list gives a null time.
QDateTime earliestCreatedOf(const QList<DownloadTaskModel> &tasks)
{
    QDateTime earliest;
    for (const DownloadTaskModel &task : tasks)
        if (!earliest.isValid() || task.createdAt < earliest)
            earliest = task.createdAt;
    return earliest;
}

// Starts at 5, one past the highest rank, so a first task lowers it: a failed (3) and a pending
// (1) task give 1, an empty list 5.
int bestStatusRankOf(const QList<DownloadTaskModel> &tasks)
{
    int best = 5;
    for (const DownloadTaskModel &task : tasks)
        best = std::min(best, downloadStatusRank(task.status));
    return best;
}

} // namespace

int downloadStatusRank(DownloadStatusEnum status)
{
    switch (status) {
    case DownloadStatusEnum::downloading:
        return 0;
    case DownloadStatusEnum::pending:
        return 1;
    case DownloadStatusEnum::paused:
        return 2;
    case DownloadStatusEnum::failed:
        return 3;
    case DownloadStatusEnum::completed:
        return 4;
    }
    return 4;
}

DownloadSeasonGroups groupAndSortBySeason(
    DownloadListSortMode mode, const QList<DownloadTaskModel> &tasks)
{
    DownloadSeasonGroups seasons;
    for (const DownloadTaskModel &task : tasks) {
        // New seasons are appended in order of first appearance, which is also what the stable
        // sort below falls back on when two seasons tie.
        auto it = std::find_if(seasons.begin(), seasons.end(),
            [&task](const auto &season) { return season.first == task.season; });
        if (it == seasons.end())
            seasons.append({ task.season, { task } });
        else
            it->second.append(task);
    }

    for (auto &[season, list] : seasons) {
        std::stable_sort(list.begin(), list.end(),
            [mode](const DownloadTaskModel &a, const DownloadTaskModel &b) {
                switch (mode) {
                case DownloadListSortMode::addedOrder:
                    return a.createdAt < b.createdAt;
                case DownloadListSortMode::seasonEpisodeDesc:
                    return a.episode > b.episode;
                case DownloadListSortMode::latestAdded:
                    return a.createdAt > b.createdAt;
                // Tasks of equal rank fall back on the episode number: paused 3, downloading 7,
                // paused 1 become 7, 1, 3.
                case DownloadListSortMode::status: {
                    const int ra = downloadStatusRank(a.status);
                    const int rb = downloadStatusRank(b.status);
                    return ra != rb ? ra < rb : a.episode < b.episode;
                }
                case DownloadListSortMode::seasonEpisodeAsc:
                case DownloadListSortMode::byName:
                    return a.episode < b.episode;
                }
                return false;
            });
    }

    // The two date modes compare seasons by their oldest or newest task. The other modes,
    // descending episodes included, keep season numbers ascending: season 1 as 3, 2, 1, then
    // season 2 as 2, 1.
    std::stable_sort(seasons.begin(), seasons.end(), [mode](const auto &a, const auto &b) {
        switch (mode) {
        case DownloadListSortMode::addedOrder:
            return earliestCreatedOf(a.second) < earliestCreatedOf(b.second);
        case DownloadListSortMode::latestAdded:
            return latestCreatedOf(a.second) > latestCreatedOf(b.second);
        default:
            return a.first < b.first;
        }
    });
    return seasons;
}

QStringList sortAnimeIds(const DownloadTaskGroups &tasks, DownloadListSortMode mode,
    const QHash<QString, QString> &names)
{
    struct AnimeKeys
    {
        QString id;
        QDateTime earliest;
        QDateTime latest;
        int bestRank;
        QString name;
    };
    // The keys are worked out once per anime, so the comparator does not walk the task lists
    // again. An anime missing from the names is compared by its id, and lowering the case here
    // makes the case-sensitive compare below ignore case.
    QList<AnimeKeys> keys;
    for (const auto &[id, list] : tasks)
        keys.append({ id, earliestCreatedOf(list), latestCreatedOf(list), bestStatusRankOf(list),
            names.value(id, id).toLower() });

    std::stable_sort(keys.begin(), keys.end(), [mode](const AnimeKeys &a, const AnimeKeys &b) {
        switch (mode) {
        case DownloadListSortMode::latestAdded:
            return a.latest > b.latest;
        case DownloadListSortMode::status:
            return a.bestRank != b.bestRank ? a.bestRank < b.bestRank : a.latest > b.latest;
        case DownloadListSortMode::byName: {
            // Code unit order, as the names are compared.
            const int byName = QString::compare(a.name, b.name, Qt::CaseSensitive);
            return byName != 0 ? byName < 0 : a.earliest < b.earliest;
        }
        // Takes in the two episode modes as well, which say nothing about whole anime: the one
        // with the oldest task comes first.
        default:
            return a.earliest < b.earliest;
        }
    });
    QStringList ids;
    for (const AnimeKeys &key : keys)
        ids.append(key.id);
    return ids;
}

QString downloadListSortLabel(DownloadListSortMode mode, bool persian)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian);
    switch (mode) {
    case DownloadListSortMode::addedOrder:
        return texts.downloadSortAddedOrder();
    case DownloadListSortMode::seasonEpisodeAsc:
        return texts.downloadSortSeasonEpisodeAsc();
    case DownloadListSortMode::seasonEpisodeDesc:
        return texts.downloadSortSeasonEpisodeDesc();
    case DownloadListSortMode::latestAdded:
        return texts.downloadSortLatestAdded();
    case DownloadListSortMode::status:
        return texts.filterStatus();
    case DownloadListSortMode::byName:
        return texts.downloadSortByName();
    }
    return {};
}

QList<DownloadListSortMode> downloadLibrarySortModes()
{
    return { DownloadListSortMode::addedOrder, DownloadListSortMode::latestAdded,
        DownloadListSortMode::byName, DownloadListSortMode::status };
}

QList<DownloadListSortMode> downloadEpisodeSortModes()
{
    return { DownloadListSortMode::addedOrder, DownloadListSortMode::seasonEpisodeAsc,
        DownloadListSortMode::seasonEpisodeDesc, DownloadListSortMode::latestAdded,
        DownloadListSortMode::status };
}

// The parameters are taken by value so that they live in the coroutine frame while the store is
// awaited.
QCoro::Task<bool> storeSortChoice(
    DownloadSortStore store, DownloadListSortMode mode, QString failureLine)
{
    try {
        co_await store(mode);
    } catch (const std::exception &error) {
        qDebug().noquote() << failureLine + QString::fromUtf8(error.what());
        co_return false;
    }
    co_return true;
}

} // namespace zuvo
