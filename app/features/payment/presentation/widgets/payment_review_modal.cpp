/*
 * Shows the sheet where a user checks a plan's price, tries a discount code and goes on to
 * checkout in the browser. The handlers change the applied coupon, the error and the busy flag,
 * then call render(), which brings the widgets in line with them. The coupon check is a coroutine,
 * so the sheet may be closed or destroyed before its answer arrives. Continuing marks the sheet
 * closed, dismisses it through the closeSheet service and then opens the address;
 * showPaymentReviewModal() binds that service to the bottom sheet around it.
 */
#include "features/payment/presentation/widgets/payment_review_modal.h"

#include "core/extension/url_actions.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/payment/domain/checkout_address.h"
#include "features/payment/domain/usecases/payment_usecases.h"
#include "features/payment/presentation/widgets/payment_card_parts.h"
#include "features/payment/presentation/widgets/payment_cards.h"
#include "share/payment/widgets/payment_layout.h"
#include "style/control_styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zuvo {

// Takes the prices from the coupon's answer if there is one, otherwise from the plan. The monthly
// price and the plan's default discount are filled in only without a coupon, as both describe the
// plan's own price.
PaymentReviewAmounts PaymentReviewAmounts::of(
    const PlanEntity &plan, const std::optional<CouponValidationEntity> &applied)
{
    PaymentReviewAmounts out;
    if (applied) {
        out.originalPrice = applied->originalPrice;
        out.finalPrice = applied->finalPrice;
        out.discountAmount = applied->discountAmount;
    } else {
        // An absent or zero original price falls back to the final price, so the first price row
        // does not show 0.
        const bool hasOriginal = plan.originalPrice && *plan.originalPrice > 0;
        out.originalPrice = hasOriginal ? *plan.originalPrice : plan.finalPrice;
        out.finalPrice = plan.finalPrice;
        // An original price of 200 and a final price of 150 give a discount of 50; an original
        // price at or below the final one gives no amount.
        if (plan.originalPrice && *plan.originalPrice > plan.finalPrice)
            out.discountAmount = *plan.originalPrice - plan.finalPrice;
        out.monthlyPrice = plan.effectiveMonthlyPrice();
        out.showPlanDefaultDiscount = plan.isDiscountActive && plan.discountPercentage > 0;
    }
    // The prices must agree with the amount: a coupon answer with a discount of 50 but 100 as both
    // original and final price shows no discount row.
    out.showDiscountAmount
        = out.discountAmount && *out.discountAmount > 0 && out.originalPrice > out.finalPrice;
    return out;
}

namespace {

constexpr int kReviewSheetPadding = 20;
constexpr int kPanelPadding = 16;
constexpr int kDescriptionLines = 4;
constexpr qreal kReviewSheetInitial = 0.85;
constexpr qreal kReviewSheetMax = 0.95;
constexpr qreal kReviewSheetMin = 0.4;

using Style = ZuvoText::StyleOf;
using Color = ZuvoText::ColorOf;

class DragHandle : public QWidget
{
public:
    explicit DragHandle(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sheetHandle"));
        setFixedSize(ZuvoBottomSheetStyle::standard().handleSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(StyledCVontext(this).colors().disabled());
        const qreal radius = ZuvoBottomSheetStyle::standard().handleRadius;
        painter.drawRoundedRect(rect(), radius, radius);
    }
};

PaymentLines *line(QWidget *parent, const QString &text, Style style, Color color, int maxLines = 0,
    Qt::Alignment alignment = Qt::AlignLeading)
{
    auto *label = new PaymentLines(text, std::move(style), std::move(color), maxLines, parent);
    label->setAlignment(alignment);
    // Marks the lines whose side stays the same in both layout directions, so they can be found by
    // name.
    if (alignment & Qt::AlignAbsolute)
        label->setObjectName(QStringLiteral("paymentFixedSide"));
    return label;
}

// Wraps the style getter in a function that asks the context on each call, so the style is looked
// up when needed and not stored here. colorOf() does the same for colours.
Style styleOf(ZuvoTextStyle (AppTextStyle::*token)() const)
{
    return [token](const StyledCVontext &c) { return (c.textStyle().*token)(); };
}

Color colorOf(QColor (AppColors::*token)() const)
{
    return [token](const StyledCVontext &c) { return (c.colors().*token)(); };
}

Color brandColor()
{
    return [](const StyledCVontext &c) { return c.colors().primary(); };
}

QString signInText(const QWidget *context)
{
    return StyledCVontext(context).texts().paymentSignInForDiscount();
}

} // namespace

// Creates the widgets once and leaves the price panel, the error text and the coupon button's
// label to render(). The context is also kept in m_context, because the browser is opened on it
// after the sheet is dismissed.
PaymentReviewModal::PaymentReviewModal(PlanEntity plan, Services services, QWidget *context)
    : QWidget(context)
    , m_context(context)
    , m_plan(std::move(plan))
    , m_services(std::move(services))
    , m_controller(new TextEditingController(this))
{
    setObjectName(QStringLiteral("PaymentReviewModal"));
    const bool persian = isPersian(context);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(
        kReviewSheetPadding, kPanelPadding, kReviewSheetPadding, kReviewSheetPadding);
    layout->setSpacing(PaymentLayout::rowGap + 4);
    layout->addWidget(new DragHandle(this), 0, Qt::AlignHCenter);
    layout->addWidget(line(this, StyledCVontext(this).texts().paymentReview(),
        styleOf(&AppTextStyle::title), colorOf(&AppColors::textPrimary), 1));

    // The plan summary, its lines at the right in both directions.
    auto *summary = new PaymentDecoratedBox(PaymentLayout::Decoration::hero, this);
    // Removes a graphics effect the decorated box may carry, so the summary is drawn without one.
    summary->setGraphicsEffect(nullptr);
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    const Color onHero = [](const StyledCVontext &) { return PaymentLayout::onHero(); };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
    summaryLayout->addWidget(
        line(summary, m_plan.title, styleOf(&AppTextStyle::bodyStrong), onHero, 1, right));
    summaryLayout->addWidget(
        line(summary, m_plan.durationKeyLabel(), styleOf(&AppTextStyle::body), onHero, 1, right));
    if (!m_plan.description.isEmpty())
        summaryLayout->addWidget(line(summary, m_plan.description, styleOf(&AppTextStyle::caption),
            onHero, kDescriptionLines, right));
    layout->addWidget(summary);

    m_prices = new PaymentDecoratedBox(PaymentLayout::Decoration::benefits, this);
    m_priceLayout = new QVBoxLayout(m_prices);
    m_priceLayout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    m_priceLayout->setSpacing(PaymentLayout::rowGap);
    layout->addWidget(m_prices);

    layout->addWidget(line(this, StyledCVontext(this).texts().paymentDiscountCode(),
        styleOf(&AppTextStyle::label), colorOf(&AppColors::textPrimary), 1));
    ZuvoTextFieldConfig field;
    field.controller = m_controller;
    field.hintText = StyledCVontext(this).texts().paymentDiscountCode();
    field.textDirection = persian ? Qt::RightToLeft : Qt::LeftToRight;
    // The callbacks below hold this guarded pointer, which turns null once the modal is destroyed,
    // and do nothing in that case.
    QPointer<PaymentReviewModal> self(this);
    field.onSubmitted = [self](const QString &) {
        // Not blocked while a check runs: the last answer to arrive decides.
        if (self && !self->m_applied)
            detach(self->applyCoupon(), "coupon check");
    };
    m_field = new ZuvoTextField(field, this);
    m_field->setObjectName(QStringLiteral("paymentCoupon"));
    layout->addWidget(m_field);
    m_errorLine
        = line(this, QString(), styleOf(&AppTextStyle::caption), colorOf(&AppColors::error));
    layout->addWidget(m_errorLine);

    ZuvoContainedButtonConfig coupon;
    coupon.width = std::numeric_limits<qreal>::infinity();
    // One button serves both actions: it removes an applied coupon and otherwise starts a check.
    // Submitting the field can only start a check.
    coupon.onPressed = [self] {
        if (!self)
            return;
        if (self->m_applied)
            self->removeCoupon();
        else
            detach(self->applyCoupon(), "coupon check");
    };
    m_couponButton = new ZuvoContainedButton(coupon, this);
    layout->addWidget(m_couponButton);

    ZuvoContainedButtonConfig next;
    next.text = StyledCVontext(this).texts().paymentContinue();
    next.width = std::numeric_limits<qreal>::infinity();
    next.isGradient = true;
    next.onPressed = [self] {
        if (self)
            self->continuePayment();
    };
    m_continue = new ZuvoContainedButton(next, this);
    layout->addWidget(m_continue);
    layout->addStretch();
    // Must stay last, as render() uses the price panel, the error line, the field and the coupon
    // button.
    render();
}

PaymentReviewModal::~PaymentReviewModal()
{
    // Set before the base destructors run, while a guarded pointer to this object may still be
    // non-null.
    m_closed = true;
}

void PaymentReviewModal::paintEvent(QPaintEvent *)
{
    // The sheet's own card: rounded at the top, square where it meets the window's edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    const qreal radius = PaymentLayout::heroBorderRadius;
    // The shape reaches one radius below the widget, so its lower round corners are clipped away.
    // At a height of 600 and a radius of 24 it ends at 624 and starts curving at 600.
    card.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    painter.fillPath(card, StyledCVontext(this).colors().background());
}

// An unset service, no name and an empty name all come back as nullopt, so callers have a single
// case to handle.
std::optional<QString> PaymentReviewModal::resolveUsername() const
{
    std::optional<QString> name = m_services.username ? m_services.username() : std::nullopt;
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

// The rows as label and value texts in the order shown; the saving line has an empty label.
QList<std::pair<QString, QString>> PaymentReviewModal::priceRows() const
{
    return m_priceRows;
}

void PaymentReviewModal::rebuildPrices()
{
    // takeAt() only detaches the item, and deleting an item does not delete its widget, so both
    // are deleted here. Otherwise old rows would stay visible under the new ones.
    while (QLayoutItem *item = m_priceLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_priceRows.clear();
    const auto money = [this](double rials) { return paymentMoney(this, rials); };
    const PaymentReviewAmounts amounts = this->amounts();

    // Records each row in m_priceRows as it is shown, which keeps priceRows() in step with the
    // panel.
    auto addRow = [&](const QString &label, const QString &value, Color color) {
        m_priceRows.append({ label, value });
        auto *row = new QWidget(m_prices);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(
            line(row, label, styleOf(&AppTextStyle::body), colorOf(&AppColors::textSecondary), 1),
            1);
        rowLayout->addWidget(line(row, value, styleOf(&AppTextStyle::bodyStrong), std::move(color),
                                 1, Qt::AlignTrailing),
            1);
        m_priceLayout->addWidget(row);
    };

    const AppLocalizations &texts = StyledCVontext(this).texts();
    m_priceLayout->addWidget(line(m_prices, texts.checkoutPriceDetails(),
        styleOf(&AppTextStyle::label), colorOf(&AppColors::textPrimary), 1));
    addRow(texts.paymentOriginalPrice(), money(amounts.originalPrice),
        colorOf(&AppColors::textPrimary));
    if (amounts.showPlanDefaultDiscount)
        addRow(texts.paymentDefaultDiscount(),
            QString::number(m_plan.discountPercentage) + QLatin1Char('%'),
            colorOf(&AppColors::textPrimary));
    // The flag is true only if discountAmount holds a value, so reading it here and in the saving
    // line below needs no further check.
    if (amounts.showDiscountAmount)
        addRow(texts.paymentDiscountAmount(), money(*amounts.discountAmount),
            colorOf(&AppColors::success));
    auto *divider = new QFrame(m_prices);
    divider->setFrameShape(QFrame::HLine);
    divider->setEnabled(false);
    m_priceLayout->addWidget(divider);

    const QString payable = texts.paymentPayableAmount();
    // The payable amount takes two lines of its own instead of an addRow() row, so its entry is
    // recorded by hand.
    m_priceRows.append({ payable, money(amounts.finalPrice) });
    m_priceLayout->addWidget(line(
        m_prices, payable, styleOf(&AppTextStyle::body), colorOf(&AppColors::textSecondary), 1));
    m_priceLayout->addWidget(
        line(m_prices, money(amounts.finalPrice), styleOf(&AppTextStyle::title), brandColor(), 1));
    if (amounts.showDiscountAmount) {
        const QString save = paymentYouSave(this, *amounts.discountAmount);
        m_priceRows.append({ QString(), save });
        m_priceLayout->addWidget(
            line(m_prices, save, styleOf(&AppTextStyle::caption), colorOf(&AppColors::success), 1));
    }
    if (amounts.monthlyPrice)
        addRow(texts.paymentMonthlyEquivalent(), paymentMoneyPerMonth(this, *amounts.monthlyPrice),
            colorOf(&AppColors::textPrimary));
}

// Derives the visible state from m_applied, m_error and m_busy; a change to one of them shows only
// after this has run.
void PaymentReviewModal::render()
{
    rebuildPrices();
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    // An applied coupon locks the field: it keeps the applied code even while it has the focus.
    if (QLineEdit *line = m_field->lineEdit())
        line->setReadOnly(m_applied.has_value());
    m_field->setAttribute(Qt::WA_TransparentForMouseEvents, m_applied.has_value());
    m_field->editor()->setAttribute(Qt::WA_TransparentForMouseEvents, m_applied.has_value());
    m_field->editor()->setFocusPolicy(m_applied ? Qt::NoFocus : Qt::StrongFocus);
    // Starts from the button's current configuration, so the width and the press handler from the
    // constructor survive; only text, type and status change.
    ZuvoContainedButtonConfig coupon = m_couponButton->config();
    if (m_applied) {
        coupon.text = StyledCVontext(this).texts().paymentRemoveDiscountCode();
        coupon.type = ZuvoContainedType::primaryLE;
        coupon.status = ZuvoContainedStatus::Default;
    } else {
        coupon.text = StyledCVontext(this).texts().paymentApplyDiscountCode();
        coupon.type = ZuvoContainedType::Default;
        coupon.status = m_busy ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default;
    }
    m_couponButton->setConfig(coupon);
}

// Checks the typed code and stores the outcome. A blank code ends it silently, and without a
// username it shows the sign-in message and sends no request.
QCoro::Task<void> PaymentReviewModal::applyCoupon()
{
    // Taken before the wait, because the modal may be destroyed while the coroutine is suspended.
    // Code after co_await must test self before it touches a member.
    QPointer<PaymentReviewModal> self(this);
    const QString code = m_controller->text().trimmed();
    if (code.isEmpty())
        co_return;
    const std::optional<QString> username = resolveUsername();
    if (!username) {
        m_error = signInText(this);
        render();
        co_return;
    }
    // The local shared pointer keeps the use case alive during the wait, even if the modal and its
    // services are gone by then.
    std::shared_ptr<ValidateCouponUseCase> useCase = m_services.validateCoupon;
    if (!useCase)
        co_return;
    // Set and rendered before the wait, so the loading state shows and the previous error
    // disappears while the check runs.
    m_busy = true;
    m_error.reset();
    render();
    const DataState<CouponValidationEntity> result
        = co_await useCase->call(code, m_plan.slug, *username);
    // A sheet closed meanwhile drops the answer.
    if (!self || self->m_closed)
        co_return;
    self->m_busy = false;
    if (result.isSuccess()) {
        const CouponValidationEntity &answer = result.data();
        if (answer.isApplied()) {
            self->m_applied = answer;
            self->m_appliedCode = code;
            // Another code typed while this one was checked gives way to the one applied.
            self->m_controller->setText(code);
            self->m_error.reset();
        } else {
            // A refusal also drops a coupon applied by an overlapping check, and the next render()
            // goes back to the plan's own prices.
            self->m_applied.reset();
            self->m_appliedCode.clear();
            // A reason made only of spaces counts as none, and the localized text for an invalid
            // code is shown instead.
            const bool hasReason = answer.reason && !answer.reason->trimmed().isEmpty();
            self->m_error = hasReason ? *answer.reason
                                      : StyledCVontext(self).texts().paymentInvalidDiscountCode();
        }
    } else {
        // A failed call gives no verdict on the code, so only the error changes and m_applied
        // stays as it was.
        self->m_error = result.error().getLocalizations(StyledCVontext(self).languageCode());
    }
    self->render();
}

// Ignored while a check runs. Clearing m_applied makes the next render() unlock the field and show
// the plan's own prices again.
void PaymentReviewModal::removeCoupon()
{
    if (m_busy)
        return;
    m_applied.reset();
    m_appliedCode.clear();
    m_controller->clear();
    m_error.reset();
    render();
}

// Needs a username, as the address is built from it together with the plan's slug and the coupon
// code. Without one the sheet stays open and shows the sign-in message.
void PaymentReviewModal::continuePayment()
{
    const std::optional<QString> username = resolveUsername();
    if (!username) {
        m_error = signInText(this);
        render();
        return;
    }
    // The coupon goes along only when one is applied; a check still running is dropped.
    const QString coupon = m_applied ? m_appliedCode : QString();
    const QString address = checkoutAddress(checkoutParameters(m_plan.slug, *username, coupon));
    // A second press after the sheet has been marked closed stops here, so the checkout is opened
    // once.
    if (m_closed)
        return;
    // Set before closeSheet() is called, so a coupon answer that arrives while the sheet is being
    // dismissed is dropped.
    m_closed = true;
    if (m_services.closeSheet)
        m_services.closeSheet();
    // The sheet is gone by now: a refusal is told on the page it was opened from.
    detach(UrlActions::openBrowser(address, m_context), "checkout start");
}

QCoro::Task<void> showPaymentReviewModal(
    QWidget *context, PlanEntity plan, PaymentReviewModal::Services services)
{
    // The builder holds copies of the plan and the services, so it does not depend on this
    // function's parameters when it is called.
    ZuvoSheetBuilder builder
        = [context, plan, services](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        // A fresh copy, because the captured services are const inside the lambda. A closeSheet
        // passed in by the caller is replaced by the one bound to this sheet.
        PaymentReviewModal::Services bound = services;
        // The sheet may already be gone when closeSheet is called; the call then does nothing.
        QPointer<ZuvoBottomSheet> guard(sheet);
        bound.closeSheet = [guard] {
            if (guard)
                guard->dismiss();
        };
        return new PaymentReviewModal(plan, bound, context);
    };
    // The sizes go in the order initial, maximum, minimum, not ascending.
    co_await showZuvoModalBottomSheetValue(
        context, std::move(builder), kReviewSheetInitial, kReviewSheetMax, kReviewSheetMin);
}

} // namespace zuvo
