/*
 * Builds the address of the checkout start page. checkoutParameters collects the pairs, and
 * checkoutAddress passes them through encodeCheckoutQuery, which keeps their order, and appends
 * the result to a fixed path.
 */
#include "features/payment/domain/checkout_address.h"

#include "constants/app_constant.h"

#include <QUrl>

namespace zuvo {

namespace {

bool unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

QString encodeComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        // The unsigned copy keeps both table indexes within 0 to 15, where a negative char would
        // not. "é" is the bytes C3 A9 in UTF-8 and becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(c))
            out += QLatin1Char(c);
        else if (c == ' ')
            out += QLatin1Char('+');
        else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

} // namespace

QString encodeCheckoutQuery(const CheckoutQuery &parameters)
{
    QStringList pairs;
    for (const auto &[key, value] : parameters)
        pairs << (value.isEmpty()
                ? encodeComponent(key)
                : encodeComponent(key) + QLatin1Char('=') + encodeComponent(value));
    return pairs.join(QLatin1Char('&'));
}

CheckoutQuery checkoutParameters(
    const QString &planSlug, const QString &username, const QString &couponCode)
{
    CheckoutQuery parameters { { QStringLiteral("plan"), planSlug },
        { QStringLiteral("username"), username } };
    const QString coupon = couponCode.trimmed();
    if (!coupon.isEmpty())
        parameters.append({ QStringLiteral("coupon"), coupon });
    return parameters;
}

QString checkoutAddress(const CheckoutQuery &parameters)
{
    // Only the host is taken from the base URL; its scheme, port and path are ignored and https is
    // used.
    return QStringLiteral("https://") + QUrl(AppConstant::baseDomainUrl).host()
        + QStringLiteral("/accounts/pay/start/v2?") + encodeCheckoutQuery(parameters);
}

} // namespace zuvo
