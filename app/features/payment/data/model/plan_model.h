#pragma once
#include "core/utils/json_read.h"

#include <QString>
#include <optional>

namespace zuvo {

// A plan as the service sends it.
struct PlanModel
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
    QString currency = QStringLiteral("Toman");
    bool isActive = true;
    bool isRecommended = false;
    bool isDiscountActive = false;
    qint64 discountPercentage = 0;
    std::optional<QString> badgeLabel;

    // Strict on types: "id" must be an integer, texts strings, flags booleans (each may be null
    // but "id"); the amounts and the badge take any type. Throws JsonReadError.
    static PlanModel fromJson(const Json &json);
};

// The coupon check's answer.
struct CouponValidationModel
{
    QString requestedCouponCode;
    bool valid = false;
    std::optional<QString> appliedCouponCode;
    bool fallbackToDefault = false;
    std::optional<QString> reason;
    double originalPrice = 0;
    qint64 discountPercentage = 0;
    double discountAmount = 0;
    double finalPrice = 0;
    QString currency = QStringLiteral("IRR");
    bool isDiscountActive = false;
    std::optional<QString> couponCode;

    // Throws JsonReadError unless `json` is an object whose members have their types (or null).
    static CouponValidationModel fromJson(const Json &json);
};

namespace payment_amounts {
// Missing or null gives 0, a number its value, anything else its text form as a real number
// (0 when that does not parse). Non-finite values never come out: they count as unparsable.
double parseAmount(const Json *value);
// The same with none where parseAmount gives 0 for missing or unparsable input.
std::optional<double> parseOptionalAmount(const Json *value);
} // namespace payment_amounts

} // namespace zuvo
