#pragma once
// The toolkit's own texts (its file dialog, the standard buttons of its message boxes, the
// context menu of a text field) in the interface language, from the translations Qt ships.
#include <QString>

namespace zuvo {

// Installs Qt's base translation for the language code ("fa" or "en") in place of the one
// installed before; true when it was found. Without it the toolkit speaks English.
bool useToolkitTranslations(const QString &languageCode);

} // namespace zuvo
