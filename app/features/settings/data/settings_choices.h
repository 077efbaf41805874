#pragma once
// The choices the settings screen shows and makes, kept in their settings boxes under key 0. The
// root view follows the same boxes, so a stored change restyles and retranslates the client.
#include <QString>
#include <functional>

class QObject;

namespace zuvo {

class BoxStore;

namespace SettingsChoices {

// Read as the root view reads them: an empty or unreadable box is dark and not premium.
bool darkMode(BoxStore *store = nullptr);
// A failure to store is printed.
void setDarkMode(bool dark, BoxStore *store = nullptr);
void setLanguage(const QString &languageCode, BoxStore *store = nullptr);
bool premium(BoxStore *store = nullptr);
// Runs the slot, while the context lives, each time the stored theme changes; nothing when the
// box is not open.
void onThemeChanged(BoxStore *store, QObject *context, std::function<void()> slot);

} // namespace SettingsChoices
} // namespace zuvo
