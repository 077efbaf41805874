/*
 * Turns the service's JSON into plan and coupon models. Both fromJson methods first insist on an
 * object, then read it member by member through small helpers that replace a missing value with a
 * default or leave it unset. Amounts take a more lenient path through payment_amounts: what cannot
 * be parsed becomes 0 or none instead of an error, so one bad price does not stop the rest of the
 * model from being read.
 */
#include "features/payment/data/model/plan_model.h"

#include <cmath>

namespace zuvo {

namespace payment_amounts {

std::optional<double> parseOptionalAmount(const Json *value)
{
    if (!value)
        return std::nullopt;
    std::optional<double> parsed;
    // A number is read directly, with no detour through text; any other type gets its chance
    // through its text form.
    if (value->is_number())
        parsed = value->get<double>();
    else
        parsed = json::parseReal(json::textForm(*value));
    // "inf", "nan" and overflowing exponents would reach the price texts as non-numbers.
    if (!parsed || !std::isfinite(*parsed))
        return std::nullopt;
    return parsed;
}

double parseAmount(const Json *value)
{
    // Missing and unparsable input become the same 0 as a real zero, so a caller that must tell
    // them apart needs parseOptionalAmount.
    return parseOptionalAmount(value).value_or(0.0);
}

} // namespace payment_amounts

namespace {

using payment_amounts::parseAmount;
using payment_amounts::parseOptionalAmount;

QString text(const Json &object, std::string_view key, const QString &fallback = QString())
{
    return json::optionalText(object, key).value_or(fallback);
}

bool flag(const Json &object, std::string_view key, bool fallback)
{
    return json::optionalBool(object, key).value_or(fallback);
}

// Any JSON number, a real cut toward zero.
qint64 wholePercentage(const Json &object, std::string_view key)
{
    const Json *value = json::member(object, key);
    if (!value)
        return 0;
    // Integers return before the double path, because a double cannot hold every 64-bit integer
    // exactly.
    if (json::isInteger(*value))
        return value->get<qint64>();
    if (!value->is_number())
        throw JsonReadError(
            std::string(key) + ": expected a number or null, got " + json::typeName(*value));
    const double real = value->get<double>();
    // 12.9 gives 12 and -12.9 gives -12. Infinity and NaN give 0, since converting them to an
    // integer is undefined.
    return std::isfinite(real) ? qint64(std::trunc(real)) : 0;
}

} // namespace

PlanModel PlanModel::fromJson(const Json &json)
{
    json::expectObject(json, "plan");
    PlanModel plan;
    plan.id = json::requireInt(json, "id");
    plan.slug = text(json, "slug");
    plan.title = text(json, "title");
    plan.description = text(json, "description");
    plan.durationValue = json::optionalInt(json, "duration_value").value_or(0);
    plan.durationUnit = text(json, "duration_unit");
    const Json *finalPrice = json::member(json, "final_price");
    // The fallback depends on whether final_price is found, not on whether it parses: an
    // unparsable final_price gives 0 and price_amount is not tried.
    plan.finalPrice = parseAmount(finalPrice ? finalPrice : json::member(json, "price_amount"));
    plan.originalPrice = parseOptionalAmount(json::member(json, "original_price"));
    // Stays unset when absent, because PlanEntity::effectiveMonthlyPrice computes a value only
    // when none was sent.
    plan.monthlyPrice = parseOptionalAmount(json::member(json, "monthly_price"));
    plan.currency = text(json, "currency", QStringLiteral("Toman"));
    plan.isActive = flag(json, "is_active", true);
    plan.isRecommended = flag(json, "is_recommended", false);
    plan.isDiscountActive = flag(json, "is_discount_active", false);
    plan.discountPercentage = wholePercentage(json, "discount_percentage");
    plan.badgeLabel = json::trimmedTextForm(json, "badge_label");
    return plan;
}

CouponValidationModel CouponValidationModel::fromJson(const Json &json)
{
    json::expectObject(json, "coupon validation");
    CouponValidationModel model;
    model.requestedCouponCode = text(json, "requested_coupon_code");
    model.valid = flag(json, "valid", false);
    model.appliedCouponCode = json::optionalText(json, "applied_coupon_code");
    model.fallbackToDefault = flag(json, "fallback_to_default", false);
    model.reason = json::optionalText(json, "reason");
    model.originalPrice = parseAmount(json::member(json, "original_price"));
    model.discountPercentage = wholePercentage(json, "discount_percentage");
    model.discountAmount = parseAmount(json::member(json, "discount_amount"));
    model.finalPrice = parseAmount(json::member(json, "final_price"));
    model.currency = text(json, "currency", QStringLiteral("IRR"));
    model.isDiscountActive = flag(json, "is_discount_active", false);
    model.couponCode = json::optionalText(json, "coupon_code");
    return model;
}

} // namespace zuvo
