#pragma once
// The fixed entries of the player: its chrome, overlays, skip offers and settings panel.
// Each table defines their texts in l10n/<language>/player.cpp.

// clang-format off
#define ZUVO_L10N_PLAYER_ENTRIES(X)     \
    X(playerEnhance)                    \
    X(playerGoToNextEpisode)            \
    X(playerWatchEpisodeAgain)          \
    X(playerBuffering)                  \
    X(playerErrorPlayingVideo)          \
    X(playerTryAnotherServer)           \
    X(playerPlaybackSpeed)              \
    X(playerSkipOpening)                \
    X(playerSkipEnding)                 \
    X(playerSkipRecap)                  \
    X(playerSkipPreview)                \
    X(playerSkipAd)                     \
    X(playerSkipSong)                   \
    X(playerShowPreview)                \
    X(playerStreamingLinkFailed)
// clang-format on

// The player's key hints, which read the same in both languages: one text each, defined for both
// tables in l10n/en/player.cpp.
// clang-format off
#define ZUVO_L10N_PLAYER_SHARED_ENTRIES(X)  \
    X(playerExitKeyHint)                    \
    X(playerSeekBackKeyHint)                \
    X(playerPlayPauseKeyHint)               \
    X(playerSeekForwardKeyHint)             \
    X(playerFitKeyHint)                     \
    X(playerFullscreenKeyHint)
// clang-format on
