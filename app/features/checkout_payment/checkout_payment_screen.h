#pragma once
#include "features/checkout_payment/domain/payment_result_details.h"

#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoAppBar;
class ZuvoContainedButton;

// The outcome of a checkout as its return link told it. Nothing changes after it is built; a
// paid outcome asks for one profile reload when the screen is created.
class CheckoutPaymentScreen : public QWidget
{
    Q_OBJECT
public:
    CheckoutPaymentScreen(PaymentResultDetails details, std::function<void()> reloadProfile,
        QWidget *parent = nullptr);

    const PaymentResultDetails &details() const { return m_details; }
    QString statusTitle() const;
    QString statusSubtitle() const;
    QString statusIcon() const;
    // The detail rows as label and value; empty when no details card shows.
    QList<std::pair<QString, QString>> detailRows() const;
    QWidget *detailsCard() const { return m_detailsCard; }
    ZuvoContainedButton *backButton() const { return m_back; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ensureBuilt();
    QString formattedAmount() const;
    QString formattedPremiumUntil() const;

    PaymentResultDetails m_details;
    // The language the shown content was built in; empty before the first build.
    QString m_builtLanguage;
    ZuvoAppBar *m_appBar = nullptr;
    QWidget *m_detailsCard = nullptr;
    ZuvoContainedButton *m_back = nullptr;
};

} // namespace zuvo
