#pragma once
#include <QMap>
#include <QString>
#include <optional>

namespace zuvo {

enum class PaymentStatus { created, pending, paid, failed, canceled };

struct PaymentStatusParser
{
    // Exact comparison; "success" means paid; anything else, or none, is a failure.
    static PaymentStatus fromString(const std::optional<QString> &text);
};

// The outcome of a checkout, read from the query of its return link.
struct PaymentResultDetails
{
    PaymentStatus status = PaymentStatus::failed;
    std::optional<QString> order;
    std::optional<QString> amount;
    std::optional<QString> currency;
    std::optional<QString> trackingCode;
    std::optional<QString> plan;
    std::optional<QString> premiumUntil;

    // Each field takes the first of its member names whose trimmed value is neither empty nor
    // "-1" (the placeholder the link normalisation adds).
    static PaymentResultDetails fromQueryParameters(const QMap<QString, QString> &query);

    bool operator==(const PaymentResultDetails &) const = default;
};

} // namespace zuvo
