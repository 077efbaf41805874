// The English texts of the settings page.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(settingsPlaybackDefaultsHint, "Used the next time you play an episode. If that quality or server is not available, another option is chosen automatically.")
ZUVO_L10N_EN(settingsQuality, "Quality")
ZUVO_L10N_EN(settingsServer, "Server")
ZUVO_L10N_EN(settingsQualitySelection, "Quality selection")
ZUVO_L10N_EN(settingsChooseQuality, "Choose your default quality.")
ZUVO_L10N_EN(settingsHalfPrice, "½ price")
ZUVO_L10N_EN(settingsServerSelection, "Server selection")
ZUVO_L10N_EN(settingsChooseServer, "Choose your default server.")
ZUVO_L10N_EN(settingsLanguageSelection, "Language selection")
ZUVO_L10N_EN(settingsChooseLanguage, "Choose your language.")
ZUVO_L10N_EN(settingsDarkMode, "Dark Mode")
ZUVO_L10N_EN(settingsPlayerSettings, "Player Settings")
ZUVO_L10N_EN(settingsLanguageName, "English")
// clang-format on

} // namespace zuvo
