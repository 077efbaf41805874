// The Persian texts of the episode list and its sheets.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(episodesLoginRequired, "ورود لازم است")
ZUVO_L10N_FA(episodesLoginRequiredMessage, "برای ادامه باید وارد حساب کاربری خود شوید.")
ZUVO_L10N_FA(episodesGoToLogin, "رفتن به لاگین")
ZUVO_L10N_FA(episodesPremiumRequired, "نیاز به اشتراک")
ZUVO_L10N_FA(episodesPremiumRequiredMessage, "برای استفاده از این بخش باید اشتراک تهیه کنید.")
ZUVO_L10N_FA(episodesWatchOffline, "پخش آفلاین")
ZUVO_L10N_FA(episodesWatchOfflineHint, "ویدیو از فایل دانلود شده پخش می\u200Cشود")
ZUVO_L10N_FA(episodesWatchOnline, "پخش آنلاین")
ZUVO_L10N_FA(episodesWatchOnlineHint, "ویدیو به\u200Cصورت آنلاین استریم می\u200Cشود")
ZUVO_L10N_FA(episodesDontAskAgain, "دیگر نپرس")
ZUVO_L10N_FA(episodesSeasonNumber, "فصل %1")
ZUVO_L10N_FA(episodesEpisodeCount, "%1 قسمت")
ZUVO_L10N_FA(episodesEpisodeNumber, "قسمت %1")
ZUVO_L10N_FA(episodesEpisodeRange, "قسمت %1 تا %2")
// clang-format on

} // namespace zuvo
