// The English texts of the player.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(playerEnhance, "Enhance")
ZUVO_L10N_EN(playerGoToNextEpisode, "Go to Next Episode")
ZUVO_L10N_EN(playerWatchEpisodeAgain, "Watch This Episode Again")
ZUVO_L10N_EN(playerBuffering, "Buffering")
ZUVO_L10N_EN(playerErrorPlayingVideo, "Error playing video")
ZUVO_L10N_EN(playerTryAnotherServer, "Try another server")
ZUVO_L10N_EN(playerPlaybackSpeed, "Playback Speed")
ZUVO_L10N_EN(playerSkipOpening, "Skip Opening")
ZUVO_L10N_EN(playerSkipEnding, "Skip Ending")
ZUVO_L10N_EN(playerSkipRecap, "Skip Recap")
ZUVO_L10N_EN(playerSkipPreview, "Skip Preview")
ZUVO_L10N_EN(playerSkipAd, "Skip Ad")
ZUVO_L10N_EN(playerSkipSong, "Skip Song")
ZUVO_L10N_EN(playerShowPreview, "Show Preview")
ZUVO_L10N_EN(playerStreamingLinkFailed, "Could not retrieve the streaming link. Please try again later or send the anime title, season, and episode number to technical support.")
// The key hints: one text for both tables.
ZUVO_L10N_BOTH(playerExitKeyHint, "Esc")
ZUVO_L10N_BOTH(playerSeekBackKeyHint, "J / Shift+Left (\u221215s)")
ZUVO_L10N_BOTH(playerPlayPauseKeyHint, "Space / K")
ZUVO_L10N_BOTH(playerSeekForwardKeyHint, "L / Shift+Right (+15s)")
ZUVO_L10N_BOTH(playerFitKeyHint, "Aspect / fit")
ZUVO_L10N_BOTH(playerFullscreenKeyHint, "F \u2014 fullscreen")
// clang-format on

} // namespace zuvo
