/*
 * Shows how a payment ended: a status card, a card of details when there are some, and a back
 * button in a bottom bar. The constructor stores the details and, for a paid status, runs the
 * profile reload, but creates no content. showEvent has ensureBuilt create it, and the theme
 * callback calls the same method, which starts over only when the language differs from the one
 * last built. The text methods work from the stored details and look the words up on each call, so
 * a rebuild picks up the new language.
 */
#include "features/checkout_payment/checkout_payment_screen.h"

#include "core/extension/extensions.h"
#include "core/extension/price_extension.h"
#include "core/utils/json_read.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"
#include "share/payment/widgets/payment_layout.h"
#include "share/payment/widgets/payment_lines.h"
#include "style/app_gradient_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace zuvo {

namespace {

// Holds pointers to the text getters rather than the texts, so one entry serves every language;
// the caller applies them to the current texts.
struct Presentation
{
    const char *icon;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*subtitle)() const;
};

Presentation presentationOf(PaymentStatus status)
{
    switch (status) {
    case PaymentStatus::created:
    case PaymentStatus::pending:
        return { "assets/icons/timer.svg", &AppLocalizations::checkoutPendingTitle,
            &AppLocalizations::checkoutPendingMessage };
    case PaymentStatus::paid:
        return { "assets/icons/tick-circle.svg", &AppLocalizations::checkoutPaidTitle,
            &AppLocalizations::checkoutPaidMessage };
    case PaymentStatus::canceled:
        return { "assets/icons/close-circle.svg", &AppLocalizations::checkoutCanceledTitle,
            &AppLocalizations::checkoutCanceledMessage };
    // Failed leaves the switch for the return below it, which also answers for a value that none
    // of the cases names.
    case PaymentStatus::failed:
        break;
    }
    return { "assets/icons/danger.svg", &AppLocalizations::checkoutFailedTitle,
        &AppLocalizations::checkoutFailedMessage };
}

// Created and pending share one colour. Canceled falls under the default with failed: it has its
// own icon and words but the same error colour.
QColor statusColor(PaymentStatus status, const AppColors &colors)
{
    switch (status) {
    case PaymentStatus::created:
    case PaymentStatus::pending:
        return colors.primary();
    case PaymentStatus::paid:
        return colors.success();
    default:
        return colors.error();
    }
}

// The tinted circle holding the status icon.
class StatusBadge : public QWidget
{
public:
    StatusBadge(PaymentStatus status, QString icon, QWidget *parent)
        : QWidget(parent)
        , m_status(status)
        , m_icon(std::move(icon))
    {
        setFixedSize(PaymentLayout::statusCircle, PaymentLayout::statusCircle);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is looked up at each paint, so a repaint after a theme change uses the new
        // one.
        const QColor color = statusColor(m_status, StyledCVontext(this).colors());
        QColor tint = color;
        // Only the copy is made 15 % opaque; the icon is drawn in the full colour.
        tint.setAlphaF(0.15);
        // Without this the painter's default pen would outline the circle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(rect());
        const qreal icon = PaymentLayout::statusIconSize;
        paintZuvoSvg(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon),
            m_icon, color);
    }

private:
    PaymentStatus m_status;
    QString m_icon;
};

// Wraps a colour getter so that the colour is read from the context passed in at the time of use,
// not fixed while the page is built. The parentheses around the member access are needed because a
// call binds tighter than the member pointer operator.
ZuvoText::ColorOf checkoutColorOf(QColor (AppColors::*token)() const)
{
    return [token](const StyledCVontext &c) { return (c.colors().*token)(); };
}

} // namespace

// The details are moved into the member first, so the body must read the status from m_details and
// not from the parameter. The callback may be empty; it runs inside the constructor, before the
// page has any content, and is not kept.
CheckoutPaymentScreen::CheckoutPaymentScreen(
    PaymentResultDetails details, std::function<void()> reloadProfile, QWidget *parent)
    : QWidget(parent)
    , m_details(std::move(details))
{
    setObjectName(QStringLiteral("CheckoutPaymentScreen"));
    // Once, when the screen is made: the new premium rights reach the rest of the client.
    if (m_details.status == PaymentStatus::paid && reloadProfile)
        reloadProfile();
}

void CheckoutPaymentScreen::showEvent(QShowEvent *event)
{
    // The page stays in the stack while the settings above it switch the language.
    followTheme(this, [this] { ensureBuilt(); });
    // The first show creates the content here; a later show in the same language returns at once.
    ensureBuilt();
    QWidget::showEvent(event);
}

QString CheckoutPaymentScreen::statusTitle() const
{
    const Presentation p = presentationOf(m_details.status);
    return (StyledCVontext(this).texts().*p.title)();
}

QString CheckoutPaymentScreen::statusSubtitle() const
{
    const Presentation p = presentationOf(m_details.status);
    return (StyledCVontext(this).texts().*p.subtitle)();
}

QString CheckoutPaymentScreen::statusIcon() const
{
    return QString::fromLatin1(presentationOf(m_details.status).icon);
}

// A missing amount counts as empty text. An amount that does not parse is shown with its currency
// if there is one: "abc" with "USD" gives "abc USD".
QString CheckoutPaymentScreen::formattedAmount() const
{
    const QString amount = m_details.amount.value_or(QString());
    const std::optional<double> value = json::parseReal(amount);
    // Parsing is not enough: an infinite value or NaN also falls through to the text as sent.
    if (value && std::isfinite(*value)) {
        const StyledCVontext context(this);
        return formatToman(context.texts(), context.languageCode(), *value);
    }
    // Not a number the price text can show: as sent.
    return m_details.currency ? amount + QLatin1Char(' ') + *m_details.currency : amount;
}

// Text that does not parse as a date is shown unchanged, and a missing value gives an empty
// string.
QString CheckoutPaymentScreen::formattedPremiumUntil() const
{
    const QString text = m_details.premiumUntil.value_or(QString());
    if (const auto when = json::parseDateTime(text))
        return StyledCVontext(this).getLocalDateTime(when);
    return text;
}

// The order here is the order on the card. A row depends on the field being present, not on its
// content, so a present but empty plan still gets a row. Order 123 is shown as #123.
QList<std::pair<QString, QString>> CheckoutPaymentScreen::detailRows() const
{
    QList<std::pair<QString, QString>> rows;
    if (m_details.order)
        rows.append(
            { StyledCVontext(this).texts().checkoutOrder(), QLatin1Char('#') + *m_details.order });
    if (m_details.amount)
        rows.append({ StyledCVontext(this).texts().checkoutAmount(), formattedAmount() });
    if (m_details.trackingCode)
        rows.append(
            { StyledCVontext(this).texts().checkoutTrackingCode(), *m_details.trackingCode });
    if (m_details.plan)
        rows.append({ StyledCVontext(this).texts().checkoutPlan(), *m_details.plan });
    if (m_details.premiumUntil)
        rows.append({ StyledCVontext(this).texts().checkoutValidUntil(), formattedPremiumUntil() });
    return rows;
}

// Builds the content for the current language, or does nothing when it already stands in that
// language. The built language is empty until the first run, which is how a first build skips the
// removal step.
void CheckoutPaymentScreen::ensureBuilt()
{
    const QString language = StyledCVontext(this).languageCode();
    if (language == m_builtLanguage)
        return;
    // Every text is read as the content is made: another language makes it again.
    if (!m_builtLanguage.isEmpty()) {
        // The old layout has to go first, since a widget accepts a new one only when it has none.
        // Deleting a layout leaves its widgets alive, so they are deleted separately.
        delete layout();
        qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        m_appBar = nullptr;
        // A rebuild sets this again only when there are rows, so it has to be cleared here.
        m_detailsCard = nullptr;
        m_back = nullptr;
    }
    m_builtLanguage = language;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ZuvoAppBarConfig bar;
    bar.title = StyledCVontext(this).texts().checkoutPaymentResult();
    bar.titleGradient = AppGradientColors::purple();
    bar.showBack = true;
    m_appBar = new ZuvoAppBar(bar, this);
    layout->addWidget(m_appBar);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(PaymentLayout::sectionGap);

    // The status card: the tinted badge, the title and the subtitle, centred.
    auto *status = new PaymentDecoratedBox(PaymentLayout::Decoration::benefits, this);
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(PaymentLayout::heroPadding, PaymentLayout::heroPadding,
        PaymentLayout::heroPadding, PaymentLayout::heroPadding);
    statusLayout->setSpacing(PaymentLayout::rowGap);
    // The badge keeps the status and icon it is given here and reads only its colour later.
    statusLayout->addWidget(
        new StatusBadge(m_details.status, statusIcon(), status), 0, Qt::AlignHCenter);
    auto *title = new PaymentLines(
        statusTitle(), [](const StyledCVontext &c) { return c.textStyle().title(); },
        checkoutColorOf(&AppColors::textPrimary), 0, status);
    title->setAlignment(Qt::AlignHCenter);
    statusLayout->addWidget(title);
    auto *subtitle = new PaymentLines(
        statusSubtitle(), [](const StyledCVontext &c) { return c.textStyle().body(); },
        checkoutColorOf(&AppColors::textSecondary), 0, status);
    subtitle->setAlignment(Qt::AlignHCenter);
    statusLayout->addWidget(subtitle);
    columnLayout->addWidget(status);

    const auto rows = detailRows();
    // With no details the card is left out, and m_detailsCard stays null.
    if (!rows.isEmpty()) {
        auto *card = new PaymentDecoratedBox(PaymentLayout::Decoration::benefits, this);
        m_detailsCard = card;
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(PaymentLayout::heroPadding, PaymentLayout::heroPadding,
            PaymentLayout::heroPadding, PaymentLayout::heroPadding);
        cardLayout->setSpacing(PaymentLayout::rowGap + 4);
        cardLayout->addWidget(new PaymentLines(
            StyledCVontext(this).texts().checkoutPriceDetails(),
            [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
            checkoutColorOf(&AppColors::textPrimary), 1, card));
        for (const auto &[label, value] : rows) {
            auto *row = new QWidget(card);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(PaymentLayout::cardPadding);
            auto *labelLine = new PaymentLines(
                label, [](const StyledCVontext &c) { return c.textStyle().body(); },
                checkoutColorOf(&AppColors::textSecondary), 1, row);
            // The label may not grow past its own text, so the value line, with stretch 1, gets
            // the rest of the row.
            labelLine->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            rowLayout->addWidget(labelLine, 0, Qt::AlignTop);
            // A long value wraps within the room the label leaves.
            auto *valueLine = new PaymentLines(
                value, [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
                checkoutColorOf(&AppColors::textPrimary), 0, row);
            // Trailing follows the layout direction: right in a left-to-right language, left in a
            // right-to-left one.
            valueLine->setAlignment(Qt::AlignTrailing);
            rowLayout->addWidget(valueLine, 1);
            cardLayout->addWidget(row);
        }
        columnLayout->addWidget(card);
    }
    // Spare height collects under the cards, so they stay at the top.
    columnLayout->addStretch();
    // Only the frame has a stretch factor, so it takes the height that the app bar and the bottom
    // bar leave.
    layout->addWidget(paymentContentFrame(column, this), 1);

    // The bottom bar across the window on the surface colour.
    auto *foot = new PaymentFootBar(this);
    auto *footLayout = new QVBoxLayout(foot);
    footLayout->setContentsMargins(PaymentLayout::pagePadding, PaymentLayout::cardPadding,
        PaymentLayout::pagePadding, PaymentLayout::cardPadding);
    ZuvoContainedButtonConfig back;
    back.text = StyledCVontext(this).texts().back();
    back.width = std::numeric_limits<qreal>::infinity();
    // The handler sits in a button config, so it holds a guarded pointer to the page and does
    // nothing once the page is gone.
    QPointer<CheckoutPaymentScreen> self(this);
    back.onPressed = [self] {
        if (!self)
            return;
        // The page may be outside a route stack, or be the last one on it; in both cases the press
        // does nothing.
        if (RouteStack *stack = routeStackOf(self); stack && stack->canPop())
            stack->pop();
    };
    m_back = new ZuvoContainedButton(back, foot);
    footLayout->addWidget(m_back);
    layout->addWidget(foot);
}

} // namespace zuvo
