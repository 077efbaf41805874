#pragma once
// The fixed entries of the settings page.
// Each table defines their texts in l10n/<language>/settings.cpp.

// clang-format off
#define ZUVO_L10N_SETTINGS_ENTRIES(X)   \
    X(settingsPlaybackDefaultsHint)     \
    X(settingsQuality)                  \
    X(settingsServer)                   \
    X(settingsQualitySelection)         \
    X(settingsChooseQuality)            \
    X(settingsHalfPrice)                \
    X(settingsServerSelection)          \
    X(settingsChooseServer)             \
    X(settingsLanguageSelection)        \
    X(settingsChooseLanguage)           \
    X(settingsDarkMode)                 \
    X(settingsPlayerSettings)           \
    X(settingsLanguageName)
// clang-format on
