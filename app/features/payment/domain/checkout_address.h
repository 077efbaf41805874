#pragma once
#include <QList>
#include <QString>
#include <utility>

namespace zuvo {

using CheckoutQuery = QList<std::pair<QString, QString>>;

// Form encoding by hand: letters, digits and "-._~" kept, a space as "+", every other byte of
// the UTF-8 form as "%XX" (upper case); pairs joined by "&", a pair with an empty value written
// as its key alone.
QString encodeCheckoutQuery(const CheckoutQuery &parameters);

// "plan", "username" and, when given and not blank, "coupon" (trimmed), in that order.
CheckoutQuery checkoutParameters(
    const QString &planSlug, const QString &username, const QString &couponCode = QString());

// The checkout start page on the service's domain with the encoded query.
QString checkoutAddress(const CheckoutQuery &parameters);

} // namespace zuvo
