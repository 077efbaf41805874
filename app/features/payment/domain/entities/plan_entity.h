#pragma once
#include "l10n/app_localizations.h"

#include <QString>
#include <optional>

namespace zuvo {

// A plan as the screens use it; inactive plans never become entities.
struct PlanEntity
{
    qint64 id = 0;
    QString slug;
    QString title;
    QString description;
    qint64 durationValue = 0;
    QString durationUnit;
    double finalPrice = 0;
    std::optional<double> originalPrice;
    std::optional<double> monthlyPrice;
    // Carried, never shown.
    QString currency;
    bool isRecommended = false;
    bool isDiscountActive = false;
    qint64 discountPercentage = 0;
    std::optional<QString> badgeLabel;

    // The unit, lower-cased, names years in either language.
    bool isYearPlan() const;
    // "year 2" / "month 3": the same English text in both languages.
    QString durationKeyLabel() const;
    // "1 year", "2 years", "1 month", "3 months" or their Persian forms.
    QString durationBadge(const AppLocalizations &texts) const;
    // The sent monthly price, else the final price spread over the months of a year or month plan.
    std::optional<double> effectiveMonthlyPrice() const;

    // Plans are the same plan when their identifiers are.
    bool operator==(const PlanEntity &other) const { return id == other.id; }
    // Every field equal: what a redraw of a plan's card depends on.
    bool sameContent(const PlanEntity &other) const;
};

struct CouponValidationEntity
{
    bool valid = false;
    bool fallbackToDefault = false;
    std::optional<QString> reason;
    double originalPrice = 0;
    double discountAmount = 0;
    double finalPrice = 0;
    QString currency;
    bool isDiscountActive = false;

    // Valid, active and not the service's fallback: only then does the coupon change the price.
    bool isApplied() const { return valid && isDiscountActive && !fallbackToDefault; }
};

} // namespace zuvo
