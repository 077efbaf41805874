#pragma once
#include "core/network/zuvo_exception.h"

#include <QString>

namespace zuvo {

// Fixed texts for the service codes the screens know, chosen for the interface's text table.
class ApiErrorLocalization
{
public:
    // persianTexts: the interface shows the Persian text table; localeLanguageCode: the
    // language code of the current locale, used when the code has no fixed text.
    static QString localizedMessage(const ZuvoException &exception, bool persianTexts,
                                    const QString &localeLanguageCode);

    // Replaces deprecated ISO 639 language codes by their current ones ("iw" -> "he").
    static QString canonicalLanguageCode(const QString &languageCode);
};

} // namespace zuvo
