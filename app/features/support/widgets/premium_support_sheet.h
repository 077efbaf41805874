#pragma once
// The sheet that tells a viewer without a subscription that support is for Premium users, with
// the way to the plans page.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace zuvo {

class ZuvoBottomSheet;
class ZuvoContainedButton;

class PremiumSupportSheet : public QWidget
{
    Q_OBJECT
public:
    // `context`: the opening page, also the parent until the sheet takes the card.
    PremiumSupportSheet(ZuvoBottomSheet *sheet, QWidget *context = nullptr);
    ZuvoContainedButton *buyButton() const { return m_buy; }
    ZuvoContainedButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ZuvoBottomSheet> m_sheet;
    // The page that opened the sheet; the plans page is pushed from there.
    QPointer<QWidget> m_context;
    ZuvoContainedButton *m_buy;
    ZuvoContainedButton *m_close;
};

// Completes once the sheet has closed.
QCoro::Task<void> showPremiumSupportModal(QWidget *context);

} // namespace zuvo
