/*
 * Checks the payment data from JSON text up to the repository, with no widgets involved. The first
 * tests feed literals to the plan and coupon readers and pin down which odd values are tolerated
 * and which throw. The next ones cover what a plan derives from its duration and price, and how
 * the checkout address is encoded. The last group runs the real repository over HTTP against the
 * fake service of the fixture, whose state object both selects the answers and records the
 * requests for the checks.
 */
#include "features/payment/data/model/plan_model.h"
#include "features/payment/domain/checkout_address.h"
#include "l10n/app_localizations.h"
#include "payment/payment_fixture.h"

#include <cmath>

namespace zuvo::test {
namespace {

PlanModel readPlan(const char *members)
{
    // The members are spliced in after the id, so a non-empty argument must begin with a comma. An
    // empty one gives an object holding only the id, which is enough for the reader.
    return PlanModel::fromJson(json::parse(std::string(R"({"id": 1)") + members + "}"));
}

TEST(PlanReader, AmountsBadgeAndPercentage)
{
    struct Case
    {
        const char *members;
        double finalPrice;
        std::optional<double> original;
    };
    // A null final_price falls through to price_amount, so "150" gives 150, but a present and
    // unreadable "abc" gives 0 without trying the 99. Numeric strings are trimmed and may have an
    // exponent: " 2.5e3 " is 2500. Infinite, overflowing or NaN text never reaches the entity: the
    // final price becomes 0 and the original price is absent.
    const Case cases[] = {
        { R"(, "final_price": null, "price_amount": "150")", 150, std::nullopt },
        { R"(, "final_price": "abc", "price_amount": 99)", 0, std::nullopt },
        { R"(, "final_price": " 2.5e3 ", "original_price": "abc")", 2500, std::nullopt },
        { R"(, "final_price": 1200, "original_price": "1500")", 1200, 1500.0 },
        { R"(, "final_price": "inf", "original_price": "nan")", 0, std::nullopt },
        { R"(, "final_price": "1e999", "original_price": "-Infinity")", 0, std::nullopt },
        { R"(, "final_price": true)", 0, std::nullopt },
    };
    for (const Case &c : cases) {
        const PlanModel plan = readPlan(c.members);
        EXPECT_EQ(plan.finalPrice, c.finalPrice) << c.members;
        EXPECT_EQ(plan.originalPrice, c.original) << c.members;
        EXPECT_TRUE(std::isfinite(plan.finalPrice)) << c.members;
    }
    // A fractional percentage is cut, not rounded: 12.9 gives 12.
    EXPECT_EQ(readPlan(R"(, "discount_percentage": 12.9)").discountPercentage, 12);
    EXPECT_EQ(readPlan(R"(, "badge_label": "  ")").badgeLabel, std::nullopt);
    EXPECT_EQ(readPlan(R"(, "badge_label": 5)").badgeLabel, QStringLiteral("5"));
    EXPECT_EQ(readPlan(R"(, "badge_label": " Hot ")").badgeLabel, QStringLiteral("Hot"));
    const PlanModel defaults = readPlan("");
    EXPECT_TRUE(defaults.isActive);
    EXPECT_EQ(defaults.currency, "Toman");
    EXPECT_EQ(defaults.monthlyPrice, std::nullopt);
}

TEST(PlanReader, WrongTypesFail)
{
    // These members are not coerced the way prices are: "true" is no boolean and "10" is no
    // percentage, although the number 12.9 is accepted there. A fractional duration throws instead
    // of being cut.
    for (const char *members :
        { R"(, "title": 3)", R"(, "is_active": "true")", R"(, "duration_value": 1.5)",
            R"(, "discount_percentage": "10")", R"(, "currency": false)" })
        EXPECT_THROW(readPlan(members), JsonReadError) << members;
    // The id has no default and must be a JSON integer, so even the whole number 7.0 is refused.
    for (const char *object : { R"({"id": "7"})", R"({"id": 7.0})", R"({"slug": "a"})" })
        EXPECT_THROW(PlanModel::fromJson(json::parse(std::string_view(object))), JsonReadError)
            << object;
}

TEST(CouponReader, DefaultsAndTypes)
{
    const auto only
        = CouponValidationModel::fromJson(json::parse(std::string_view(R"({"valid": true})")));
    EXPECT_TRUE(only.valid);
    // The coupon's default currency differs from the plan's, which is "Toman".
    EXPECT_EQ(only.currency, "IRR");
    // Read without error, yet no applied coupon: the discount is not active.
    CouponValidationEntity entity = PaymentRepositoryImpl::mapCouponToEntity(only);
    EXPECT_FALSE(entity.isApplied());
    entity.isDiscountActive = true;
    EXPECT_TRUE(entity.isApplied());
    // The fallback flag overrules an active discount, so a coupon counts as applied only while the
    // flag is unset.
    entity.fallbackToDefault = true;
    EXPECT_FALSE(entity.isApplied());

    EXPECT_THROW(
        CouponValidationModel::fromJson(json::parse(std::string_view(R"({"valid": "yes"})"))),
        JsonReadError);
    EXPECT_THROW(
        CouponValidationModel::fromJson(json::parse(std::string_view("[]"))), JsonReadError);
}

TEST(PlanEntityDerived, MonthlyPriceBadgeAndKey)
{
    struct Case
    {
        const char *unit;
        qint64 value;
        double finalPrice;
        std::optional<double> monthly;
        std::optional<double> expected;
    };
    // A year counts as twelve months, so 120 / 12 = 10, and 300 over 3 months is 100. Units match
    // in either case, in the plural and in Persian; a day gives no monthly price. A duration of
    // zero gives none instead of dividing by it, while a monthly price that was supplied wins even
    // when it is 0.
    const Case cases[] = {
        { "Year", 1, 120, std::nullopt, 10.0 },
        { "months", 3, 300, std::nullopt, 100.0 },
        { "day", 3, 300, std::nullopt, std::nullopt },
        { "month", 0, 300, std::nullopt, std::nullopt },
        { "month", 0, 300, 0.0, 0.0 },
        { "ماهانه", 2, 300, std::nullopt, 150.0 },
        { "سالانه", 1, 240, std::nullopt, 20.0 },
    };
    for (const Case &c : cases) {
        PlanEntity plan;
        plan.durationUnit = QString::fromUtf8(c.unit);
        plan.durationValue = c.value;
        plan.finalPrice = c.finalPrice;
        plan.monthlyPrice = c.monthly;
        EXPECT_EQ(plan.effectiveMonthlyPrice(), c.expected) << c.unit << " " << c.value;
    }

    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    struct Badge
    {
        const char *unit;
        qint64 value;
        const char *english;
        const char *persian;
        const char *key;
    };
    // Units other than a year are treated as months here, including an empty one and "week", and
    // the key uses the normalised English unit whatever the input language. In Persian the badge
    // for one has a Persian digit and the badge for two a Latin one, so both translations are
    // pinned separately.
    const Badge badges[] = {
        { "YEAR", 2, "2 years", "2 سال", "year 2" },
        { "", 1, "1 month", "۱ ماه", "month 1" },
        { "week", 2, "2 months", "2 ماه", "month 2" },
        { "year", 1, "1 year", "۱ سال", "year 1" },
        { "یک‌ساله", 1, "1 year", "۱ سال", "year 1" },
    };
    for (const Badge &b : badges) {
        PlanEntity plan;
        plan.durationUnit = QString::fromUtf8(b.unit);
        plan.durationValue = b.value;
        EXPECT_EQ(plan.durationBadge(*en), QString::fromUtf8(b.english)) << b.unit;
        EXPECT_EQ(plan.durationBadge(*fa), QString::fromUtf8(b.persian)) << b.unit;
        EXPECT_EQ(plan.durationKeyLabel(), QString::fromUtf8(b.key)) << b.unit;
    }
}

TEST(CheckoutAddress, QueryEncoding)
{
    struct Case
    {
        const char *slug;
        const char *user;
        const char *coupon;
        const char *query;
    };
    // A space becomes "+", so a literal plus has to be written as %2B to stay distinct. Other text
    // is percent-encoded as UTF-8, while dot, underscore, tilde and hyphen stay. An empty slug
    // leaves the bare key "plan" without an equals sign. The coupon is trimmed first, and a blank
    // one is left out altogether.
    const Case cases[] = {
        { "monthly-1", "ali reza", "", "plan=monthly-1&username=ali+reza" },
        { "", "ali", "", "plan&username=ali" },
        { "yearly-1", "ali", "  SAVE 20 ", "plan=yearly-1&username=ali&coupon=SAVE+20" },
        { "a.b_c~d", "علی", "", "plan=a.b_c~d&username=%D8%B9%D9%84%DB%8C" },
        { "x&y=z", "a+b/c", "  ", "plan=x%26y%3Dz&username=a%2Bb%2Fc" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeCheckoutQuery(checkoutParameters(QString::fromUtf8(c.slug),
                      QString::fromUtf8(c.user), QString::fromUtf8(c.coupon))),
            QString::fromUtf8(c.query))
            << c.query;
    const QString address = checkoutAddress(checkoutParameters("monthly-1", "ali reza"));
    // Only the host is taken from the configured URL; the scheme and path are fixed.
    EXPECT_EQ(address,
        QStringLiteral("https://") + QUrl(AppConstant::baseDomainUrl).host()
            + "/accounts/pay/start/v2?plan=monthly-1&username=ali+reza");
}

using PaymentApiTest = PaymentServiceFixture;
using Plans = fake::PaymentFakeState::Plans;

TEST_F(PaymentApiTest, PlansInOrderWithoutTheInactiveOne)
{
    // Signed in on purpose: the check below for a missing Authorization header would prove little
    // without a token to send.
    session->token = QStringLiteral("token");
    const auto plans = wait(repository()->getPlans(QStringLiteral("en")));
    ASSERT_TRUE(plans.isSuccess());
    QList<qint64> ids;
    for (const PlanEntity &plan : plans.data())
        ids << plan.id;
    EXPECT_EQ(ids, (QList<qint64> { 1, 2, 3, 4 }));
    EXPECT_EQ(plans.data()[3].finalPrice, 22000000);
    EXPECT_EQ(plans.data()[3].badgeLabel, QStringLiteral("6"));
    EXPECT_EQ(payments->planLanguages, QStringList { "en" });
    // Never signed, never cached: a second call asks again.
    const fake::FakeRequest &sent = service.requests().last();
    EXPECT_TRUE(sent.header("Authorization").isEmpty());
    wait(repository()->getPlans(QStringLiteral("fa")));
    EXPECT_EQ(payments->planLanguages, (QStringList { "en", "fa" }));
}

TEST_F(PaymentApiTest, PlanAnswerSwitches)
{
    payments->plans = Plans::emptyList;
    auto plans = wait(repository()->getPlans(QStringLiteral("en")));
    ASSERT_TRUE(plans.isSuccess());
    EXPECT_TRUE(plans.data().isEmpty());

    // An object in place of the list is read as no plans, just like an empty list. One bad
    // element, by contrast, fails the whole load rather than being skipped.
    payments->plans = Plans::object;
    plans = wait(repository()->getPlans(QStringLiteral("en")));
    ASSERT_TRUE(plans.isSuccess());
    EXPECT_TRUE(plans.data().isEmpty());

    payments->plans = Plans::badElement;
    plans = wait(repository()->getPlans(QStringLiteral("en")));
    ASSERT_TRUE(plans.isFailed());
    EXPECT_EQ(plans.error().errorFa, QString::fromUtf8("یک خطای ناشناخته در برنامه رخ داد"));

    payments->plans = Plans::serverError;
    plans = wait(repository()->getPlans(QStringLiteral("en")));
    ASSERT_TRUE(plans.isFailed());
}

TEST_F(PaymentApiTest, CouponCheckBodyAndAuthorization)
{
    auto result = wait(repository()->validateCoupon("SAVE20", "yearly-1", "ali"));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(result.data().isApplied());
    EXPECT_EQ(result.data().finalPrice, 7200000);
    ASSERT_EQ(payments->checks.size(), 1);
    // Compared as raw bytes, so the order of the members and the absence of spaces matter too.
    EXPECT_EQ(payments->checks[0].body,
        R"({"plan_slug":"yearly-1","coupon_code":"SAVE20","username":"ali"})");
    // Signed out: no header at all, not an empty bearer.
    EXPECT_FALSE(payments->checks[0].hasAuthorization);

    session->token = QStringLiteral("abc");
    result = wait(repository()->validateCoupon("FALLBACK", "yearly-1", "ali"));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_FALSE(result.data().isApplied());
    EXPECT_EQ(payments->checks.last().authorization, "Bearer abc");

    // A successful call may still carry a coupon that does not apply, so callers have to ask
    // isApplied() as well as isSuccess().
    for (const char *code : { "INACTIVE", "NOREASON", "OTHER" }) {
        result = wait(repository()->validateCoupon(code, "yearly-1", "ali"));
        ASSERT_TRUE(result.isSuccess()) << code;
        EXPECT_FALSE(result.data().isApplied()) << code;
    }
    // Still holds the answer from the loop's last turn, the code "OTHER".
    EXPECT_EQ(result.data().reason, QStringLiteral("Coupon not found"));

    result = wait(repository()->validateCoupon("ERROR", "yearly-1", "ali"));
    ASSERT_TRUE(result.isFailed());
    EXPECT_EQ(result.error().error, QStringLiteral("Coupon check refused."));
}

} // namespace
} // namespace zuvo::test
