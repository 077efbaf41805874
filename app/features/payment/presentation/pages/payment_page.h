#pragma once
#include "features/payment/domain/entities/plan_entity.h"
#include "features/payment/presentation/widgets/payment_cards.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QVBoxLayout;

namespace zuvo {

class PaymentCubit;
class ZuvoAppBar;

// The plans page. Its holder comes from the route when the page first asks for it.
class PaymentPage : public QWidget
{
    Q_OBJECT
public:
    using CubitProvider = std::function<std::shared_ptr<PaymentCubit>()>;
    // Opens the review for a plan; the review sheet unless replaced (gallery, tests).
    using ReviewOpener = std::function<void(QWidget *context, const PlanEntity &plan)>;

    explicit PaymentPage(CubitProvider cubit, QWidget *parent = nullptr);
    ~PaymentPage() override;

    void setReviewOpener(ReviewOpener opener) { m_openReview = std::move(opener); }

    enum class Body { none, loading, error, empty, content };
    Body body() const { return m_body; }
    QWidget *bodyWidget() const { return m_bodyWidget; }
    PremiumHeroCard *hero() const { return m_hero; }
    PaymentBenefitsCard *benefits() const { return m_benefits; }
    PaymentPlansSection *plansSection() const { return m_section; }
    ZuvoAppBar *appBar() const { return m_appBar; }
    // How often each part was built: the parts rebuild only on their own part of the state.
    struct Builds
    {
        int body = 0;
        int hero = 0;
        int grid = 0;
    };
    const Builds &builds() const { return m_builds; }

    // The review for the first held plan with that identifier.
    void openReview(qint64 planId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<PaymentCubit> cubit();
    void ensureBuilt();
    // The texts again, the body made again, when the language is not the one it was built in.
    void followLanguage();
    void showBody(Body body);
    void buildContent();

    CubitProvider m_provider;
    std::shared_ptr<PaymentCubit> m_cubit;
    ReviewOpener m_openReview;
    bool m_built = false;
    QString m_builtLanguage;
    bool m_loadScheduled = false;

    ZuvoAppBar *m_appBar = nullptr;
    QVBoxLayout *m_layout = nullptr;
    Body m_body = Body::none;
    QWidget *m_bodyWidget = nullptr;
    QPointer<PremiumHeroCard> m_hero;
    QPointer<PaymentBenefitsCard> m_benefits;
    QPointer<PaymentPlansSection> m_section;
    Builds m_builds;
};

} // namespace zuvo
