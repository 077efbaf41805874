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

namespace zuvo {

namespace {

bool samePlans(const QList<PlanEntity> &a, const QList<PlanEntity> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!a[i].sameContent(b[i]))
            return false;
    return true;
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
    if (!m_cubit && m_provider) {
        m_cubit = m_provider();
        if (m_cubit)
            connect(m_cubit.get(), &BlocBase::changed, this, &PaymentPage::onStateChanged);
    }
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
    onStateChanged();
}

void PaymentPage::followLanguage()
{
    const QString language = StyledCVontext(this).languageCode();
    if (!m_built || language == m_builtLanguage)
        return;
    m_builtLanguage = language;
    m_appBar->setTexts(paymentPageTitle(this), paymentPageSubtitle(this));
    // Every part of the body reads its texts as it is made.
    m_body = Body::none;
    onStateChanged();
}

void PaymentPage::onStateChanged()
{
    if (!m_built)
        return;
    const auto holder = cubit();
    if (!holder)
        return;
    const PaymentState &state = holder->state();
    // The body follows loading, error and plans only.
    const bool bodyInputsChanged = m_body == Body::none || m_seenLoading != state.loading
        || m_seenError != state.error.has_value() || !m_seenPlans
        || !samePlans(*m_seenPlans, state.plans);
    if (bodyInputsChanged) {
        m_seenLoading = state.loading;
        m_seenError = state.error.has_value();
        m_seenPlans = state.plans;
        Body next = Body::content;
        if (state.plans.isEmpty())
            next = state.loading ? Body::loading : state.error ? Body::error : Body::empty;
        showBody(next);
    }
    if (m_body == Body::content)
        syncContent();
}

void PaymentPage::showBody(Body body)
{
    if (body == m_body && body == Body::content)
        return;
    m_body = body;
    ++m_builds.body;
    if (m_bodyWidget)
        m_bodyWidget->deleteLater();
    m_bodyWidget = nullptr;
    m_hero = nullptr;
    m_benefits = nullptr;
    m_section = nullptr;
    m_heroBuilt = false;
    m_gridPlans.reset();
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
        std::shared_ptr<PaymentCubit> holder = cubit();
        const std::optional<ZuvoException> error = holder->state().error;
        if (error)
            config.error = [error](const QString &code) { return error->getLocalizations(code); };
        QPointer<PaymentPage> self(this);
        config.onRetry = [self] {
            if (self && self->cubit())
                detach(self->cubit()->loadPlans(StyledCVontext(self).languageCode()),
                    "payment plans retry");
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

void PaymentPage::buildContent()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PaymentLayout::sectionGap);
    m_heroSlot = new QVBoxLayout;
    m_heroSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_heroSlot);
    QPointer<PaymentPage> self(this);
    m_benefits = new PaymentBenefitsCard(
        cubit()->state().benefitsExpanded,
        [self] {
            if (self && self->cubit())
                self->cubit()->toggleBenefitsExpanded();
        },
        this);
    layout->addWidget(m_benefits);
    m_sectionSlot = new QVBoxLayout;
    m_sectionSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_sectionSlot);
    layout->addStretch();
    m_bodyWidget = paymentContentFrame(column, this);
}

void PaymentPage::syncContent()
{
    const PaymentState &state = cubit()->state();
    QPointer<PaymentPage> self(this);
    const PaymentPlanAction open = [self](qint64 id) {
        if (self)
            self->openReview(id);
    };
    // The hero follows the recommended plan's identity only.
    const std::optional<PlanEntity> recommended = state.recommendedPlan();
    const std::optional<qint64> heroPlan
        = recommended ? std::optional<qint64>(recommended->id) : std::nullopt;
    if (!m_heroBuilt || heroPlan != m_heroPlan) {
        m_heroBuilt = true;
        m_heroPlan = heroPlan;
        ++m_builds.hero;
        if (m_hero)
            m_hero->deleteLater();
        m_hero = recommended ? new PremiumHeroCard(*recommended, open, this) : nullptr;
        if (m_hero)
            m_heroSlot->addWidget(m_hero);
    }
    if (m_benefits && m_benefits->isExpanded() != state.benefitsExpanded)
        m_benefits->setExpanded(state.benefitsExpanded);
    if (!m_gridPlans || !samePlans(*m_gridPlans, state.plans)) {
        m_gridPlans = state.plans;
        ++m_builds.grid;
        if (m_section)
            m_section->deleteLater();
        m_section = new PaymentPlansSection(state.plans, open, this);
        m_sectionSlot->addWidget(m_section);
    }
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
