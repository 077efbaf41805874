/*
 * Derives what the screens show from a plan's raw fields: its duration label and badge, and its
 * price per month. These all rest on matching words inside the free-text duration unit, with years
 * tested before months.
 */
#include "features/payment/domain/entities/plan_entity.h"

#include <tuple>

namespace zuvo {

namespace {

// The service names the unit in either language; these words are matched, never shown.
bool unitNames(const QString &unit, const char *english, const char *persian)
{
    const QString lower = unit.toLower();
    return lower.contains(QLatin1String(english)) || lower.contains(QString::fromUtf8(persian));
}

} // namespace

bool PlanEntity::isYearPlan() const
{
    return unitNames(durationUnit, "year", "سال");
}

QString PlanEntity::durationKeyLabel() const
{
    // Any unit that does not name years is labelled as months.
    return (isYearPlan() ? QStringLiteral("year ") : QStringLiteral("month "))
        + QString::number(durationValue);
}

QString PlanEntity::durationBadge(const AppLocalizations &texts) const
{
    const bool year = isYearPlan();
    if (durationValue == 1)
        return year ? texts.planDurationOneYear() : texts.planDurationOneMonth();
    return (year ? texts.planDurationYears() : texts.planDurationMonths()).arg(durationValue);
}

std::optional<double> PlanEntity::effectiveMonthlyPrice() const
{
    if (monthlyPrice)
        return monthlyPrice;
    // Keeps the divisions below away from zero and negative durations.
    if (durationValue < 1)
        return std::nullopt;
    // 1200 for 1 year gives 1200 / 12 = 100; 300 for 3 months gives 100 as well.
    if (isYearPlan())
        return finalPrice / (double(durationValue) * 12.0);
    if (unitNames(durationUnit, "month", "ماه"))
        return finalPrice / double(durationValue);
    return std::nullopt;
}

bool PlanEntity::sameContent(const PlanEntity &other) const
{
    // std::tie compares references, so nothing is copied. A new field must be listed here, or a
    // change in it will not redraw the plans.
    auto fields = [](const PlanEntity &p) {
        return std::tie(p.id, p.slug, p.title, p.description, p.durationValue, p.durationUnit,
            p.finalPrice, p.originalPrice, p.monthlyPrice, p.currency, p.isRecommended,
            p.isDiscountActive, p.discountPercentage, p.badgeLabel);
    };
    return fields(*this) == fields(other);
}

} // namespace zuvo
