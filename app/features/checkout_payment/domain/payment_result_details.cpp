/*
 * Turns the query of a checkout's return link into a PaymentResultDetails value. The raw status
 * goes to PaymentStatusParser, and the other fields go through firstUsable, which tries several
 * spellings of a parameter in a fixed order. A poor link is not reported as an error: a missing
 * status reads as failed and a missing field stays nullopt.
 */
#include "features/checkout_payment/domain/payment_result_details.h"

#include <QStringList>

namespace zuvo {

PaymentStatus PaymentStatusParser::fromString(const std::optional<QString> &text)
{
    if (!text)
        return PaymentStatus::failed;
    if (*text == QLatin1String("created"))
        return PaymentStatus::created;
    if (*text == QLatin1String("pending"))
        return PaymentStatus::pending;
    if (*text == QLatin1String("paid") || *text == QLatin1String("success"))
        return PaymentStatus::paid;
    if (*text == QLatin1String("canceled"))
        return PaymentStatus::canceled;
    return PaymentStatus::failed;
}

namespace {

// The order of names is the priority. With order=-1 and order_id=42, "order" is found but skipped
// as a placeholder, and "42" comes from the second name.
std::optional<QString> firstUsable(const QMap<QString, QString> &query, const QStringList &names)
{
    for (const QString &name : names) {
        auto it = query.constFind(name);
        if (it == query.constEnd())
            continue;
        const QString value = it->trimmed();
        if (!value.isEmpty() && value != QLatin1String("-1"))
            return value;
    }
    return std::nullopt;
}

} // namespace

PaymentResultDetails PaymentResultDetails::fromQueryParameters(const QMap<QString, QString> &query)
{
    PaymentResultDetails details;
    auto status = query.constFind(QStringLiteral("status"));
    // The status is passed as it stands, neither trimmed nor tested for "-1"; such a value matches
    // no known word and so reads as failed.
    details.status = PaymentStatusParser::fromString(
        status == query.constEnd() ? std::nullopt : std::optional<QString>(*status));
    details.order = firstUsable(query, { QStringLiteral("order"), QStringLiteral("order_id") });
    details.amount = firstUsable(query,
        { QStringLiteral("amount"), QStringLiteral("price"), QStringLiteral("final_price") });
    details.currency = firstUsable(query, { QStringLiteral("currency") });
    details.trackingCode = firstUsable(query,
        { QStringLiteral("tracking_code"), QStringLiteral("ref_id"), QStringLiteral("authority"),
            QStringLiteral("tracking") });
    details.plan = firstUsable(query,
        { QStringLiteral("plan"), QStringLiteral("plan_title"), QStringLiteral("plan_name") });
    details.premiumUntil = firstUsable(query,
        { QStringLiteral("premium_until"), QStringLiteral("valid_until"),
            QStringLiteral("expires_at") });
    return details;
}

} // namespace zuvo
