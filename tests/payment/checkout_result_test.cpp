/*
 * Drives the checkout payment screen from raw query parameters to what it presents: title, icon,
 * details card, rows and the reload callback. Each case builds a Shown, which parses the query,
 * pushes the screen on a themed root's navigator and counts callbacks, so the checks only read the
 * screen afterwards. One test repeats this in Persian for digits and relative dates, and the last
 * one clicks the back button and watches the navigator's depth.
 */
#include "core/widgets/zuvo_contained_button.h"
#include "features/checkout_payment/checkout_payment_screen.h"
#include "widgets/fixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

PaymentResultDetails details(QMap<QString, QString> query)
{
    return PaymentResultDetails::fromQueryParameters(query);
}

struct Shown
{
    // The counter has its zero before this body runs, so a callback fired while the screen is
    // being constructed is already counted. The callback captures this, so a Shown has to stay
    // where it was built.
    explicit Shown(const QMap<QString, QString> &query, const char *language = "en")
        : on(true, QString::fromLatin1(language))
    {
        screen = new CheckoutPaymentScreen(details(query), [this] { ++reloads; });
        on.pushPage(screen);
    }
    ThemedRoot on;
    CheckoutPaymentScreen *screen = nullptr;
    int reloads = 0;
};

TEST(CheckoutResultTest, StatusPresentations)
{
    struct Case
    {
        const char *status; // empty: no member
        const char *title;
        const char *icon;
        int reloads;
    };
    // Matching is case-sensitive: "paid" succeeds while "Paid" gets the failed look, just as
    // "unknown" does. Only the two successful words trigger a reload.
    const Case cases[] = {
        { "success", "Payment Successful", "assets/icons/tick-circle.svg", 1 },
        { "paid", "Payment Successful", "assets/icons/tick-circle.svg", 1 },
        { "Paid", "Payment Failed", "assets/icons/danger.svg", 0 },
        { "unknown", "Payment Failed", "assets/icons/danger.svg", 0 },
        { "pending", "Payment Pending", "assets/icons/timer.svg", 0 },
        { "created", "Payment Pending", "assets/icons/timer.svg", 0 },
        { "canceled", "Payment Canceled", "assets/icons/close-circle.svg", 0 },
    };
    for (const Case &c : cases) {
        Shown shown({ { "status", c.status } });
        EXPECT_EQ(shown.screen->statusTitle(), QString::fromLatin1(c.title)) << c.status;
        EXPECT_EQ(shown.screen->statusIcon(), QString::fromLatin1(c.icon)) << c.status;
        // Asked once, when the screen is made, and never again.
        EXPECT_EQ(shown.reloads, c.reloads) << c.status;
        // Only a status (the link's "-1" order is not usable): no details card.
        EXPECT_EQ(shown.screen->detailsCard(), nullptr) << c.status;
    }
}

TEST(CheckoutResultTest, DetailRows)
{
    using Rows = QList<std::pair<QString, QString>>;
    struct Case
    {
        QMap<QString, QString> query;
        Rows rows;
    };
    // An order of "-1" gives way to order_id, and " 150000 " is trimmed and divided by ten: 15000
    // reads as 15 thousand Toman. Text that is no finite number, such as "abc", "inf" or the
    // overflowing "1e999", is shown as it came, followed by the currency if there is one. A
    // currency alone makes no row.
    const QList<Case> cases = {
        { { { "order", "-1" }, { "order_id", "42" }, { "amount", " 150000 " } },
            { { "Order", "#42" }, { "Amount", "15 thousand Toman" } } },
        { { { "amount", "-1" }, { "price", "abc" }, { "currency", "IRR" } },
            { { "Amount", "abc IRR" } } },
        { { { "amount", "abc" } }, { { "Amount", "abc" } } },
        { { { "amount", "inf" }, { "currency", "IRR" } }, { { "Amount", "inf IRR" } } },
        { { { "amount", "1e999" } }, { { "Amount", "1e999" } } },
        { { { "currency", "IRR" } }, {} },
        { { { "tracking", "T-1" }, { "plan_name", "<b>Gold</b>" },
              { "premium_until", " next year " } },
            { { "Tracking code", "T-1" }, { "Plan", "<b>Gold</b>" },
                { "Valid until", "next year" } } },
    };
    for (const Case &c : cases) {
        Shown shown(c.query);
        EXPECT_EQ(shown.screen->detailRows(), c.rows);
        EXPECT_EQ(shown.screen->detailsCard() != nullptr, !c.rows.isEmpty());
    }
}

TEST(CheckoutResultTest, PersianDigitsAndDates)
{
    // The date is taken at run time so that the expected word stays "today" on whichever day the
    // test runs.
    Shown shown({ { "status", "paid" }, { "amount", "150000" },
                    { "premium_until", QDateTime::currentDateTime().toString(Qt::ISODate) } },
        "fa");
    const auto rows = shown.screen->detailRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].first, QString::fromUtf8("مبلغ"));
    EXPECT_EQ(rows[0].second, QString::fromUtf8("۱۵ هزار تومان"));
    EXPECT_EQ(rows[1].second, QString::fromUtf8("امروز"));
    EXPECT_EQ(shown.screen->statusTitle(), QString::fromUtf8("پرداخت موفق"));
}

TEST(CheckoutResultTest, BackPopsTheScreen)
{
    Shown shown({ { "status", "failed" } });
    // Measured after the push and compared relatively, so the number of pages the root starts with
    // does not matter.
    const int depth = shown.on.navigator->depth();
    QTest::mouseClick(shown.screen->backButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shown.on.navigator->depth(), depth - 1);
}

} // namespace
} // namespace zuvo::test
