/*
 * Declares the English text table as overrides of the AppLocalizations interface and provides
 * ZUVO_L10N_EN, the macro that writes the matching definitions. Fixed texts are declared from the
 * shared key list, while texts with arguments are declared by hand.
 */
#pragma once
#include "l10n/app_localizations.h"

namespace zuvo {

class AppLocalizationsEn final : public AppLocalizations
{
public:
    QString localeName() const override;

#define ZUVO_L10N_OVERRIDE(key) QString key() const override;
    // Each key in the list becomes a declaration here and needs exactly one ZUVO_L10N_EN entry in
    // a source file. A key without one fails at link time, and an entry whose key is not declared
    // does not compile.
    ZUVO_L10N_FIXED_ENTRIES(ZUVO_L10N_OVERRIDE)
#undef ZUVO_L10N_OVERRIDE

    QString server(int n) const override;
    QString linkNotOpened(const QString &address) const override;
    QString priceTomanThousands(const QString &t) const override;
    QString priceTomanMillions(const QString &m, const QString &t) const override;
    QString priceTomanMillionsOnly(const QString &m) const override;
    QString priceTomanThousandsPerMonth(const QString &t) const override;
    QString priceTomanMillionsPerMonth(const QString &m, const QString &t) const override;
    QString priceTomanMillionsOnlyPerMonth(const QString &m) const override;
    QString durationMinutes(const QString &minutes) const override;
    QString selectMonth(const QString &year) const override;
    QString offlineCountdown(const QString &seconds) const override;
    QString versionLabel(const QString &version) const override;
    QString resultsFor(const QString &query) const override;
};

// Defines one fixed entry of this table: the table's own file and each area's file
// (l10n/en/<area>.cpp) use it.
#define ZUVO_L10N_EN(key, text)                                                                    \
    QString AppLocalizationsEn::key() const { return QStringLiteral(text); }

} // namespace zuvo
