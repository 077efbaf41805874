/*
 * Connects the payment domain to the remote data source and the stored user record. Each request
 * awaits the data source, maps the returned models to entities and wraps them in a DataState; an
 * exception on that path becomes a failure state, so callers check the result instead of catching.
 * The user name comes from local storage, without a request.
 */
#include "features/payment/data/repository/payment_repository_impl.h"

#include "core/db/stored_user.h"
#include "features/payment/data/datasource/payment_remote_data_source.h"

namespace zuvo {

std::optional<QString> storedUsername()
{
    const std::optional<UserModel> user = storedUser();
    // An empty name counts as no user, so callers need only one check before using the name.
    if (!user || user->username.isEmpty())
        return std::nullopt;
    return user->username;
}

PaymentRepositoryImpl::PaymentRepositoryImpl(std::shared_ptr<PaymentRemoteDataSource> dataSource)
    : m_dataSource(std::move(dataSource))
{ }

std::optional<QString> PaymentRepositoryImpl::signedInUsername()
{
    return storedUsername();
}

// Copies field by field, so a new plan field must be added here as well as in both structs.
// isActive stays behind, as the entity has no field for it.
PlanEntity PaymentRepositoryImpl::mapToEntity(const PlanModel &model)
{
    PlanEntity plan;
    plan.id = model.id;
    plan.slug = model.slug;
    plan.title = model.title;
    plan.description = model.description;
    plan.durationValue = model.durationValue;
    plan.durationUnit = model.durationUnit;
    plan.finalPrice = model.finalPrice;
    plan.originalPrice = model.originalPrice;
    plan.monthlyPrice = model.monthlyPrice;
    plan.currency = model.currency;
    plan.isRecommended = model.isRecommended;
    plan.isDiscountActive = model.isDiscountActive;
    plan.discountPercentage = model.discountPercentage;
    plan.badgeLabel = model.badgeLabel;
    return plan;
}

// Only what the entity holds is carried over: the three coupon codes and the discount percentage
// end here.
CouponValidationEntity PaymentRepositoryImpl::mapCouponToEntity(const CouponValidationModel &model)
{
    CouponValidationEntity coupon;
    coupon.valid = model.valid;
    coupon.fallbackToDefault = model.fallbackToDefault;
    coupon.reason = model.reason;
    coupon.originalPrice = model.originalPrice;
    coupon.discountAmount = model.discountAmount;
    coupon.finalPrice = model.finalPrice;
    coupon.currency = model.currency;
    coupon.isDiscountActive = model.isDiscountActive;
    return coupon;
}

QCoro::Task<DataState<QList<PlanEntity>>> PaymentRepositoryImpl::getPlans(QString languageCode)
{
    // The coroutine frame holds its own reference, so the data source outlives the wait even if
    // this repository is destroyed meanwhile. Nothing after the co_await touches a member; the
    // mapping is static.
    std::shared_ptr<PaymentRemoteDataSource> dataSource = m_dataSource;
    try {
        const QList<PlanModel> models = co_await dataSource->getPlans(std::move(languageCode));
        QList<PlanEntity> plans;
        for (const PlanModel &model : models)
            plans.append(mapToEntity(model));
        co_return DataState<QList<PlanEntity>>::success(std::move(plans));
    } catch (...) {
        // current_exception is only set while the handler runs, so the conversion has to happen
        // inside the catch block.
        co_return DataState<QList<PlanEntity>>::failure(
            ZuvoException::toZuvoException(std::current_exception()));
    }
}

QCoro::Task<DataState<CouponValidationEntity>> PaymentRepositoryImpl::validateCoupon(
    QString couponCode, QString planSlug, QString username)
{
    std::shared_ptr<PaymentRemoteDataSource> dataSource = m_dataSource;
    try {
        const CouponValidationModel model = co_await dataSource->validateCoupon(
            std::move(couponCode), std::move(planSlug), std::move(username));
        co_return DataState<CouponValidationEntity>::success(mapCouponToEntity(model));
    } catch (...) {
        co_return DataState<CouponValidationEntity>::failure(
            ZuvoException::toZuvoException(std::current_exception()));
    }
}

} // namespace zuvo
