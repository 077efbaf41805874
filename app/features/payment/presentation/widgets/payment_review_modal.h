#pragma once
// The sheet that reviews a plan's price, checks a coupon and starts checkout in the browser.
#include "features/payment/domain/entities/plan_entity.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class PaymentLines;
class TextEditingController;
class ValidateCouponUseCase;
class ZuvoBottomSheet;
class ZuvoContainedButton;
class ZuvoTextField;

// The amounts the sheet shows for a plan, with or without an applied coupon.
struct PaymentReviewAmounts
{
    double originalPrice = 0;
    double finalPrice = 0;
    std::optional<double> discountAmount;
    std::optional<double> monthlyPrice;
    bool showDiscountAmount = false;
    bool showPlanDefaultDiscount = false;

    static PaymentReviewAmounts of(
        const PlanEntity &plan, const std::optional<CouponValidationEntity> &applied);
};

class PaymentReviewModal : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        std::shared_ptr<ValidateCouponUseCase> validateCoupon;
        // The signed-in user's name; none asks the user to sign in.
        std::function<std::optional<QString>()> username;
        // Closes the sheet around the review.
        std::function<void()> closeSheet;
    };

    // Without a coupon check the coupon button does nothing.
    PaymentReviewModal(PlanEntity plan, Services services, QWidget *context);
    ~PaymentReviewModal() override;

    const PlanEntity &plan() const { return m_plan; }
    const std::optional<CouponValidationEntity> &appliedCoupon() const { return m_applied; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_error; }
    PaymentReviewAmounts amounts() const { return PaymentReviewAmounts::of(m_plan, m_applied); }
    // The price panel's rows as label and value, top to bottom.
    QList<std::pair<QString, QString>> priceRows() const;
    ZuvoTextField *couponField() const { return m_field; }
    TextEditingController *couponController() const { return m_controller; }
    ZuvoContainedButton *couponButton() const { return m_couponButton; }
    ZuvoContainedButton *continueButton() const { return m_continue; }

    QCoro::Task<void> applyCoupon();
    void removeCoupon();
    void continuePayment();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> resolveUsername() const;
    void render();
    void rebuildPrices();

    // The page the sheet was opened from.
    QPointer<QWidget> m_context;
    PlanEntity m_plan;
    Services m_services;
    TextEditingController *m_controller;
    std::optional<CouponValidationEntity> m_applied;
    // The code the applied coupon was checked with; checkout sends this one.
    QString m_appliedCode;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_closed = false;

    QWidget *m_prices = nullptr;
    QVBoxLayout *m_priceLayout = nullptr;
    QList<std::pair<QString, QString>> m_priceRows;
    ZuvoTextField *m_field = nullptr;
    PaymentLines *m_errorLine = nullptr;
    ZuvoContainedButton *m_couponButton = nullptr;
    ZuvoContainedButton *m_continue = nullptr;
};

// Opens the review of `plan` as a modal sheet over the context's page; completes when it closes.
QCoro::Task<void> showPaymentReviewModal(
    QWidget *context, PlanEntity plan, PaymentReviewModal::Services services);

} // namespace zuvo
