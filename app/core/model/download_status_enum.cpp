/*
 * Maps download states to their names and back. The reverse lookup compares against
 * downloadStatusName, so the spellings live in one place.
 */
#include "core/model/download_status_enum.h"

namespace zuvo {

QString downloadStatusName(DownloadStatusEnum status)
{
    switch (status) {
    case DownloadStatusEnum::pending:
        return QStringLiteral("pending");
    case DownloadStatusEnum::downloading:
        return QStringLiteral("downloading");
    case DownloadStatusEnum::paused:
        return QStringLiteral("paused");
    case DownloadStatusEnum::completed:
        return QStringLiteral("completed");
    case DownloadStatusEnum::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators, such as a cast from an unknown byte.
    return QStringLiteral("pending");
}

QString downloadStatusText(DownloadStatusEnum status)
{
    return QStringLiteral("DownloadStatusEnum.") + downloadStatusName(status);
}

std::optional<DownloadStatusEnum> downloadStatusFromName(const QString &name)
{
    // A new enumerator must be added to this list too, or its name will not be found. The match is
    // exact and case-sensitive.
    for (const auto s :
        { DownloadStatusEnum::pending, DownloadStatusEnum::downloading, DownloadStatusEnum::paused,
            DownloadStatusEnum::completed, DownloadStatusEnum::failed }) {
        if (downloadStatusName(s) == name)
            return s;
    }
    return std::nullopt;
}

} // namespace zuvo
