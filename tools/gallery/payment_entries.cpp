// Gallery sheets of the plans page, the payment review sheet and the payment result screen.
#include "core/utils/detach.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/checkout_payment/checkout_payment_screen.h"
#include "features/payment/domain/usecases/payment_usecases.h"
#include "features/payment/presentation/cubit/payment_cubit.h"
#include "features/payment/presentation/pages/payment_page.h"
#include "features/payment/presentation/widgets/payment_review_modal.h"
#include "gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

namespace zuvo::gallery {

namespace {

using PlansResult = DataState<QList<PlanEntity>>;

// The texts may hold any UTF-8, but the unit must be plain Latin-1. A missing original price stays
// an empty optional, which is different from a price of zero.
PlanEntity samplePlan(qint64 id, const char *title, const char *unit, qint64 value,
    double finalPrice, std::optional<double> original, bool recommended, bool discount,
    qint64 percentage, const char *description, const char *badge = nullptr)
{
    PlanEntity p;
    p.id = id;
    p.slug = QStringLiteral("plan-") + QString::number(id);
    p.title = QString::fromUtf8(title);
    p.durationUnit = QString::fromLatin1(unit);
    p.durationValue = value;
    p.finalPrice = finalPrice;
    p.originalPrice = original;
    p.isRecommended = recommended;
    p.isDiscountActive = discount;
    p.discountPercentage = percentage;
    p.description = QString::fromUtf8(description);
    // Without a badge the field is not touched and keeps the model's default, instead of being set
    // to an empty text.
    if (badge)
        p.badgeLabel = QString::fromUtf8(badge);
    return p;
}

// Each plan is a different case for the card. The first is consistent: 9,000,000 is 25% below
// 12,000,000. The second has an active discount but no original price and 0 percent, the third has
// no texts and an original price below the final one, and the fourth has a higher original price
// with the discount switched off. The yearly plan must stay first, since review() takes it from
// there.
QList<PlanEntity> samplePlans()
{
    return {
        samplePlan(1, "Yearly", "year", 1, 9000000, 12000000.0, true, true, 25,
            "Twelve months of every title in the best quality, at the best price.", "Best value"),
        samplePlan(2, "Monthly", "month", 1, 1500000, std::nullopt, false, true, 0,
            "Try premium for a month."),
        samplePlan(3, "", "months", 3, 4000000, 3800000.0, false, true, 10, ""),
        samplePlan(4, "Six months", "month", 6, 22000000, 25000000.0, false, false, 0,
            "Half a year of unlimited viewing and downloads on faster servers, with every new "
            "season as it airs and support that answers first."),
    };
}

// Answers at once, or never (the page keeps loading).
class GalleryPlans : public GetPlansUseCase
{
public:
    // The base class gets null because call() is overridden and does not go through it.
    explicit GalleryPlans(std::optional<PlansResult> result)
        : GetPlansUseCase(nullptr)
        , m_result(std::move(result))
    { }
    QCoro::Task<PlansResult> call(QString) override
    {
        // No result means that the answer never comes while the sheet is being drawn. The code
        // after the wait must not touch a member, so it returns a failure made on the spot.
        if (!m_result) {
            // This use case may be gone by then.
            co_await untilTheEntryEnds();
            co_return PlansResult::failure(ZuvoException::custom(QString(), QString()));
        }
        // Returns a copy and keeps the stored result, so asking again gives the same answer.
        co_return *m_result;
    }

private:
    std::optional<PlansResult> m_result;
};

// Stands in for the coupon check with one accepted code, "SAVE20", compared with exact case. The
// prices are those of the yearly plan, the first of samplePlans(), and have to change along with
// it.
class GalleryCoupons : public ValidateCouponUseCase
{
public:
    GalleryCoupons()
        : ValidateCouponUseCase(nullptr)
    { }
    // A refused code is still a successful call: the refusal lies in the answer, as a reason and
    // an unchanged price. An accepted one takes 1,800,000 off 9,000,000, which leaves 7,200,000.
    // The other two arguments are ignored.
    QCoro::Task<DataState<CouponValidationEntity>> call(QString code, QString, QString) override
    {
        CouponValidationEntity answer;
        answer.originalPrice = 9000000;
        answer.finalPrice = 9000000;
        if (code == QLatin1String("SAVE20")) {
            answer.valid = answer.isDiscountActive = true;
            answer.discountAmount = 1800000;
            answer.finalPrice = 7200000;
        } else {
            answer.reason = QStringLiteral("Coupon not found");
        }
        co_return DataState<CouponValidationEntity>::success(answer);
    }
};

// Returns a builder, not a widget. The result is captured by value, so the builder can run
// repeatedly, each time with a new cubit and use case that give the same answer.
std::function<QWidget *()> page(std::optional<PlansResult> result)
{
    return [result]() -> QWidget * {
        // Kept for the whole run: the pages hold on to them.
        static QList<std::shared_ptr<PaymentCubit>> cubits;
        auto cubit = std::make_shared<PaymentCubit>(std::make_shared<GalleryPlans>(result));
        cubits << cubit;
        auto *p = new PaymentPage([cubit] { return cubit; });
        // The opener is left empty; the review sheets open the modal themselves in review().
        p->setReviewOpener({});
        return p;
    };
}

// Keeps the event loop turning for at least the given time, so that pending coroutines, timers and
// repaints get their turn. A plain sleep would block them and the picture would show the page as
// it was before.
void settle(int ms = 400)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Opens the review of the yearly plan; a code, when given, is checked right away.
std::function<void(QWidget *)> review(const char *code)
{
    // Just the pointer is captured, so the code must outlive the entry; string literals do.
    return [code](QWidget *p) {
        settle(200);
        PaymentReviewModal::Services services;
        services.validateCoupon = std::make_shared<GalleryCoupons>();
        services.username = [] { return std::optional<QString>(QStringLiteral("ali")); };
        // Detached and not waited for, because the rest of this step has to run while the modal is
        // open. The wait before it lets the page load, the one after it lets the modal appear.
        detach(showPaymentReviewModal(p, samplePlans().first(), services), "gallery review");
        settle(300);
        if (!code)
            return;
        // Searched from the window down, so the modal is found even if it is not a child of the
        // page. If there is none, the step ends and the picture is taken without a coupon.
        auto *modal = p->window()->findChild<PaymentReviewModal *>();
        if (!modal)
            return;
        // The text must be in the field first, as applyCoupon() takes no argument.
        modal->couponController()->setText(QString::fromLatin1(code));
        detach(modal->applyCoupon(), "gallery coupon");
        settle(300);
    };
}

// The page scrolled as far down as it goes: the last row of cards and the padding below it.
void scrollToEnd(QWidget *p)
{
    // The scroll range depends on the laid-out content, so the plans must have arrived before the
    // maximum is read. Scrolling earlier would stop at the end of a shorter page.
    settle();
    for (auto *scroll : p->findChildren<QScrollArea *>())
        if (scroll->isVisible())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(200);
}

// Takes the details through the query parser, so the sheets also show how it treats odd or missing
// parameters.
QWidget *result(QMap<QString, QString> query)
{
    return new CheckoutPaymentScreen(PaymentResultDetails::fromQueryParameters(query), {});
}

} // namespace

std::vector<Entry> paymentEntries()
{
    // settle() takes a duration and not a widget, so this wraps it into the form an entry's step
    // needs.
    const auto wait = [](QWidget *) { settle(); };
    const PlansResult plans = PlansResult::success(samplePlans());
    // The same plans appear at widths of 1100, 800 and 560 to show how the cards rearrange. The
    // scrolled sheet is just 800 high, so that there is something to scroll.
    return {
        { QStringLiteral("payment_loading"), page(std::nullopt), { 1000, 900 }, wait },
        { QStringLiteral("payment_error"),
            page(PlansResult::failure(
                ZuvoException::custom(QStringLiteral("The connection timed out."),
                    QString::fromUtf8("زمان اتصال تمام شد.")))),
            { 800, 760 }, wait },
        { QStringLiteral("payment_empty"), page(PlansResult::success({})), { 800, 600 }, wait },
        { QStringLiteral("payment_content_wide"), page(plans), { 1100, 1500 }, wait },
        { QStringLiteral("payment_content_medium"), page(plans), { 800, 1700 }, wait },
        { QStringLiteral("payment_content_narrow"), page(plans), { 560, 2000 }, wait },
        { QStringLiteral("payment_content_scrolled_end"), page(plans), { 1000, 800 }, scrollToEnd },
        { QStringLiteral("payment_review"), page(plans), { 800, 1000 }, review(nullptr) },
        { QStringLiteral("payment_review_applied"), page(plans), { 800, 1000 }, review("SAVE20") },
        { QStringLiteral("payment_review_error"), page(plans), { 800, 1000 }, review("NOPE") },
        { QStringLiteral("checkout_paid"),
            [] {
                return result({ { "status", "success" }, { "order", "1042" },
                    { "amount", "90000000" }, { "tracking_code", "TRK-55120" },
                    { "plan", "Yearly" }, { "premium_until", "2027-12-14T10:00:00Z" } });
            },
            { 800, 760 }, wait },
        { QStringLiteral("checkout_pending"),
            [] {
                // The amount is deliberately not a number, and neither an order nor a tracking
                // code is given.
                return result(
                    { { "status", "pending" }, { "amount", "abc" }, { "currency", "IRR" } });
            },
            { 800, 600 }, wait },
        { QStringLiteral("checkout_failed"),
            [] {
                // Sends a status other than the three used by the neighbouring sheets, with
                // nothing else to show beside it.
                return result({ { "status", "unknown" } });
            },
            { 800, 600 }, wait },
        { QStringLiteral("checkout_canceled"),
            [] {
                return result({ { "status", "canceled" }, { "order", "77" } });
            },
            { 800, 600 }, wait },
    };
}

} // namespace zuvo::gallery
