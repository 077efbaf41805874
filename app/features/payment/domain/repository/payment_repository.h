#pragma once
#include "core/resource/data_state.h"
#include "features/payment/domain/entities/plan_entity.h"

#include <QCoroTask>
#include <QList>
#include <optional>

namespace zuvo {

class PaymentRepository
{
public:
    virtual ~PaymentRepository() = default;
    // The active plans in the service's order. Never throws.
    virtual QCoro::Task<DataState<QList<PlanEntity>>> getPlans(QString languageCode) = 0;
    // Never throws; the caller judges the result with CouponValidationEntity::isApplied.
    virtual QCoro::Task<DataState<CouponValidationEntity>> validateCoupon(
        QString couponCode, QString planSlug, QString username)
        = 0;
    // The signed-in user's name, which the coupon check and the checkout carry; none when nobody
    // is signed in. Never throws.
    virtual std::optional<QString> signedInUsername() = 0;
};

} // namespace zuvo
