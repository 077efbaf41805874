// The Persian texts of the settings page.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(settingsPlaybackDefaultsHint, "در پخش بعدی استفاده می\u200Cشود. اگر آن کیفیت یا سرور در دسترس نباشد، گزینه دیگری به\u200Cصورت خودکار انتخاب می\u200Cشود.")
ZUVO_L10N_FA(settingsQuality, "کیفیت")
ZUVO_L10N_FA(settingsServer, "سرور")
ZUVO_L10N_FA(settingsQualitySelection, "انتخاب کیفیت")
ZUVO_L10N_FA(settingsChooseQuality, "کیفیت پیش\u200Cفرض را انتخاب کنید.")
ZUVO_L10N_FA(settingsHalfPrice, "نیم\u200Cبها")
ZUVO_L10N_FA(settingsServerSelection, "انتخاب سرور")
ZUVO_L10N_FA(settingsChooseServer, "سرور پیش\u200Cفرض را انتخاب کنید.")
ZUVO_L10N_FA(settingsLanguageSelection, "انتخاب زبان")
ZUVO_L10N_FA(settingsChooseLanguage, "زبان خودتون انتخاب کنید")
ZUVO_L10N_FA(settingsDarkMode, "حالت شب")
ZUVO_L10N_FA(settingsPlayerSettings, "تنظیمات پلیر")
ZUVO_L10N_FA(settingsLanguageName, "پارسی")
// clang-format on

} // namespace zuvo
