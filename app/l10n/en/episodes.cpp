// The English texts of the episode list and its sheets.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(episodesLoginRequired, "Login Required")
ZUVO_L10N_EN(episodesLoginRequiredMessage, "You need to log in to continue.")
ZUVO_L10N_EN(episodesGoToLogin, "Go to Login")
ZUVO_L10N_EN(episodesPremiumRequired, "Premium Required")
ZUVO_L10N_EN(episodesPremiumRequiredMessage, "You need a subscription to access this feature.")
ZUVO_L10N_EN(episodesWatchOffline, "Watch Offline")
ZUVO_L10N_EN(episodesWatchOfflineHint, "Play video from downloaded file")
ZUVO_L10N_EN(episodesWatchOnline, "Watch Online")
ZUVO_L10N_EN(episodesWatchOnlineHint, "Stream video online")
ZUVO_L10N_EN(episodesDontAskAgain, "Don't ask again")
ZUVO_L10N_EN(episodesSeasonNumber, "Season %1")
ZUVO_L10N_EN(episodesEpisodeCount, "%1 Episodes")
ZUVO_L10N_EN(episodesEpisodeNumber, "Episode %1")
ZUVO_L10N_EN(episodesEpisodeRange, "Episode %1 to %2")
// clang-format on

} // namespace zuvo
