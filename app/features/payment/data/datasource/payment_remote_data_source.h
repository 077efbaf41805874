#pragma once
#include "core/network/cache/cache_options.h"
#include "features/payment/data/model/plan_model.h"

#include <QCoroTask>
#include <QList>
#include <memory>

namespace zuvo {

class HttpClient;
class IAuthManager;

class PaymentRemoteDataSource
{
public:
    virtual ~PaymentRemoteDataSource() = default;
    // The active plans in the service's order; an answer that is not a list gives none.
    // Throws what the request or the reading throws.
    virtual QCoro::Task<QList<PlanModel>> getPlans(QString languageCode) = 0;
    virtual QCoro::Task<CouponValidationModel> validateCoupon(
        QString couponCode, QString planSlug, QString username)
        = 0;
};

class PaymentRemoteDataSourceImpl : public PaymentRemoteDataSource
{
public:
    PaymentRemoteDataSourceImpl(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions,
        std::shared_ptr<IAuthManager> authManager);

    // Never cached, never signed.
    QCoro::Task<QList<PlanModel>> getPlans(QString languageCode) override;
    // Signed only when a token exists.
    QCoro::Task<CouponValidationModel> validateCoupon(
        QString couponCode, QString planSlug, QString username) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
