#include "features/payment/domain/entities/plan_entity.h"

#include <tuple>

namespace zuvo {

namespace {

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
    return (isYearPlan() ? QStringLiteral("year ") : QStringLiteral("month "))
        + QString::number(durationValue);
}

QString PlanEntity::durationBadge(const AppLocalizations &texts) const
{
    const bool persian = texts.localeName() == QLatin1String("fa");
    const bool year = isYearPlan();
    if (durationValue == 1) {
        if (year)
            return persian ? QString::fromUtf8("۱ سال") : QStringLiteral("1 year");
        return persian ? QString::fromUtf8("۱ ماه") : QStringLiteral("1 month");
    }
    const QString value = QString::number(durationValue);
    if (year)
        return value + (persian ? QString::fromUtf8(" سال") : QStringLiteral(" years"));
    return value + (persian ? QString::fromUtf8(" ماه") : QStringLiteral(" months"));
}

std::optional<double> PlanEntity::effectiveMonthlyPrice() const
{
    if (monthlyPrice)
        return monthlyPrice;
    if (durationValue < 1)
        return std::nullopt;
    if (unitNames(durationUnit, "year", "سال"))
        return finalPrice / (double(durationValue) * 12.0);
    if (unitNames(durationUnit, "month", "ماه"))
        return finalPrice / double(durationValue);
    return std::nullopt;
}

bool PlanEntity::sameContent(const PlanEntity &other) const
{
    auto fields = [](const PlanEntity &p) {
        return std::tie(p.id, p.slug, p.title, p.description, p.durationValue, p.durationUnit,
            p.finalPrice, p.originalPrice, p.monthlyPrice, p.currency, p.isRecommended,
            p.isDiscountActive, p.discountPercentage, p.badgeLabel);
    };
    return fields(*this) == fields(other);
}

} // namespace zuvo
