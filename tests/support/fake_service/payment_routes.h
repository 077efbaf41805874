#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zuvo::fake {

class FakeService;

// The plans list and the coupon check.
struct PaymentFakeState
{
    enum class Plans {
        sample, // the default, also for local runs
        emptyList, // []
        object, // the sample wrapped in an object
        badElement, // the sample with one "id": "7"
        serverError, // 500 with an error body
        stall, // never answers
    };
    Plans plans = Plans::sample;
    // The service's edge-case switch as the routes were registered.
    bool edgeCases = false;

    struct Check
    {
        QByteArray body;
        // Whether the header came at all, and its value.
        bool hasAuthorization = false;
        QByteArray authorization;
    };
    QList<Check> checks;
    QList<QString> planLanguages;
    // Coupon code (as sent) -> milliseconds before its answer.
    QHash<QString, int> delays;
};

// The sample plans' titles are Persian for "fa"; each plan's price, original price and discount
// agree. By default the plans are a ladder (monthly, three and six months, yearly recommended),
// each month cheaper the longer the plan, every one dearer than any coupon takes off; with the
// service's edge cases they are one plan of each shape the pages must handle: no title, the price
// under "price_amount", a numeric badge, an inactive plan, and a monthly plan MINUS200 makes
// free. A coupon's reason is Persian when the plans were last asked in "fa" (the check
// itself names no language), English only with the edge cases. Coupon codes of the check:
//   SAVE20 applied (20 % off the plan's price); MINUS200 applied (2,000,000 IRR off, at most the
//   price); EXPIRED rejected as expired; FALLBACK valid with fallback to the default price;
//   INACTIVE valid but not active; NOREASON rejected without a reason; ERROR a 400 error body;
//   any other code rejected with the reason "Coupon not found".
std::shared_ptr<PaymentFakeState> registerPaymentRoutes(FakeService &service);
// One line per coupon a person running the service by hand can try.
QStringList describePaymentDemo();

} // namespace zuvo::fake
