#pragma once
// What a download task's status is called and why it stopped, in the interface language.
#include "core/model/download_task_model.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace zuvo {

struct DownloadStatusEnumX
{
    static QString textI10N(DownloadStatusEnum status, const QWidget *context);
    static QString textI10N(DownloadStatusEnum status, bool persian);
};

struct DownloadTaskErrorX
{
    // Whether the row explains the task's last error: a failure, or a pause the user did not ask
    // for.
    static bool shouldShowErrorReason(const DownloadTaskModel &task);
    // The explanation of the task's last error; none without one or after a pause by the user.
    static std::optional<QString> errorTextI18N(
        const DownloadTaskModel &task, const QWidget *context);
    static std::optional<QString> errorTextI18N(const DownloadTaskModel &task, bool persian);
};

// Every start of a transfer passes here; desktop platforms need no notification permission.
QCoro::Task<bool> ensureDownloadNotificationPermission(const QWidget *context);

// "Episode 3" or "Episode 3 to 4", in either language.
QString downloadEpisodeTitle(const DownloadTaskModel &task, bool persian);

} // namespace zuvo
