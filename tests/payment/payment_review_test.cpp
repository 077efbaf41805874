/*
 * Drives the payment sheet through its public methods and through real key and mouse events, with
 * coupon checks recorded by the payment rig and launched addresses caught by a channel handler. In
 * the first part the sheet gets its services by hand: the coupon check, a name read from the
 * fixture and a close callback that counts. Opening comes first, then a code is applied, and the
 * price rows, error text or launched address show the result. The second part covers the same path
 * from the plans page, where the buyer's name comes from the stored users, so those boxes must be
 * open and filled beforehand.
 */
#include "core/extension/url_actions.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text_field.h"
#include "engine/channels.h"
#include "features/payment/presentation/widgets/payment_review_modal.h"
#include "payment/payment_fixture.h"
#include "style/control_styles.h"
#include "widgets/fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace zuvo::test {
namespace {

// The channel handler and the sheet's callbacks hold a pointer to this fixture, so the recorded
// addresses, the close count and the name can be read or changed while a sheet is open.
class PaymentReviewTest : public PaymentServiceFixture
{
protected:
    void SetUp() override
    {
        PaymentServiceFixture::SetUp();
        Messenger::instance().setMethodHandler(
            UrlActions::channel, [this](QString method, QVariant arguments) {
                return answer(std::move(method), std::move(arguments), this);
            });
    }
    void TearDown() override
    {
        // The messenger is one instance for the whole process. An empty handler drops the lambda
        // that captured this fixture; left in place, it would point to a destroyed object when a
        // later test launches an address.
        Messenger::instance().setMethodHandler(UrlActions::channel, MethodHandler());
        PaymentServiceFixture::TearDown();
    }

    // A static coroutine that takes the fixture as a parameter: parameters are kept in the
    // coroutine's frame, whereas captures of a coroutine lambda would go away with the lambda. It
    // replies true to whatever method is asked and records the argument as the address.
    static QCoro::Task<QVariant> answer(QString, QVariant arguments, PaymentReviewTest *self)
    {
        self->launched << arguments.toString();
        co_return QVariant(true);
    }

    PaymentReviewModal *open(PlanEntity plan, const QString &language = QStringLiteral("en"))
    {
        on = std::make_unique<ThemedRoot>(true, language);
        PaymentReviewModal::Services services;
        services.validateCoupon = std::make_shared<ValidateCouponUseCase>(repository());
        // Read at the moment the sheet asks, not copied here, so a test can sign the buyer in or
        // out after the sheet is open.
        services.username = [this] { return username; };
        services.closeSheet = [this] { ++closed; };
        auto *review = new PaymentReviewModal(plan, services, on->first);
        on->pushPage(review);
        return review;
    }

    // Waits for the whole check, answer included, so the caller can look at the result on its next
    // line. Tests that need a check still in flight call applyCoupon themselves.
    void apply(PaymentReviewModal *review, const QString &code)
    {
        review->couponController()->setText(code);
        wait(review->applyCoupon());
    }

    // The numbers agree with each other: 12000000 less 25 percent is 9000000. The rows show a
    // tenth of them, so 9000000 reads as 900 thousand Toman, and the difference of 3000000 as 300
    // thousand.
    static PlanEntity yearly()
    {
        PlanEntity p = plan(1, true);
        p.slug = QStringLiteral("yearly-1");
        p.durationUnit = QStringLiteral("year");
        p.finalPrice = 9000000;
        p.originalPrice = 12000000;
        p.isDiscountActive = true;
        p.discountPercentage = 25;
        return p;
    }

    // A row with an empty label is listed by its value, so a line that is one text without a label
    // still counts and keeps its place in the order.
    static QStringList labels(const PaymentReviewModal *review)
    {
        QStringList out;
        for (const auto &[label, value] : review->priceRows())
            out << (label.isEmpty() ? value : label);
        return out;
    }

    std::unique_ptr<ThemedRoot> on;
    // The space is there on purpose: in the launched address it has to come out as a plus sign.
    std::optional<QString> username = QStringLiteral("ali reza");
    QStringList launched;
    int closed = 0;
};

TEST_F(PaymentReviewTest, PlanPricesWithoutACoupon)
{
    PaymentReviewModal *review = open(yearly());
    EXPECT_EQ(labels(review),
        (QStringList { "Original price", "Default discount code", "Discount amount",
            "Payable amount", "You save 300 thousand Toman", "Monthly equivalent" }));
    EXPECT_EQ(review->priceRows()[1].second, "25%");
    EXPECT_EQ(review->priceRows()[3].second, "900 thousand Toman");
    // A year is spread over 12 months: 900 thousand / 12 = 75 thousand.
    EXPECT_EQ(review->priceRows()[5].second, "75 thousand Toman / month");

    // An original price above the final one shows the saving even without an active discount;
    // without an original price the final price stands in for it.
    PlanEntity inactive = yearly();
    // The prices stay 12000000 and 9000000, so the amount row remains; what goes is the plan's own
    // percentage row, which hangs on the flag.
    inactive.isDiscountActive = false;
    EXPECT_TRUE(PaymentReviewAmounts::of(inactive, std::nullopt).showDiscountAmount);
    EXPECT_FALSE(PaymentReviewAmounts::of(inactive, std::nullopt).showPlanDefaultDiscount);
    PlanEntity plain = plan(2);
    const auto amounts = PaymentReviewAmounts::of(plain, std::nullopt);
    EXPECT_EQ(amounts.originalPrice, plain.finalPrice);
    EXPECT_FALSE(amounts.showDiscountAmount);
}

// The bar on top of the sheet is the size every other sheet's bar is.
TEST_F(PaymentReviewTest, HandleBarHasTheSheetsSize)
{
    PaymentReviewModal *review = open(yearly());
    const QWidget *handle = review->findChild<QWidget *>(QStringLiteral("sheetHandle"));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->size(), ZuvoBottomSheetStyle::standard().handleSize);
}

// With a coupon the rows come from the check's answer: the plan's percentage row and the monthly
// line go, and the saving is 180 thousand instead of 300 thousand, so the two discounts are not
// added up.
TEST_F(PaymentReviewTest, AppliedCouponReplacesThePlanRows)
{
    PaymentReviewModal *review = open(yearly());
    // The blanks around the code test the trimming; the request body further down must hold the
    // bare code.
    apply(review, QStringLiteral("  SAVE20 "));
    ASSERT_TRUE(review->appliedCoupon());
    EXPECT_FALSE(review->errorText());
    EXPECT_EQ(labels(review),
        (QStringList { "Original price", "Discount amount", "Payable amount",
            "You save 180 thousand Toman" }));
    EXPECT_EQ(review->couponButton()->config().text, "Remove discount code");
    EXPECT_EQ(review->couponButton()->config().type, ZuvoContainedType::primaryLE);
    // This attribute keeps clicks away from the editor but not keys, which is why typing into a
    // locked field has a test of its own.
    EXPECT_TRUE(review->couponField()->editor()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(payments->checks.last().body.contains(R"("coupon_code":"SAVE20")"));

    // A zero discount shows neither the discount row nor the saving line.
    CouponValidationEntity zero;
    zero.valid = zero.isDiscountActive = true;
    // 5000000 differs from the plan's 9000000 and 12000000, so the final price checked below can
    // only have come from the coupon.
    zero.originalPrice = zero.finalPrice = 5000000;
    const auto amounts = PaymentReviewAmounts::of(yearly(), zero);
    EXPECT_FALSE(amounts.showDiscountAmount);
    EXPECT_FALSE(amounts.showPlanDefaultDiscount);
    EXPECT_FALSE(amounts.monthlyPrice);
    EXPECT_EQ(amounts.finalPrice, 5000000);

    // The same button now removes the code. Removal must also empty the field and bring back the
    // six plan rows.
    QTest::mouseClick(review->couponButton(), Qt::LeftButton);
    EXPECT_FALSE(review->appliedCoupon());
    EXPECT_EQ(review->couponController()->text(), QString());
    EXPECT_EQ(labels(review).size(), 6);
}

// All the refused codes go through one open sheet, one after another, so each round also shows
// that the error of the round before was replaced.
TEST_F(PaymentReviewTest, RejectionsAndFailures)
{
    struct Case
    {
        const char *code;
        const char *error;
    };
    // Two of the codes share the general text, while the others bring a more exact one. The code
    // with markup in it is compared like the rest, as plain characters.
    const Case cases[] = {
        { "FALLBACK", "Coupon expired; the default price applies" },
        { "INACTIVE", "Invalid discount code" },
        { "NOREASON", "Invalid discount code" },
        { "<b>NOPE</b>", "Coupon not found" },
    };
    PaymentReviewModal *review = open(yearly());
    for (const Case &c : cases) {
        apply(review, QString::fromLatin1(c.code));
        EXPECT_FALSE(review->appliedCoupon()) << c.code;
        EXPECT_EQ(review->errorText(), QString::fromUtf8(c.error)) << c.code;
        // 12000000 is the plan's own original price: a refused answer must not leave its prices in
        // the rows.
        EXPECT_EQ(review->priceRows()[0].second, "1 million 200 thousand Toman") << c.code;
    }
    // A failed check keeps an applied coupon and shows the failure's text.
    apply(review, QStringLiteral("SAVE20"));
    ASSERT_TRUE(review->appliedCoupon());
    // The controller can still be set from code while the field is locked for the user. The check
    // is called directly because a click on the button would now remove the applied coupon.
    review->couponController()->setText(QStringLiteral("ERROR"));
    wait(review->applyCoupon());
    EXPECT_TRUE(review->appliedCoupon());
    EXPECT_EQ(review->errorText(), QStringLiteral("Coupon check refused."));
    EXPECT_FALSE(review->isBusy());
}

TEST_F(PaymentReviewTest, SignedOutStaysOpenAndSendsNothing)
{
    // This is an optional that holds a null string, not an empty optional, so a name that is
    // present but blank has to count as signed out as well.
    username = QString();
    PaymentReviewModal *review = open(yearly());
    apply(review, QStringLiteral("SAVE20"));
    EXPECT_EQ(review->errorText(), QStringLiteral("Sign in to apply a discount code"));
    EXPECT_TRUE(payments->checks.isEmpty());
    // Without a name, continuing must neither close the sheet nor launch an address, so the buyer
    // can still read the error.
    review->continuePayment();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(launched.isEmpty());
    // A blank code does nothing at all.
    username = QStringLiteral("ali");
    // The name is filled in again first; otherwise the signed-out path could be the reason that no
    // check was sent.
    apply(review, QStringLiteral("   "));
    EXPECT_TRUE(payments->checks.isEmpty());
}

TEST_F(PaymentReviewTest, ContinueHandsTheAddressToTheLauncher)
{
    PaymentReviewModal *review = open(yearly());
    apply(review, QStringLiteral("SAVE20"));
    QTest::mouseClick(review->continueButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    // The close is counted as soon as the click returns, but the launch travels over the channel
    // and may arrive later, hence the polling.
    QTRY_COMPARE(launched.size(), 1);
    EXPECT_TRUE(launched[0].endsWith("/accounts/pay/start/v2?plan=yearly-1&username=ali+reza"
                                     "&coupon=SAVE20"))
        << launched[0].toStdString();
}

TEST_F(PaymentReviewTest, AnAppliedCodeCannotBeEditedAndIsTheOneSent)
{
    PaymentReviewModal *review = open(yearly());
    // Qt reports a focus widget only for an active window; without this line the key events below
    // could be sent to a null pointer.
    QApplication::setActiveWindow(on->root.get());
    review->couponField()->editor()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SAVE20"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return starts the check without handing back a task to wait for, so the test polls for its
    // outcome.
    QTRY_VERIFY(review->appliedCoupon().has_value());
    // Keys still reach the locked field that kept the focus; its text stays the applied code.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, QStringLiteral("XY"));
    // If the field took keys, XY and one Backspace would leave SAVE20X, and that text could end up
    // in the address.
    QTest::keyClick(focus, Qt::Key_Backspace);
    EXPECT_EQ(review->couponController()->text(), QStringLiteral("SAVE20"));
    QTest::mouseClick(review->continueButton(), Qt::LeftButton);
    QTRY_COMPARE(launched.size(), 1);
    EXPECT_TRUE(launched[0].endsWith("&coupon=SAVE20")) << launched[0].toStdString();
}

TEST_F(PaymentReviewTest, ContinueDuringACheckGoesWithoutTheCoupon)
{
    // Holds the answer back for 300 ms, so that continuing falls between request and answer.
    payments->delays.insert(QStringLiteral("SAVE20"), 300);
    PaymentReviewModal *review = open(yearly());
    review->couponController()->setText(QStringLiteral("SAVE20"));
    // The coroutine runs up to its first suspension within the call, so the busy state shows at
    // once. The task is kept so that the test can wait for its end later.
    auto check = review->applyCoupon();
    EXPECT_TRUE(review->isBusy());
    EXPECT_EQ(review->couponButton()->config().status, ZuvoContainedStatus::loading);
    review->continuePayment();
    QTRY_COMPARE(launched.size(), 1);
    EXPECT_TRUE(launched[0].endsWith("?plan=yearly-1&username=ali+reza"))
        << launched[0].toStdString();
    // Waiting here makes sure the late answer has really arrived; the check after it would
    // otherwise pass simply because nothing had come yet.
    wait(std::move(check));
    // The answer came after the sheet closed: dropped.
    EXPECT_FALSE(review->appliedCoupon());
}

// Arrival counts, not the order of asking: SAVE20 is sent first and held for 400 ms, BAD is
// refused in the meantime, and then the SAVE20 answer applies its coupon and clears BAD's error.
TEST_F(PaymentReviewTest, OverlappingChecksLastArrivalDecides)
{
    payments->delays.insert(QStringLiteral("SAVE20"), 400);
    PaymentReviewModal *review = open(yearly());
    review->couponController()->setText(QStringLiteral("SAVE20"));
    auto slow = review->applyCoupon();
    // Enter while the first check runs starts a second one.
    review->couponController()->setText(QStringLiteral("BAD"));
    QTest::keyClick(review->couponField()->editor(), Qt::Key_Return);
    QTRY_COMPARE(review->errorText(), std::optional<QString>(QStringLiteral("Coupon not found")));
    wait(std::move(slow));
    EXPECT_TRUE(review->appliedCoupon());
    EXPECT_FALSE(review->errorText());
}

} // namespace
} // namespace zuvo::test

#include "core/db/hive_boxes.h"
#include "core/model/user_response_model.h"
#include "core_di/di_fixture.h"
#include "features/payment/presentation/cubit/payment_cubit.h"
#include "features/payment/presentation/pages/payment_page.h"
#include "features/payment/presentation/widgets/payment_cards.h"

namespace zuvo::test {
namespace {

using StoredUsernameTest = BoxesFixture;

// An empty box and a user whose name is null both give no name. Once key 0 holds a name, it wins
// over the one under key 1.
TEST_F(StoredUsernameTest, FirstStoredUserNamesTheBuyer)
{
    Box &users = HiveBoxes::userInformation();
    users.clear();
    EXPECT_EQ(storedUsername(), std::nullopt);
    UserModel user;
    user.username = QString();
    users.put(BoxKey(0u), QVariant::fromValue(user));
    EXPECT_EQ(storedUsername(), std::nullopt);
    user.username = QStringLiteral("ali reza");
    users.put(BoxKey(0u), QVariant::fromValue(user));
    user.username = QStringLiteral("other");
    users.put(BoxKey(1u), QVariant::fromValue(user));
    EXPECT_EQ(storedUsername(), QStringLiteral("ali reza"));
    users.clear();
}

// The plans page hands its review the coupon check of its holder and the buyer its repository
// reads from the store, as the route and the service registrations wire them.
class PlansPageReviewTest : public BoxesFixture, protected PaymentServiceRig
{
protected:
    // The boxes open before the service starts, and the teardown runs the other way round.
    void SetUp() override
    {
        BoxesFixture::SetUp();
        startService();
    }
    void TearDown() override
    {
        // Must come before the base teardown, while the box is still open, so that no buyer is
        // left for the next test.
        HiveBoxes::userInformation().clear();
        stopService();
        BoxesFixture::TearDown();
    }
};

TEST_F(PlansPageReviewTest, TheCouponIsCheckedForTheStoredUserThroughThePagesHolder)
{
    UserModel user;
    user.username = QStringLiteral("ali reza");
    HiveBoxes::userInformation().put(BoxKey(0u), QVariant::fromValue(user));
    const std::shared_ptr<PaymentRepository> plans = repository();
    auto cubit = std::make_shared<PaymentCubit>(
        std::make_shared<GetPlansUseCase>(plans), std::make_shared<ValidateCouponUseCase>(plans));
    ThemedRoot on(true, QStringLiteral("en"));
    // The page asks a factory for its holder. Returning the captured pointer gives it the holder
    // built here, whose two use cases share one repository.
    auto *page = new PaymentPage([cubit] { return cubit; });
    on.navigator->push(page);
    ASSERT_TRUE(waitUntil([page] { return page->body() == PaymentPage::Body::content; }));
    const QList<PaymentPlanCard *> cards = page->plansSection()->cards();
    ASSERT_FALSE(cards.isEmpty());
    QTest::mouseClick(cards.first()->buyButton(), Qt::LeftButton);
    PaymentReviewModal *review = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The sheet is searched from the window, as it need not be a child of the page. It appears
        // some time after the click, so the search is repeated until it finds one.
        review = page->window()->findChild<PaymentReviewModal *>();
        return review != nullptr;
    }));

    review->couponController()->setText(QStringLiteral("SAVE20"));
    QTest::mouseClick(review->couponButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([review] { return review->appliedCoupon().has_value(); }));
    // Exactly one check also proves that the click did not send the code twice.
    ASSERT_EQ(payments->checks.size(), 1);
    EXPECT_TRUE(payments->checks.first().body.contains(R"("username":"ali reza")"))
        << payments->checks.first().body.toStdString();
}

} // namespace
} // namespace zuvo::test
