/*
 * Builds the list of main tabs and maps a requested page number to a tab; the list order has to
 * agree with the tab index constants in the header.
 */
#include "core/navigation/main_nav.h"

#include "l10n/app_localizations.h"

namespace zuvo {

QList<MainNavDestination> mainNavDestinations()
{
    return {
        { QStringLiteral("assets/icons/home-2.svg"),
            [](const AppLocalizations &texts) { return texts.navHome(); } },
        { QStringLiteral("assets/icons/search-normal.svg"),
            [](const AppLocalizations &texts) { return texts.navSearch(); } },
        { QStringLiteral("assets/icons/heart.svg"),
            [](const AppLocalizations &texts) { return texts.navFavorite(); } },
        { QStringLiteral("assets/icons/user.svg"),
            [](const AppLocalizations &texts) { return texts.navProfile(); } },
    };
}

// Page numbers equal tab indexes only up to 2, so passing profileTabIndex here selects Home.
int resolveMainTabIndex(std::optional<int> page)
{
    if (!page || *page < 0)
        return 0;
    // 3 opens Home, not Profile; 4 and above open Profile.
    if (*page <= 2)
        return *page;
    if (*page == 3)
        return 0;
    return profileTabIndex;
}

} // namespace zuvo
