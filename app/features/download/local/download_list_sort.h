#pragma once
// The orders of the offline library (anime in the library, seasons and episodes of one anime)
// and how its screens follow the task store.
#include "core/model/download_task_model.h"
#include "share/download_manager/download_manager.h"
#include "share/download_manager/download_settings.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace zuvo {

// Stores a chosen order; a failure keeps the screen's current one.
using DownloadSortStore = std::function<QCoro::Task<void>(DownloadListSortMode mode)>;

// Stores the chosen order; true once stored, false (with `failureLine` and the reason logged)
// when the store failed.
QCoro::Task<bool> storeSortChoice(
    DownloadSortStore store, DownloadListSortMode mode, QString failureLine);

// One anime's tasks by season, in display order.
using DownloadSeasonGroups = QList<std::pair<qint64, QList<DownloadTaskModel>>>;

// downloading 0, pending 1, paused 2, failed 3, completed 4.
int downloadStatusRank(DownloadStatusEnum status);

DownloadSeasonGroups groupAndSortBySeason(
    DownloadListSortMode mode, const QList<DownloadTaskModel> &tasks);

// The anime ids in display order; `names` holds the display names of the anime that have one.
QStringList sortAnimeIds(const DownloadTaskGroups &tasks, DownloadListSortMode mode,
    const QHash<QString, QString> &names);

QString downloadListSortLabel(DownloadListSortMode mode, bool persian);

// The modes each screen offers, in menu order.
QList<DownloadListSortMode> downloadLibrarySortModes();
QList<DownloadListSortMode> downloadEpisodeSortModes();

// Selects a screen's view of the store anew (see DownloadManagerIMPL::selectGroups), replacing
// its previous selection: the view depends on the screen's mode and language too. Without a
// manager the slot hears the view of an empty store once.
template <typename Projection, typename Slot>
void reselectDownloadGroups(QMetaObject::Connection &selection, DownloadManagerIMPL *manager,
    QObject *context, Projection projection, Slot slot)
{
    QObject::disconnect(selection);
    if (manager)
        selection = manager->selectGroups(std::move(projection), context, std::move(slot));
    else
        slot(projection(DownloadTaskGroups {}));
}

} // namespace zuvo
