// The English texts of the anime page and its sheets.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(detailWatchNow, "Watch Now")
ZUVO_L10N_EN(detailSynopsis, "Synopsis")
ZUVO_L10N_EN(detailLoginToContinue, "Please log in to continue.")
ZUVO_L10N_EN(detailDragToRate, "Drag to set your score")
ZUVO_L10N_EN(detailRateAnime, "Rate this anime")
ZUVO_L10N_EN(detailRemoveRating, "Remove rating")
ZUVO_L10N_EN(detailRate, "Rate")
ZUVO_L10N_EN(detailRemoveRatingConfirm, "Are you sure you want to remove your rating for this anime?")
ZUVO_L10N_EN(detailRemoveFromFavorites, "Remove from favorites")
ZUVO_L10N_EN(detailRemoveFavoriteConfirm, "Are you sure you want to remove this anime from your favorites?")
ZUVO_L10N_EN(detailRemove, "Remove")
ZUVO_L10N_EN(detailShare, "Share")
ZUVO_L10N_EN(detailLinkCopied, "Link copied")
ZUVO_L10N_EN(detailAddFavoriteFailed, "Failed to add to favorite")
ZUVO_L10N_EN(detailFavoriteNotFound, "Favorite not found")
ZUVO_L10N_EN(detailSubmitRatingFailed, "Failed to submit rating")
// clang-format on

} // namespace zuvo
