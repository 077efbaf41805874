/*
 * Turns a download task's status and stored error code into texts of the interface language. The
 * overloads that take a widget only find out the language and pass on to those that take a flag,
 * which need no widget. An error code is looked up in a table, then tried as an HTTP status, and
 * otherwise gets a general text. Whether a reason should show is decided apart from its wording,
 * by a stricter test.
 */
#include "features/download/widgets/download_status_texts.h"

#include "core/extension/extensions.h"
#include "l10n/app_localizations.h"
#include "share/playback/episode_titles.h"

namespace zuvo {

namespace {

// Holds a pointer to the text's getter and not the text, so one constant table serves both
// languages.
struct DownloadErrorText
{
    const char *code;
    QString (AppLocalizations::*text)() const;
};

// Codes with a text of their own, tested in this order.
const DownloadErrorText kDownloadErrorTexts[] = {
    { "no_space", &AppLocalizations::downloadErrorNoSpace },
    { "timeout", &AppLocalizations::downloadErrorTimeout },
    { "connection", &AppLocalizations::downloadErrorConnection },
    { "network", &AppLocalizations::downloadErrorConnection },
    { "range_mismatch", &AppLocalizations::downloadErrorRangeMismatch },
    { "background_unavailable", &AppLocalizations::downloadErrorBackgroundUnavailable },
    { "notification_permission", &AppLocalizations::downloadErrorNotificationPermission },
    { "invalid_media", &AppLocalizations::downloadErrorInvalidMedia },
    { "write_failed", &AppLocalizations::downloadErrorWriteFailed },
    { "hash_mismatch", &AppLocalizations::downloadErrorHashMismatch },
    { "checkpoint_failed", &AppLocalizations::downloadErrorCheckpointFailed },
    { "incomplete", &AppLocalizations::downloadErrorIncomplete },
    { "missing_size", &AppLocalizations::downloadErrorIncomplete },
};

} // namespace

QString DownloadStatusEnumX::textI10N(DownloadStatusEnum status, const QWidget *context)
{
    return textI10N(status, isPersian(context));
}

QString DownloadStatusEnumX::textI10N(DownloadStatusEnum status, bool persian)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian);
    // Has no default label, so a compiler that checks switches can point out a status added later.
    // The empty string below covers values outside the enumeration.
    switch (status) {
    case DownloadStatusEnum::pending:
        return texts.downloadStatusPending();
    case DownloadStatusEnum::downloading:
        return texts.downloadStatusDownloading();
    case DownloadStatusEnum::paused:
        return texts.broadcastStatusPaused();
    case DownloadStatusEnum::completed:
        return texts.downloadStatusCompleted();
    case DownloadStatusEnum::failed:
        return texts.downloadStatusFailed();
    }
    return {};
}

// A failed task with a code qualifies whatever its pause reason. A paused one needs a recorded
// reason other than "user", so a pause without a reason shows nothing. The other statuses give
// false even if an old code is still stored.
bool DownloadTaskErrorX::shouldShowErrorReason(const DownloadTaskModel &task)
{
    if (!task.lastError || task.lastError->isEmpty())
        return false;
    if (task.status == DownloadStatusEnum::failed)
        return true;
    return task.status == DownloadStatusEnum::paused && task.pauseReason
        && *task.pauseReason != QLatin1String("user");
}

std::optional<QString> DownloadTaskErrorX::errorTextI18N(
    const DownloadTaskModel &task, const QWidget *context)
{
    return errorTextI18N(task, isPersian(context));
}

// Does not look at the status: a downloading task with a stored code gets a text too. Callers that
// want the row's rule ask shouldShowErrorReason as well.
std::optional<QString> DownloadTaskErrorX::errorTextI18N(
    const DownloadTaskModel &task, bool persian)
{
    if (!task.lastError || task.lastError->isEmpty())
        return std::nullopt;
    if (task.pauseReason && *task.pauseReason == QLatin1String("user"))
        return std::nullopt;
    const AppLocalizations &texts = AppLocalizations::forPersian(persian);
    const QString &code = *task.lastError;
    for (const DownloadErrorText &text : kDownloadErrorTexts) {
        if (code == QLatin1String(text.code))
            return (texts.*text.text)();
    }
    if (code.startsWith(QLatin1String("http_"))) {
        bool ok = false;
        // "http_" is five characters long, so "http_404" leaves "404". A rest that is no number,
        // as in "http_x", puts 0 in the text.
        const int status = code.mid(5).toInt(&ok);
        return texts.downloadErrorHttp().arg(ok ? status : 0);
    }
    return texts.downloadErrorOther();
}

// Finishes without waiting for anything and ignores its argument.
QCoro::Task<bool> ensureDownloadNotificationPermission(const QWidget *)
{
    co_return true;
}

QString downloadEpisodeTitle(const DownloadTaskModel &task, bool persian)
{
    return episodeNumberText(
        AppLocalizations::forPersian(persian), task.episode, task.episodeNumberEnd);
}

} // namespace zuvo
