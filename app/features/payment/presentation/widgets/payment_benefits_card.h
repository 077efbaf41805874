#pragma once
// The plans page's benefits card: four rows, three more behind a toggle that reveals them with
// a cross-fade.
#include "share/payment/widgets/payment_layout.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace zuvo {

class PaymentLines;

class PaymentBenefitsCard : public PaymentDecoratedBox
{
    Q_OBJECT
public:
    PaymentBenefitsCard(bool expanded, std::function<void()> onToggle, QWidget *context);

    bool isExpanded() const { return m_expanded; }
    // Reveals or hides rows 5 to 7 with a cross-fade that animates the height.
    void setExpanded(bool expanded, bool animate = true);
    QWidget *extraRows() const { return m_extra; }
    QWidget *toggle() const { return m_toggle; }
    QString toggleText() const;

private:
    void applyToggleLook();

    bool m_expanded;
    QWidget *m_extra = nullptr;
    QGraphicsOpacityEffect *m_extraOpacity = nullptr;
    QPointer<QVariantAnimation> m_reveal;
    QWidget *m_toggle = nullptr;
    PaymentLines *m_toggleText = nullptr;
    QWidget *m_toggleArrow = nullptr;
};

} // namespace zuvo
