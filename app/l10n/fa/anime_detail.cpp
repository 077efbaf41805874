// The Persian texts of the anime page and its sheets.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(detailWatchNow, "اکنون تماشا کنید")
ZUVO_L10N_FA(detailSynopsis, "خلاصه داستان")
ZUVO_L10N_FA(detailLoginToContinue, "برای ادامه، لطفاً وارد حساب خود شوید.")
ZUVO_L10N_FA(detailDragToRate, "برای امتیازدهی بکشید")
ZUVO_L10N_FA(detailRateAnime, "به این انیمه امتیاز بده")
ZUVO_L10N_FA(detailRemoveRating, "حذف امتیاز")
ZUVO_L10N_FA(detailRate, "امتیازدهی")
ZUVO_L10N_FA(detailRemoveRatingConfirm, "آیا مطمئن هستید که می\u200Cخواهید امتیاز خود را برای این انیمه حذف کنید؟")
ZUVO_L10N_FA(detailRemoveFromFavorites, "حذف از علاقه\u200Cمندی\u200Cها")
ZUVO_L10N_FA(detailRemoveFavoriteConfirm, "آیا مطمئن هستید که می\u200Cخواهید این انیمه را از علاقه\u200Cمندی\u200Cها حذف کنید؟")
ZUVO_L10N_FA(detailRemove, "حذف")
ZUVO_L10N_FA(detailShare, "اشتراک\u200Cگذاری")
ZUVO_L10N_FA(detailLinkCopied, "کپی لینک")
ZUVO_L10N_FA(detailAddFavoriteFailed, "افزودن به علاقه\u200Cمندی\u200Cها انجام نشد")
ZUVO_L10N_FA(detailFavoriteNotFound, "مورد علاقه\u200Cمندی پیدا نشد")
ZUVO_L10N_FA(detailSubmitRatingFailed, "ثبت امتیاز انجام نشد")
// clang-format on

} // namespace zuvo
