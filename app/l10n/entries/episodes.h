#pragma once
// The fixed entries of the episode list and its sheets.
// Each table defines their texts in l10n/<language>/episodes.cpp.

// clang-format off
#define ZUVO_L10N_EPISODES_ENTRIES(X)   \
    X(episodesLoginRequired)            \
    X(episodesLoginRequiredMessage)     \
    X(episodesGoToLogin)                \
    X(episodesPremiumRequired)          \
    X(episodesPremiumRequiredMessage)   \
    X(episodesWatchOffline)             \
    X(episodesWatchOfflineHint)         \
    X(episodesWatchOnline)              \
    X(episodesWatchOnlineHint)          \
    X(episodesDontAskAgain)             \
    X(episodesSeasonNumber)             \
    X(episodesEpisodeCount)             \
    X(episodesEpisodeNumber)            \
    X(episodesEpisodeRange)
// clang-format on
