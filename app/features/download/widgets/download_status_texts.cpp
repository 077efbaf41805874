#include "features/download/widgets/download_status_texts.h"

#include "core/extension/extensions.h"

namespace zuvo {

namespace {

struct DownloadErrorText
{
    const char *code;
    const char *english;
    const char *persian;
};

// Codes with a text of their own, tested in this order.
const DownloadErrorText kDownloadErrorTexts[] = {
    { "no_space", "There is not enough storage for this download.",
        "فضای ذخیره‌سازی کافی برای این دانلود وجود ندارد." },
    { "timeout", "The download timed out. Your progress was saved; try again.",
        "زمان دانلود به پایان رسید. پیشرفت ذخیره شد؛ دوباره تلاش کنید." },
    { "connection", "The connection was interrupted. Your progress was saved; try again.",
        "اتصال قطع شد. پیشرفت دانلود ذخیره شد؛ دوباره تلاش کنید." },
    { "network", "The connection was interrupted. Your progress was saved; try again.",
        "اتصال قطع شد. پیشرفت دانلود ذخیره شد؛ دوباره تلاش کنید." },
    { "range_mismatch", "The server returned an invalid file range. Your progress was saved.",
        "سرور بازه نامعتبر فایل را برگرداند. پیشرفت دانلود ذخیره شد." },
    { "background_unavailable",
        "Background downloading could not start. Bring Zuvo to the foreground and try again.",
        "سرویس دانلود پس‌زمینه شروع نشد. زوو را باز نگه دارید و دوباره تلاش کنید." },
    { "notification_permission",
        "Notification permission is required for downloads. Enable notifications and try again.",
        "برای دانلود، دسترسی اعلان لازم است. اعلان‌ها را فعال کنید و دوباره تلاش کنید." },
    { "invalid_media",
        "The downloaded file failed the video integrity check. You can retry without deleting it.",
        "فایل دانلودشده بررسی سلامت ویدیو را رد کرد. بدون حذف فایل می‌توانید دوباره تلاش کنید." },
    { "write_failed", "The download file could not be written safely. Check storage and retry.",
        "نوشتن امن فایل دانلود ممکن نبود. فضای ذخیره‌سازی را بررسی و دوباره تلاش کنید." },
    { "hash_mismatch",
        "The downloaded file failed the checksum check. Retry the download without deleting "
        "progress when possible.",
        "فایل دانلودشده از بررسی صحت رد شد. در صورت امکان بدون پاک کردن پیشرفت دوباره تلاش "
        "کنید." },
    { "checkpoint_failed", "Progress could not be saved safely. Check storage and try again.",
        "ذخیره امن پیشرفت ممکن نبود. فضای ذخیره‌سازی را بررسی و دوباره تلاش کنید." },
    { "incomplete", "The download stopped before the file was complete. Your progress was saved.",
        "دانلود پیش از تکمیل فایل متوقف شد. پیشرفت دانلود ذخیره شد." },
    { "missing_size", "The download stopped before the file was complete. Your progress was saved.",
        "دانلود پیش از تکمیل فایل متوقف شد. پیشرفت دانلود ذخیره شد." },
};

} // namespace

QString DownloadStatusEnumX::textI10N(DownloadStatusEnum status, const QWidget *context)
{
    return textI10N(status, isPersian(context));
}

QString DownloadStatusEnumX::textI10N(DownloadStatusEnum status, bool persian)
{
    switch (status) {
    case DownloadStatusEnum::pending:
        return persian ? QStringLiteral("در انتظار") : QStringLiteral("Pending");
    case DownloadStatusEnum::downloading:
        return persian ? QStringLiteral("در حال دانلود") : QStringLiteral("Downloading");
    case DownloadStatusEnum::paused:
        return persian ? QStringLiteral("متوقف شده") : QStringLiteral("Paused");
    case DownloadStatusEnum::completed:
        return persian ? QStringLiteral("تکمیل شده") : QStringLiteral("Completed");
    case DownloadStatusEnum::failed:
        return persian ? QStringLiteral("خطا") : QStringLiteral("Failed");
    }
    return {};
}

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

std::optional<QString> DownloadTaskErrorX::errorTextI18N(
    const DownloadTaskModel &task, bool persian)
{
    if (!task.lastError || task.lastError->isEmpty())
        return std::nullopt;
    if (task.pauseReason && *task.pauseReason == QLatin1String("user"))
        return std::nullopt;
    const QString &code = *task.lastError;
    for (const DownloadErrorText &text : kDownloadErrorTexts) {
        if (code == QLatin1String(text.code))
            return QString::fromUtf8(persian ? text.persian : text.english);
    }
    if (code.startsWith(QLatin1String("http_"))) {
        bool ok = false;
        const int status = code.mid(5).toInt(&ok);
        const QString number = QString::number(ok ? status : 0);
        return persian ? QStringLiteral("سرور دانلود خطای ") + number
                + QStringLiteral(" برگرداند. پیشرفت دانلود ذخیره شد.")
                       : QStringLiteral("The download server returned error ") + number
                + QStringLiteral(". Your progress was saved.");
    }
    return persian ? QStringLiteral("دانلود ناموفق بود. پیشرفت ذخیره شد؛ دوباره تلاش کنید.")
                   : QStringLiteral("The download failed. Your progress was saved; try again.");
}

QCoro::Task<bool> ensureDownloadNotificationPermission(const QWidget *)
{
    co_return true;
}

QString downloadEpisodeTitle(const DownloadTaskModel &task, bool persian)
{
    QString title = (persian ? QStringLiteral("قسمت ") : QStringLiteral("Episode "))
        + QString::number(task.episode);
    if (task.episodeNumberEnd)
        title += (persian ? QStringLiteral(" تا ") : QStringLiteral(" to "))
            + QString::number(*task.episodeNumberEnd);
    return title;
}

} // namespace zuvo
