// The Persian texts of the start-up failure window.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(startupFileUnusable, "این فایل قابل استفاده نیست%2:\n%1\nمطمئن شوید این فایل متعلق به شماست و خواندن و نوشتن آن مجاز است، یا آن را جابه\u200Cجا کنید؛ سپس برنامه را دوباره اجرا کنید.")
ZUVO_L10N_FA(startupDataHeldElsewhere, "نمونه\u200Cی دیگری از zuvo که در حال اجراست از داده\u200Cهای آن استفاده می\u200Cکند:\n%1\nهمه\u200Cی نمونه\u200Cهای در حال اجرای zuvo را ببندید و سپس آن را دوباره اجرا کنید.")
ZUVO_L10N_FA(startupFailedWithError, "راه\u200Cاندازی برنامه ناموفق بود: %1")
ZUVO_L10N_FA(startupFailedTitle, "برنامه اجرا نشد")
// clang-format on

} // namespace zuvo
