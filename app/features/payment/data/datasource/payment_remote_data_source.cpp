/*
 * Fetches the plans and checks coupons over HTTP, turning the JSON answers into models. Both
 * requests use the shared cache options with the policy replaced by noStore, and only the coupon
 * check asks the auth manager for a token. Errors are not caught here, so whatever a request or a
 * model's reading throws reaches the awaiting caller.
 */
#include "features/payment/data/datasource/payment_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/session/auth_manager.h"

namespace zuvo {

PaymentRemoteDataSourceImpl::PaymentRemoteDataSourceImpl(std::shared_ptr<HttpClient> client,
    CacheOptions cacheOptions, std::shared_ptr<IAuthManager> authManager)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
    , m_authManager(std::move(authManager))
{ }

QCoro::Task<QList<PlanModel>> PaymentRemoteDataSourceImpl::getPlans(QString languageCode)
{
    // The local copy keeps the client alive while the request is suspended, even if this data
    // source is destroyed meanwhile.
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    options.cacheOptions = m_cacheOptions.copyWith(CachePolicy::noStore);
    options.query = { { QString::fromLatin1("lang"), languageCode } };
    const HttpResponse response = co_await client->get(QString::fromLatin1("plans"), options);
    const Json body = response.json();
    QList<PlanModel> plans;
    if (!body.is_array())
        co_return plans;
    // Skips elements that are not objects and plans that are not active, keeping the order of the
    // rest: active A, the number 5, inactive B, active C gives A, C.
    for (const Json &element : body) {
        if (!element.is_object())
            continue;
        // One unreadable plan fails the whole list.
        PlanModel plan = PlanModel::fromJson(element);
        if (plan.isActive)
            plans.append(std::move(plan));
    }
    co_return plans;
}

QCoro::Task<CouponValidationModel> PaymentRemoteDataSourceImpl::validateCoupon(
    QString couponCode, QString planSlug, QString username)
{
    // Client and cache options are copied before the first wait, so nothing after the token
    // arrives reads a member of this object.
    std::shared_ptr<HttpClient> client = m_client;
    const CacheOptions cacheOptions = m_cacheOptions;
    const std::optional<QString> token = co_await m_authManager->getAccessToken();
    RequestOptions options;
    options.cacheOptions = cacheOptions.copyWith(CachePolicy::noStore);
    // Signed out, the check goes without the header rather than with an empty bearer.
    if (token)
        options.headers.set("Authorization", "Bearer " + token->toUtf8());
    options.contentType = "application/json";
    // Encoded here so that the members keep their order.
    Json body = Json::object();
    body["plan_slug"] = planSlug.toStdString();
    body["coupon_code"] = couponCode.toStdString();
    body["username"] = username.toStdString();
    const HttpResponse response = co_await client->post(QString::fromLatin1("coupons/validate"),
        RequestBody { QByteArray::fromStdString(body.dump()) }, options);
    co_return CouponValidationModel::fromJson(response.json());
}

} // namespace zuvo
