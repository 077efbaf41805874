// The English texts of the downloads.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(downloadErrorNoSpace, "There is not enough storage for this download.")
ZUVO_L10N_EN(downloadErrorTimeout, "The download timed out. Your progress was saved; try again.")
ZUVO_L10N_EN(downloadErrorConnection, "The connection was interrupted. Your progress was saved; try again.")
ZUVO_L10N_EN(downloadErrorRangeMismatch, "The server returned an invalid file range. Your progress was saved.")
ZUVO_L10N_EN(downloadErrorBackgroundUnavailable, "Background downloading could not start. Bring Zuvo to the foreground and try again.")
ZUVO_L10N_EN(downloadErrorNotificationPermission, "Notification permission is required for downloads. Enable notifications and try again.")
ZUVO_L10N_EN(downloadErrorInvalidMedia, "The downloaded file failed the video integrity check. You can retry without deleting it.")
ZUVO_L10N_EN(downloadErrorWriteFailed, "The download file could not be written safely. Check storage and retry.")
ZUVO_L10N_EN(downloadErrorHashMismatch, "The downloaded file failed the checksum check. Retry the download without deleting progress when possible.")
ZUVO_L10N_EN(downloadErrorCheckpointFailed, "Progress could not be saved safely. Check storage and try again.")
ZUVO_L10N_EN(downloadErrorIncomplete, "The download stopped before the file was complete. Your progress was saved.")
ZUVO_L10N_EN(downloadStatusPending, "Pending")
ZUVO_L10N_EN(downloadStatusDownloading, "Downloading")
ZUVO_L10N_EN(downloadStatusCompleted, "Completed")
ZUVO_L10N_EN(downloadStatusFailed, "Failed")
ZUVO_L10N_EN(downloadErrorHttp, "The download server returned error %1. Your progress was saved.")
ZUVO_L10N_EN(downloadErrorOther, "The download failed. Your progress was saved; try again.")
ZUVO_L10N_EN(downloadSortAddedOrder, "By added order")
ZUVO_L10N_EN(downloadSortSeasonEpisodeAsc, "Season & episode (1 → last)")
ZUVO_L10N_EN(downloadSortSeasonEpisodeDesc, "Season & episode (last → 1)")
ZUVO_L10N_EN(downloadSortLatestAdded, "Latest added")
ZUVO_L10N_EN(downloadSortByName, "By name")
ZUVO_L10N_EN(downloadSortTooltip, "Sort downloads")
ZUVO_L10N_EN(downloadOpenAnime, "Open Anime")
ZUVO_L10N_EN(downloadReconnect, "Reconnect")
ZUVO_L10N_EN(downloadTitle, "Download")
ZUVO_L10N_EN(downloadSubtitle, "Download with one click")
ZUVO_L10N_EN(downloadEmptyTitle, "No downloads yet")
ZUVO_L10N_EN(downloadEmptyMessage, "You haven’t downloaded any anime yet. Once you download an anime, it will appear here.")
// The page shows this text in Persian in both languages; the English form stands for the table.
ZUVO_L10N_EN(downloadNoLinks, "No links")
ZUVO_L10N_EN(downloadPageNotice,
    "This page is temporarily generated and the download link is assigned exclusively to you.\n"
    "Any sharing, publishing, or making this link available to third parties may lead to legal action.\n"
    "If this link or file is found publicly shared, your account will be permanently suspended.\n"
    "If you encounter Zuvo links shared publicly by other users, please report them to support through the profile section.")
ZUVO_L10N_EN(downloadHalfPriceInternet, "Half-price internet")
ZUVO_L10N_EN(downloadLinksFailure, "Could not retrieve download links.")
ZUVO_L10N_EN(downloadCompletedHint, "Download completed. You can now watch this episode offline. Click anywhere on this item to open and play the anime.")
ZUVO_L10N_EN(downloadDelete, "Delete Download")
// %1: the episode, or the episodes of downloadDeleteRange.
ZUVO_L10N_EN(downloadDeleteQuestion, "Are you sure you want to delete %1?")
ZUVO_L10N_EN(downloadDeleteRange, "%1 to %2")
ZUVO_L10N_EN(downloadSelectServer, "Select download server")
ZUVO_L10N_EN(downloadSelectQuality, "Select download quality")
ZUVO_L10N_EN(downloadNoQuality, "No download quality available")
// clang-format on

} // namespace zuvo
