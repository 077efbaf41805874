/*
 * Builds the card that lists the premium benefits and folds the last three of its seven rows away.
 * The constructor lays out the rows and the toggle, then runs setExpanded without animation so the
 * card starts in the requested state. A click on the toggle does not change the card by itself: it
 * calls the owner's callback, and the card moves when setExpanded is called. From there the
 * toggle's text and arrow and the extra rows' opacity and height all follow m_expanded.
 */
#include "features/payment/presentation/widgets/payment_benefits_card.h"

#include "core/extension/price_extension.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "features/payment/presentation/widgets/payment_card_parts.h"
#include "style/app_gradient_colors.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace zuvo {

namespace {

// The text is a pointer to a localization getter, not a string, so the table stays constant and
// the language is looked up when a row is built.
struct Benefit
{
    const char *icon;
    QString (AppLocalizations::*text)() const;
};

// The order counts: the constructor shows entries 0 to 3 at all times and puts 4 to 6 behind the
// toggle. Both loops use plain numbers, so a changed table needs changed bounds there.
const Benefit kBenefits[] = {
    { "assets/icons/wifi.svg", &AppLocalizations::paymentBenefitHalfPriceTraffic },
    { "assets/icons/maximize.svg", &AppLocalizations::paymentBenefitQuality },
    { "assets/icons/document-download.svg", &AppLocalizations::paymentBenefitDownloads },
    { "assets/icons/play.svg", &AppLocalizations::paymentBenefitArchive },
    { "assets/icons/speedometer.svg", &AppLocalizations::paymentBenefitServers },
    { "assets/icons/video-remove.svg", &AppLocalizations::paymentBenefitNoAds },
    { "assets/icons/support_24.svg", &AppLocalizations::paymentBenefitSupportTeam },
};

QWidget *benefitRow(QWidget *parent, const Benefit &benefit)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PaymentLayout::rowGap + 4);
    auto *badge = new PaymentDecoratedBox(PaymentLayout::Decoration::plainCard, row);
    badge->setFixedSize(PaymentLayout::benefitIconBox, PaymentLayout::benefitIconBox);
    auto *badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    ZuvoSvgOptions icon;
    icon.size = PaymentLayout::benefitIconSize;
    icon.color = StyledCVontext(parent).colors().primary();
    badgeLayout->addWidget(
        zuvoSVG(QString::fromLatin1(benefit.icon), badge, icon), 0, Qt::AlignCenter);
    layout->addWidget(badge, 0, Qt::AlignTop);
    // The parentheses are needed because a call binds tighter than the member pointer operator.
    // The result is a plain string, so the row keeps the language it was built in.
    const QString text = (StyledCVontext(row).texts().*benefit.text)();
    layout->addWidget(paymentLinesOf(row, text, paymentBodyStyle(), paymentPrimaryColor(), 0), 1);
    return row;
}

// The toggle's arrow: the down arrow, turned over while expanded.
class ToggleArrow : public QWidget
{
public:
    explicit ToggleArrow(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(PaymentLayout::benefitIconSize, PaymentLayout::benefitIconSize);
    }
    void setUp(bool up)
    {
        m_up = up;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Rotation turns around the painter's origin, so the origin first moves to the bottom
        // right corner. Without that, the turned arrow would land outside the widget.
        if (m_up) {
            painter.translate(width(), height());
            painter.rotate(180);
        }
        paintZuvoSvg(painter, QRectF(rect()), QStringLiteral("assets/icons/arrow_down.svg"),
            StyledCVontext(this).colors().primary());
    }

private:
    bool m_up = false;
};

class ClickArea : public QWidget
{
public:
    ClickArea(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The release counts only while the pointer is still inside, so dragging off the toggle before
    // letting go cancels the click.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

PaymentBenefitsCard::PaymentBenefitsCard(
    bool expanded, std::function<void()> onToggle, QWidget *context)
    : PaymentDecoratedBox(PaymentLayout::Decoration::benefits, context)
    , m_expanded(expanded)
{
    setObjectName(QStringLiteral("PaymentBenefitsCard"));
    auto *layout = paymentColumn(this, PaymentLayout::cardPadding + 4, PaymentLayout::rowGap + 4);
    layout->addWidget(paymentLinesOf(this, StyledCVontext(this).texts().paymentWhyPremium(),
        paymentTitleStyle(), paymentPrimaryColor(), 1));
    for (int i = 0; i < 4; ++i)
        layout->addWidget(benefitRow(this, kBenefits[i]));
    // The three rows share one holder, so a single opacity effect and a single height cap fold
    // them together.
    m_extra = new QWidget(this);
    auto *extra = paymentColumn(m_extra, 0, PaymentLayout::rowGap + 4);
    for (int i = 4; i < 7; ++i)
        extra->addWidget(benefitRow(m_extra, kBenefits[i]));
    m_extraOpacity = new QGraphicsOpacityEffect(m_extra);
    m_extra->setGraphicsEffect(m_extraOpacity);
    layout->addWidget(m_extra);

    m_toggle = new ClickArea(std::move(onToggle), this);
    auto *toggleRow = new QHBoxLayout(m_toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(4);
    m_toggleText = paymentLinesOf(
        m_toggle, QString(), paymentLabelStyle(),
        [](const StyledCVontext &c) { return c.colors().primary(); }, 1);
    // Maximum keeps the label no wider than its text, so the arrow sits right beside it and the
    // stretch takes the rest.
    m_toggleText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    toggleRow->addWidget(m_toggleText);
    m_toggleArrow = new ToggleArrow(m_toggle);
    toggleRow->addWidget(m_toggleArrow);
    toggleRow->addStretch();
    layout->addWidget(m_toggle);
    layout->addWidget(paymentLinesOf(this, StyledCVontext(this).texts().paymentEarlyVersionNotice(),
        paymentCaptionStyle(), paymentSecondaryColor(), 0));
    // This has to come last: it uses the extra rows, the opacity effect, the toggle's text and its
    // arrow, and it fills in the text left empty above.
    setExpanded(expanded, false);
}

QString PaymentBenefitsCard::toggleText() const
{
    return m_toggleText->text();
}

void PaymentBenefitsCard::applyToggleLook()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    m_toggleText->setText(
        m_expanded ? texts.paymentShowLessBenefits() : texts.paymentShowMoreBenefits());
    static_cast<ToggleArrow *>(m_toggleArrow)->setUp(m_expanded);
}

void PaymentBenefitsCard::setExpanded(bool expanded, bool animate)
{
    m_expanded = expanded;
    applyToggleLook();
    // Stopping a run early does not emit finished, so the old run cannot hide or uncap the rows
    // after the new state is set.
    if (m_reveal)
        m_reveal->stop();
    // The height comes from the layout's hint, since the widget's own height is cut down while
    // folded.
    const int full = m_extra->layout()->sizeHint().height();
    const int target = expanded ? full : 0;
    if (!animate) {
        m_extra->setMaximumHeight(target);
        m_extra->setVisible(expanded);
        m_extraOpacity->setOpacity(expanded ? 1.0 : 0.0);
        return;
    }
    m_extra->setVisible(true);
    auto *reveal = new QVariantAnimation(this);
    reveal->setDuration(PaymentLayout::revealMs);
    reveal->setEasingCurve(QEasingCurve::InOutCubic);
    // Starting from the present opacity lets a reversed toggle continue smoothly: a reveal stopped
    // at 0.4 closes from 0.4, not from 1.
    reveal->setStartValue(m_extraOpacity->opacity());
    reveal->setEndValue(expanded ? 1.0 : 0.0);
    connect(reveal, &QVariantAnimation::valueChanged, this, [this, full](const QVariant &value) {
        const qreal t = value.toReal();
        m_extraOpacity->setOpacity(t);
        m_extra->setMaximumHeight(int(std::round(full * t)));
    });
    // Closing hides the rows only now, so they stay in view while they fade. Opening lifts the
    // cap, so the rows can grow if their text later wraps onto more lines.
    connect(reveal, &QVariantAnimation::finished, this, [this] {
        m_extra->setVisible(m_expanded);
        m_extra->setMaximumHeight(m_expanded ? QWIDGETSIZE_MAX : 0);
    });
    m_reveal = reveal;
    reveal->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace zuvo
