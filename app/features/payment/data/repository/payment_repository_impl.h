#pragma once
#include "features/payment/domain/repository/payment_repository.h"

#include <memory>

namespace zuvo {

class PaymentRemoteDataSource;

// The user name of the first stored user record; none without one or with an empty name.
std::optional<QString> storedUsername();

struct PlanModel;
struct CouponValidationModel;

class PaymentRepositoryImpl : public PaymentRepository
{
public:
    explicit PaymentRepositoryImpl(std::shared_ptr<PaymentRemoteDataSource> dataSource);

    QCoro::Task<DataState<QList<PlanEntity>>> getPlans(QString languageCode) override;
    QCoro::Task<DataState<CouponValidationEntity>> validateCoupon(
        QString couponCode, QString planSlug, QString username) override;
    std::optional<QString> signedInUsername() override;

    static PlanEntity mapToEntity(const PlanModel &model);
    static CouponValidationEntity mapCouponToEntity(const CouponValidationModel &model);

private:
    std::shared_ptr<PaymentRemoteDataSource> m_dataSource;
};

} // namespace zuvo
