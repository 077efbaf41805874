#pragma once
// The fixed entries of the downloads: the download page, the in-app download dialog, the
// downloaded library and the download states.
// Each table defines their texts in l10n/<language>/download_library.cpp.

// clang-format off
#define ZUVO_L10N_DOWNLOAD_LIBRARY_ENTRIES(X)   \
    X(downloadErrorNoSpace)                     \
    X(downloadErrorTimeout)                     \
    X(downloadErrorConnection)                  \
    X(downloadErrorRangeMismatch)               \
    X(downloadErrorBackgroundUnavailable)       \
    X(downloadErrorNotificationPermission)      \
    X(downloadErrorInvalidMedia)                \
    X(downloadErrorWriteFailed)                 \
    X(downloadErrorHashMismatch)                \
    X(downloadErrorCheckpointFailed)            \
    X(downloadErrorIncomplete)                  \
    X(downloadStatusPending)                    \
    X(downloadStatusDownloading)                \
    X(downloadStatusCompleted)                  \
    X(downloadStatusFailed)                     \
    X(downloadErrorHttp)                        \
    X(downloadErrorOther)                       \
    X(downloadSortAddedOrder)                   \
    X(downloadSortSeasonEpisodeAsc)             \
    X(downloadSortSeasonEpisodeDesc)            \
    X(downloadSortLatestAdded)                  \
    X(downloadSortByName)                       \
    X(downloadSortTooltip)                      \
    X(downloadOpenAnime)                        \
    X(downloadReconnect)                        \
    X(downloadTitle)                            \
    X(downloadSubtitle)                         \
    X(downloadEmptyTitle)                       \
    X(downloadEmptyMessage)                     \
    X(downloadNoLinks)                          \
    X(downloadPageNotice)                       \
    X(downloadHalfPriceInternet)                \
    X(downloadLinksFailure)                     \
    X(downloadCompletedHint)                    \
    X(downloadDelete)                           \
    X(downloadDeleteQuestion)                   \
    X(downloadDeleteRange)                      \
    X(downloadSelectServer)                     \
    X(downloadSelectQuality)                    \
    X(downloadNoQuality)
// clang-format on
