/*
 * Serves the plans list and the coupon check from plans built in code. Both routes get their plans
 * through samplePlans, so a coupon is worked out from the same price the list shows. The handlers
 * share one PaymentFakeState with the test: it picks the shape of the plans answer and the delays,
 * and collects the languages and checks that came in. The order of calls matters for language,
 * because a coupon check that names none uses the one of the latest plans request.
 */
#include "support/fake_service/payment_routes.h"

#include "support/fake_service/fake_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace zuvo::fake {

namespace {

// Both texts are decoded as UTF-8, which the Persian literals need and which leaves plain English
// unchanged.
QString pick(bool persian, const char *english, const char *fa)
{
    return QString::fromUtf8(persian ? fa : english);
}

// A ladder of plans: the longer the plan, the less a month costs; the yearly one is recommended.
QJsonArray demoPlans(bool persian)
{
    // The caller gives the full price of the whole term and a percentage, and the final price is
    // derived here so that the three cannot disagree: 3 months at 7,500,000 with 10 % off become
    // 6,750,000.
    const auto plan = [persian](int id, const char *slug, const char *title, const char *titleFa,
                          const char *description, const char *descriptionFa, int months,
                          double original, int discount) {
        // Twelve months are sent as 1 "year", other terms as a count of "month", so 6 stays 6
        // "month".
        const bool year = months == 12;
        QJsonObject object { { "id", id }, { "slug", slug },
            { "title", pick(persian, title, titleFa) },
            { "description", pick(persian, description, descriptionFa) },
            { "duration_value", year ? 1 : months }, { "duration_unit", year ? "year" : "month" },
            { "final_price", original * (100 - discount) / 100 }, { "currency", "IRR" },
            { "is_active", true }, { "is_discount_active", discount > 0 },
            { "discount_percentage", discount } };
        // Without a discount the key is left out altogether, as on the monthly plan, instead of
        // repeating the final price.
        if (discount > 0)
            object.insert("original_price", original);
        return object;
    };
    // The undiscounted price of a month; longer plans take a percentage off the same rate. Above
    // 200 thousand toman, so no coupon makes a plan free.
    constexpr double month = 2500000;
    // A month costs 2,500,000 here, then 2,250,000 in the quarterly plan, 2,000,000 in the
    // half-year one and 1,250,000 in the yearly one. Changing a percentage must keep these
    // falling.
    QJsonObject monthly = plan(1, "monthly-1", "Monthly", "ماهانه", "Try premium for a month.",
        "یک ماه اشتراک ویژه برای امتحان.", 1, month, 0);
    QJsonObject quarterly = plan(2, "quarterly-3", "Three months", "سه ماهه",
        "A season of new episodes as they air, in the best quality.",
        "یک فصل کامل از قسمت‌های تازه با بهترین کیفیت.", 3, 3 * month, 10);
    QJsonObject halfYear = plan(3, "half-year-6", "Six months", "شش ماهه",
        "Half a year of unlimited viewing and downloads on faster servers.",
        "شش ماه تماشا و دانلود نامحدود روی سرورهای سریع‌تر.", 6, 6 * month, 20);
    // Badges are added after the plan is built, so the monthly and quarterly plans carry no
    // "badge_label" key.
    halfYear.insert("badge_label", pick(persian, "Most popular", "محبوب‌ترین"));
    QJsonObject yearly = plan(4, "yearly-1", "Yearly", "سالانه",
        "Twelve months of every title in the best quality, at the best price.",
        "دوازده ماه تماشای همه عناوین با بهترین کیفیت و بهترین قیمت.", 12, 12 * month, 50);
    yearly.insert("is_recommended", true);
    yearly.insert("badge_label", pick(persian, "Best value", "به‌صرفه‌ترین"));
    // The order here is the order of the answer. The badElement answer changes the entry at index
    // 1, so the list needs two plans or more.
    return QJsonArray { monthly, quarterly, halfYear, yearly };
}

// One plan of each shape the pages must handle.
QJsonArray edgeCasePlans(bool persian)
{
    QJsonArray plans;
    // The complete shape, with figures that agree: 25 % off 12,000,000 is 9,000,000. The plans
    // after it leave out or distort some of these keys.
    plans.append(QJsonObject { { "id", 1 }, { "slug", "yearly-1" },
        { "title", pick(persian, "Yearly", "سالانه") },
        { "description",
            pick(persian, "Twelve months of every title in the best quality, at the best price.",
                "دوازده ماه تماشای همه عناوین با بهترین کیفیت و بهترین قیمت.") },
        { "duration_value", 1 }, { "duration_unit", "year" }, { "final_price", 9000000 },
        { "original_price", 12000000 }, { "currency", "IRR" }, { "is_active", true },
        { "is_recommended", true }, { "is_discount_active", true }, { "discount_percentage", 25 },
        { "badge_label", pick(persian, "Best value", "به‌صرفه‌ترین") } });
    // No discount and no original price.
    plans.append(QJsonObject { { "id", 2 }, { "slug", "monthly-1" },
        { "title", pick(persian, "Monthly", "ماهانه") },
        { "description", pick(persian, "Try premium for a month.", "یک ماه اشتراک ویژه.") },
        { "duration_value", 1 }, { "duration_unit", "month" }, { "final_price", 1500000 },
        { "currency", "IRR" }, { "is_discount_active", false }, { "discount_percentage", 0 } });
    // An empty title and description.
    plans.append(QJsonObject { { "id", 3 }, { "slug", "quarterly-3" }, { "title", "" },
        { "description", "" }, { "duration_value", 3 }, { "duration_unit", "months" },
        { "final_price", 3600000 }, { "original_price", 4000000 }, { "is_discount_active", true },
        { "discount_percentage", 10 } });
    // The price under "price_amount", the badge as a number, and an original price the same as
    // the price (no discount).
    plans.append(QJsonObject { { "id", 4 }, { "slug", "half-year-6" },
        { "title", pick(persian, "Six months", "شش ماهه") },
        { "description",
            pick(persian,
                "Half a year of unlimited viewing and downloads on faster servers, with every new "
                "season as it airs and support that answers first.",
                "شش ماه تماشا و دانلود نامحدود روی سرورهای سریع‌تر، همراه با همه فصل‌های "
                "تازه.") },
        { "duration_value", 6 }, { "duration_unit", "month" }, { "final_price", QJsonValue::Null },
        { "price_amount", "22000000" }, { "original_price", 22000000 },
        { "is_discount_active", false }, { "badge_label", 6 } });
    // An inactive plan, also without a description. Its price of 1 would make it the cheapest of
    // the list if a page failed to skip it.
    plans.append(QJsonObject { { "id", 5 }, { "slug", "retired" }, { "title", "Retired" },
        { "duration_value", 2 }, { "duration_unit", "year" }, { "final_price", 1 },
        { "is_active", false } });
    return plans;
}

// The list and the coupon prices both come through here, so the two routes cannot drift apart as
// long as they pass the same switch.
QJsonArray samplePlans(bool persian, bool edgeCases)
{
    return edgeCases ? edgeCasePlans(persian) : demoPlans(persian);
}

// Finds the price by building the plans anew and comparing slugs. The language passed is fixed
// because prices do not depend on it.
double planPrice(const QString &slug, bool edgeCases)
{
    for (const QJsonValue &plan : samplePlans(false, edgeCases)) {
        const QJsonObject object = plan.toObject();
        if (object.value("slug").toString() != slug)
            continue;
        // One edge-case plan has a null "final_price" and its price as text, so "22000000" is
        // parsed to 22,000,000. The other plans hold a number here.
        const QJsonValue price = object.value("final_price");
        return price.isNull() ? object.value("price_amount").toString().toDouble()
                              : price.toDouble();
    }
    // A slug that matches no plan, an empty one included, is priced at 10,000,000, so the coupon
    // code is still judged.
    return 10000000;
}

// Starts from an answer without any discount and lets the branch of the code overwrite what
// differs. Codes are compared exactly, so "save20" ends in the last branch as not found.
QJsonObject checkAnswer(const QString &code, const QString &slug, bool persian, bool edgeCases)
{
    const double price = planPrice(slug, edgeCases);
    // Refusals come in the asker's language; the edge cases keep them in English only.
    const auto reason = [persian, edgeCases](const char *english, const char *fa) {
        return pick(persian && !edgeCases, english, fa);
    };
    // The "original_price" of a check is what the plan costs now, not the plan's own price before
    // its discount: the demo yearly plan gives 15,000,000 here, not 30,000,000. Refused codes keep
    // these figures.
    QJsonObject answer { { "requested_coupon_code", code }, { "original_price", price },
        { "final_price", price }, { "discount_amount", 0 }, { "discount_percentage", 0 },
        { "currency", "IRR" } };
    // On the demo monthly plan of 2,500,000 this takes off 500,000 and leaves 2,000,000.
    if (code == QLatin1String("SAVE20")) {
        answer.insert("valid", true);
        answer.insert("is_discount_active", true);
        answer.insert("applied_coupon_code", code);
        answer.insert("coupon_code", code);
        answer.insert("discount_percentage", 20);
        answer.insert("discount_amount", price * 0.2);
        answer.insert("final_price", price * 0.8);
    } else if (code == QLatin1String("MINUS200")) {
        // The cap keeps the final price from going below zero: the edge-case monthly plan of
        // 1,500,000 becomes 0, while the demo one keeps 500,000. The percentage stays 0, as this
        // coupon is a fixed amount.
        const double amount = std::min(price, 2000000.0);
        answer.insert("valid", true);
        answer.insert("is_discount_active", true);
        answer.insert("applied_coupon_code", code);
        answer.insert("coupon_code", code);
        answer.insert("discount_amount", amount);
        answer.insert("final_price", price - amount);
    } else if (code == QLatin1String("EXPIRED")) {
        answer.insert("valid", false);
        answer.insert("reason", reason("This coupon has expired", "این کد تخفیف منقضی شده است"));
    } else if (code == QLatin1String("FALLBACK")) {
        // Valid and active, yet without an applied code and with the price untouched; the reason
        // comes along with a positive answer.
        answer.insert("valid", true);
        answer.insert("is_discount_active", true);
        answer.insert("fallback_to_default", true);
        answer.insert("reason",
            reason("Coupon expired; the default price applies",
                "کد تخفیف منقضی شده است؛ قیمت عادی اعمال می‌شود"));
    } else if (code == QLatin1String("INACTIVE")) {
        // Valid but with the discount switched off, so the price stays as it was and no code is
        // named as applied.
        answer.insert("valid", true);
        answer.insert("is_discount_active", false);
    } else if (code == QLatin1String("NOREASON")) {
        answer.insert("valid", false);
        // The key is present with a null value, which a reader may treat differently from a
        // missing key.
        answer.insert("reason", QJsonValue::Null);
    } else {
        answer.insert("valid", false);
        answer.insert("reason", reason("Coupon not found", "کد تخفیف پیدا نشد"));
    }
    return answer;
}

} // namespace

QStringList describePaymentDemo()
{
    // These texts repeat amounts set in checkAnswer by hand, so a change to one of these coupons
    // there has to be made here too.
    return { QStringLiteral("Coupon SAVE20: 20% off the plan's price"),
        QStringLiteral("Coupon MINUS200: 2,000,000 IRR (200 thousand Toman) off"),
        QStringLiteral("Coupon EXPIRED: refused, expired") };
}

std::shared_ptr<PaymentFakeState> registerPaymentRoutes(FakeService &service)
{
    // The handlers capture this shared pointer, so the state lives as long as either they or the
    // caller hold it.
    auto state = std::make_shared<PaymentFakeState>();
    // Read once, at registration. A test that wants the other plans later has to set the flag in
    // the state.
    state->edgeCases = service.edgeCases();
    service.route("GET", QStringLiteral("/api/v1/plans"), [state](const FakeRequest &request) {
        const QString language = request.query.queryItemValue("lang");
        // Noted before the answer is chosen, so requests that fail or stall are counted as well. A
        // request without "lang" adds an empty entry.
        state->planLanguages << language;
        const QJsonArray plans = samplePlans(language == QLatin1String("fa"), state->edgeCases);
        using Plans = PaymentFakeState::Plans;
        // Read at each request, so a test can change the answer between two requests.
        switch (state->plans) {
        case Plans::sample:
            return FakeResponse::json(plans);
        case Plans::emptyList:
            return FakeResponse::json(QJsonArray {});
        case Plans::object:
            return FakeResponse::json(QJsonObject { { "results", plans } });
        // Gives the second plan a text "id" where the others have a number. The JSON containers
        // hand out copies, so the changed plan must be put back with replace.
        case Plans::badElement: {
            QJsonArray bad = plans;
            QJsonObject second = bad.at(1).toObject();
            second.insert("id", "7");
            bad.replace(1, second);
            return FakeResponse::json(bad);
        }
        case Plans::serverError:
            return FakeResponse::error(500, "Internal Server Error",
                QJsonObject { { "detail", "Plans are unavailable right now." } });
        case Plans::stall:
            return FakeResponse::stall();
        }
        // Reached only if the state holds a value outside the enumerators, since each case above
        // returns.
        return FakeResponse::empty(500, "Internal Server Error");
    });
    service.route(
        "POST", QStringLiteral("/api/v1/coupons/validate"), [state](const FakeRequest &request) {
            PaymentFakeState::Check check;
            check.body = request.body;
            // Header names are matched in any letter case. The separate flag tells a header sent
            // with an empty value from one that did not come.
            for (const auto &[name, value] : request.headers)
                if (name.compare("Authorization", Qt::CaseInsensitive) == 0) {
                    check.hasAuthorization = true;
                    check.authorization = value;
                }
            // Recorded before the code is looked at, so a check answered with ERROR is in the list
            // too.
            state->checks << check;
            const QJsonObject body = request.jsonBody();
            const QString code = body.value("coupon_code").toString();
            if (code == QLatin1String("ERROR"))
                return FakeResponse::error(
                    400, "Bad Request", QJsonObject { { "detail", "Coupon check refused." } });
            // The check carries no language of its own: the one the plans were last asked in.
            QString language = request.query.queryItemValue("lang");
            // A language in the check's own query wins. After plans asked in "en" and then "fa"
            // the reason is Persian; with no plans request before it, it is English.
            if (language.isEmpty() && !state->planLanguages.isEmpty())
                language = state->planLanguages.last();
            FakeResponse response
                = FakeResponse::json(checkAnswer(code, body.value("plan_slug").toString(),
                    language == QLatin1String("fa"), state->edgeCases));
            // A code without an entry gives 0, so no delay is set. The ERROR answer has already
            // returned by now and takes none.
            response.delayMs = state->delays.value(code);
            return response;
        });
    return state;
}

} // namespace zuvo::fake
