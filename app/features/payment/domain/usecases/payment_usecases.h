/*
 * Thin steps between the presentation layer and PaymentRepository: each passes its arguments on
 * and returns the repository's answer unchanged. Their methods are virtual, so a subclass can
 * replace the behaviour.
 */
#pragma once
#include "features/payment/domain/repository/payment_repository.h"

#include <memory>

namespace zuvo {

class GetPlansUseCase
{
public:
    explicit GetPlansUseCase(std::shared_ptr<PaymentRepository> repository)
        : m_repository(std::move(repository))
    { }
    virtual ~GetPlansUseCase() = default;
    virtual QCoro::Task<DataState<QList<PlanEntity>>> call(QString languageCode)
    {
        // Hands back the repository's own task without awaiting it; m_repository must be set.
        return m_repository->getPlans(std::move(languageCode));
    }

private:
    std::shared_ptr<PaymentRepository> m_repository;
};

class ValidateCouponUseCase
{
public:
    explicit ValidateCouponUseCase(std::shared_ptr<PaymentRepository> repository)
        : m_repository(std::move(repository))
    { }
    virtual ~ValidateCouponUseCase() = default;
    virtual QCoro::Task<DataState<CouponValidationEntity>> call(
        QString couponCode, QString planSlug, QString username)
    {
        return m_repository->validateCoupon(
            std::move(couponCode), std::move(planSlug), std::move(username));
    }
    // The user a coupon is checked for and the checkout starts for.
    virtual std::optional<QString> username()
    {
        // Without a repository this reports no user, the same answer as when nobody is signed in.
        return m_repository ? m_repository->signedInUsername() : std::nullopt;
    }

private:
    std::shared_ptr<PaymentRepository> m_repository;
};

} // namespace zuvo
