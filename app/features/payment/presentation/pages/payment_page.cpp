#include "features/payment/presentation/pages/payment_page.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "features/payment/domain/usecases/payment_usecases.h"
#include "features/payment/presentation/cubit/payment_cubit.h"
#include "features/payment/presentation/widgets/payment_cards.h"
#include "features/payment/presentation/widgets/payment_review_modal.h"
#include "style/app_gradient_colors.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace zuvo {

namespace {

// Plans compared field by field: the grid is made again only when a card would look different.
struct PaymentPagePlans
{
    QList<PlanEntity> plans;
    bool operator==(const PaymentPagePlans &other) const
    {
        return std::equal(plans.begin(), plans.end(), other.plans.begin(), other.plans.end(),
            [](const PlanEntity &a, const PlanEntity &b) { return a.sameContent(b); });
    }
};

PaymentPagePlans paymentPagePlansOf(const PaymentState &state)
{
    return { state.plans };
}

// Held plans show even while a reload runs or after it failed.
PaymentPage::Body paymentPageBodyOf(const PaymentState &state)
{
    if (!state.plans.isEmpty())
        return PaymentPage::Body::content;
    if (state.loading)
        return PaymentPage::Body::loading;
    return state.error ? PaymentPage::Body::error : PaymentPage::Body::empty;
}

// The page's column asks for no minimum height of its own: the scroll gives it the height its
// contents need at its width. The sum of its parts' minimums would not do: a wrapping line
// reports its minimum for the width it last had, narrower than now at first, and the page
// would scroll far past its last row.
class PaymentPageColumn : public QWidget
{
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return { QWidget::minimumSizeHint().width(), 0 }; }
};

QVBoxLayout *paymentPageSlot(QVBoxLayout *column)
{
    auto *slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(slot);
    return slot;
}

QString paymentPageTitle(const QWidget *page)
{
    return StyledCVontext(page).texts().paymentBuySubscription();
}

QString paymentPageSubtitle(const QWidget *page)
{
    return StyledCVontext(page).texts().paymentSubscriptionBenefits();
}

// The review checks coupons and names the buyer through the page's holder.
PaymentReviewModal::Services paymentPageReviewServices(const std::shared_ptr<PaymentCubit> &cubit)
{
    PaymentReviewModal::Services services;
    if (!cubit || !cubit->validateCoupon())
        return services;
    services.validateCoupon = cubit->validateCoupon();
    services.username = [useCase = services.validateCoupon] { return useCase->username(); };
    return services;
}

} // namespace

PaymentPage::PaymentPage(CubitProvider cubit, QWidget *parent)
    : QWidget(parent)
    , m_provider(std::move(cubit))
    , m_openReview([this](QWidget *context, const PlanEntity &plan) {
        detach(showPaymentReviewModal(context, plan, paymentPageReviewServices(this->cubit())),
            "payment review");
    })
{
    setObjectName(QStringLiteral("PaymentPage"));
}

PaymentPage::~PaymentPage() = default;

std::shared_ptr<PaymentCubit> PaymentPage::cubit()
{
    if (!m_cubit && m_provider)
        m_cubit = m_provider();
    return m_cubit;
}

void PaymentPage::showEvent(QShowEvent *event)
{
    ensureBuilt();
    // The page stays in the stack while the settings above it switch the language.
    followTheme(this, [this] { followLanguage(); });
    followLanguage();
    QWidget::showEvent(event);
    if (m_loadScheduled)
        return;
    m_loadScheduled = true;
    // After the first frame, and only while the page is still shown.
    QPointer<PaymentPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        if (const auto holder = self->cubit())
            detach(holder->loadPlans(StyledCVontext(self).languageCode()), "payment plans");
    });
}

// Built once the page sits in the themed tree, where its language is known.
void PaymentPage::ensureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    ZuvoAppBarConfig bar;
    m_builtLanguage = StyledCVontext(this).languageCode();
    bar.title = paymentPageTitle(this);
    bar.subtitle = paymentPageSubtitle(this);
    bar.titleGradient = AppGradientColors::purple();
    bar.showBack = true;
    bar.isGlass = true;
    m_appBar = new ZuvoAppBar(bar, this);
    m_layout->addWidget(m_appBar);
    if (const auto holder = cubit())
        holder->selectWith(paymentPageBodyOf, this, &PaymentPage::showBody);
}

void PaymentPage::followLanguage()
{
    const QString language = StyledCVontext(this).languageCode();
    if (!m_built || language == m_builtLanguage)
        return;
    m_builtLanguage = language;
    m_appBar->setTexts(paymentPageTitle(this), paymentPageSubtitle(this));
    // Every part of the body reads its texts as it is made.
    showBody(m_body);
}

void PaymentPage::showBody(Body body)
{
    m_body = body;
    ++m_builds.body;
    if (m_bodyWidget) {
        // The old body's parts stop following the state now, not when it is finally deleted.
        QObject::disconnect(m_cubit.get(), nullptr, m_bodyWidget, nullptr);
        m_bodyWidget->deleteLater();
    }
    m_bodyWidget = nullptr;
    m_hero = nullptr;
    m_benefits = nullptr;
    m_section = nullptr;
    switch (body) {
    case Body::none:
        return;
    case Body::loading: {
        auto *shimmer = new PaymentLoadingShimmer;
        m_bodyWidget = paymentContentFrame(shimmer, this);
        break;
    }
    case Body::error: {
        ZuvoErrorStateConfig config;
        const std::optional<ZuvoException> error = m_cubit->state().error;
        if (error)
            config.error = [error](const QString &code) { return error->getLocalizations(code); };
        config.onRetry = [this] {
            detach(m_cubit->loadPlans(StyledCVontext(this).languageCode()), "payment plans retry");
        };
        config.showBack = true;
        m_bodyWidget = new ZuvoErrorState(config, this);
        break;
    }
    case Body::empty:
        m_bodyWidget = new ZuvoEmptyState(StyledCVontext(this).texts().paymentNoPlans(),
            StyledCVontext(this).texts().paymentNoPlansMessage(), this);
        break;
    case Body::content:
        buildContent();
        break;
    }
    m_layout->addWidget(m_bodyWidget, 1);
}

// The hero follows the recommended plan's identity, the benefits their expansion and the grid
// the plans' contents; each is made again only for its own part of the state.
void PaymentPage::buildContent()
{
    PaymentCubit *holder = m_cubit.get();
    auto *column = new PaymentPageColumn;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PaymentLayout::sectionGap);
    QVBoxLayout *heroSlot = paymentPageSlot(layout);
    m_benefits = new PaymentBenefitsCard(
        holder->state().benefitsExpanded, [holder] { holder->toggleBenefitsExpanded(); }, this);
    layout->addWidget(m_benefits);
    QVBoxLayout *sectionSlot = paymentPageSlot(layout);
    layout->addStretch();
    m_bodyWidget = paymentContentFrame(column, this);

    const PaymentPlanAction open = [this](qint64 id) { openReview(id); };
    holder->selectWith(&PaymentState::recommendedPlan, m_bodyWidget,
        [this, heroSlot, open](const std::optional<PlanEntity> &recommended) {
            ++m_builds.hero;
            if (m_hero)
                m_hero->deleteLater();
            m_hero = recommended ? new PremiumHeroCard(*recommended, open, this) : nullptr;
            if (m_hero)
                heroSlot->addWidget(m_hero);
        });
    holder->select(&PaymentState::benefitsExpanded, m_benefits.data(),
        [card = m_benefits.data()](bool expanded) {
            if (card->isExpanded() != expanded)
                card->setExpanded(expanded);
        });
    holder->selectWith(
        paymentPagePlansOf, m_bodyWidget, [this, sectionSlot, open](const PaymentPagePlans &shown) {
            ++m_builds.grid;
            if (m_section)
                m_section->deleteLater();
            m_section = new PaymentPlansSection(shown.plans, open, this);
            sectionSlot->addWidget(m_section);
        });
}

void PaymentPage::openReview(qint64 planId)
{
    const auto holder = cubit();
    if (!holder || !m_openReview)
        return;
    for (const PlanEntity &plan : holder->state().plans)
        if (plan.id == planId) {
            m_openReview(this, plan);
            return;
        }
}

} // namespace zuvo
