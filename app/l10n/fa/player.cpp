// The Persian texts of the player.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(playerEnhance, "بهبود تصویر")
ZUVO_L10N_FA(playerGoToNextEpisode, "رفتن به قسمت بعد")
ZUVO_L10N_FA(playerWatchEpisodeAgain, "تماشای دوباره این قسمت")
ZUVO_L10N_FA(playerBuffering, "در حال بارگذاری")
ZUVO_L10N_FA(playerErrorPlayingVideo, "خطا در پخش ویدیو")
ZUVO_L10N_FA(playerTryAnotherServer, "سرور دیگر")
ZUVO_L10N_FA(playerPlaybackSpeed, "سرعت پخش")
ZUVO_L10N_FA(playerSkipOpening, "رد کردن تیتراژ")
ZUVO_L10N_FA(playerSkipEnding, "رد کردن تیتراژ پایانی")
ZUVO_L10N_FA(playerSkipRecap, "رد کردن خلاصه")
ZUVO_L10N_FA(playerSkipPreview, "رد کردن پیش\u200Cنمایش")
ZUVO_L10N_FA(playerSkipAd, "رد کردن تبلیغ")
ZUVO_L10N_FA(playerSkipSong, "رد کردن آهنگ")
ZUVO_L10N_FA(playerShowPreview, "نمایش پیش\u200Cنمایش")
ZUVO_L10N_FA(playerStreamingLinkFailed, "دریافت لینک پخش ممکن نشد. لطفاً بعداً دوباره تلاش کنید یا نام انیمه، فصل و شماره قسمت را برای پشتیبانی فنی ارسال کنید.")
// clang-format on

} // namespace zuvo
