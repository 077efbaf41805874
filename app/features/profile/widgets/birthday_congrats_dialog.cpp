/*
 * Shows a birthday message on a card above a dimmed background, with a confetti burst on first
 * show. showBirthdayCongrats() builds the dialog, places it on the route stack or straight on the
 * window, and suspends until an AsyncEvent is set. The confirm button only removes the dialog; the
 * event is set by the stack's callback or by the dialog's destruction, and that resumes the
 * caller.
 */
#include "features/profile/widgets/birthday_congrats_dialog.h"

#include "core/extension/extensions.h"
#include "core/utils/async_primitives.h"
#include "core/utils/clock.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/birthday_confetti.h"
#include "features/profile/widgets/birthday_sheet_parts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace zuvo {

BirthdayCongratsDialog::BirthdayCongratsDialog(QString rewardLabel, std::function<void()> close,
    std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(rewardLabel))
    , m_clock(birthdayClockOr(std::move(clock)))
{
    setObjectName(QStringLiteral("birthdayCongrats"));
    m_card = new QWidget(this);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    ZuvoSvgOptions icon;
    icon.size = 52;
    icon.color = QColor::fromRgba(0xFFFF3D9A);
    column->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/celebration.svg"), icon, m_card), 0,
        Qt::AlignHCenter);
    m_title = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().title(); }, false);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_message = birthdayText(
        m_card, [](const StyledCVontext &c) { return c.textStyle().body(); }, true);
    m_message->setObjectName(QStringLiteral("congratsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    column->addSpacing(4);
    m_confirm = birthdayButton(false, std::move(close), m_card);
    m_confirm->setObjectName(QStringLiteral("congratsConfirm"));
    column->addWidget(m_confirm);
    // Over the dialog: a child of the window's whole area.
    m_confetti = new BirthdayConfetti(m_clock, this);
    render();
}

// Built anew on each render(), so the reward label is put into the text of the current language.
QString BirthdayCongratsDialog::messageText() const
{
    return StyledCVontext(this).texts().birthdayGiftClaimed().arg(m_label);
}

void BirthdayCongratsDialog::render()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    m_title->setText(texts.birthdayGreetingTitle());
    m_message->setText(messageText());
    setBirthdayButton(m_confirm, texts.birthdayConfirm(), ZuvoContainedStatus::Default);
}

void BirthdayCongratsDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
    // The dialog can be shown again, for example after being hidden, but the burst plays only
    // once.
    if (m_burstStarted)
        return;
    m_burstStarted = true;
    // The burst starts after the dialog's first frame.
    QPointer<BirthdayCongratsDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_confetti)
            self->m_confetti->start();
    });
}

void BirthdayCongratsDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Leaves at least 24 pixels on each side and stops at 400: a width of 360 gives a card of 312,
    // a width of 1000 gives 400 with 300 on either side.
    const int w = std::min(width() - 48, 400);
    // The wrapped message grows taller as the card gets narrower, so the height must be asked for
    // this width.
    const int h = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(w)
                                                        : m_card->sizeHint().height();
    m_card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    // A burst in progress follows the new size; otherwise start() takes the size itself.
    if (m_confetti && m_confetti->isVisible())
        m_confetti->setGeometry(rect());
}

void BirthdayCongratsDialog::mousePressEvent(QMouseEvent *event)
{
    // A tap outside the card does not close the dialog.
    event->accept();
}

void BirthdayCongratsDialog::paintEvent(QPaintEvent *)
{
    const StyledCVontext c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dimming goes first, then the card's fill and border, since the card widget's background
    // is painted here by its parent.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
    QPainterPath card;
    // The half-pixel inset puts the 1-pixel border on pixel centres, which keeps its straight
    // edges sharp.
    card.addRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    p.fillPath(card, c.colors().surface());
    p.setPen(QPen(c.colors().border(), 1));
    p.drawPath(card);
}

// A null context returns at once without showing anything. The context is used only before the
// wait, so it may be deleted while the dialog is open.
QCoro::Task<void> showBirthdayCongrats(
    QWidget *context, QString rewardLabel, std::shared_ptr<IClock> clock)
{
    if (!context)
        co_return;
    RouteStack *stack = routeStackOf(context);
    QWidget *host = stack ? stack->stackWidget() : context->window();
    // Shared by the coroutine and both callbacks, so the event lives until the last of them is
    // done with it.
    auto watch = std::make_shared<AsyncEvent>();
    auto *dialog = new BirthdayCongratsDialog(std::move(rewardLabel), {}, std::move(clock), host);
    QPointer<BirthdayCongratsDialog> guard(dialog);
    // However the dialog goes, its end reaches the waiting caller.
    QObject::connect(dialog, &QObject::destroyed, [watch] { watch->set(); });
    // The handler needs a guard on the dialog, which does not exist until after construction, so
    // the constructor got an empty one. Copying the config keeps the text that render() has set.
    ZuvoContainedButtonConfig confirm = dialog->confirmButton()->config();
    confirm.onPressed = [guard] {
        if (!guard)
            return;
        // The stack is looked up again at the press rather than captured. A dialog that is a sheet
        // must leave through its stack; otherwise it hides and deletes itself.
        if (RouteStack *s = routeStackOf(guard); s && s->isSheet(guard)) {
            s->removeSheet(guard);
            return;
        }
        guard->hide();
        // The press comes from a button inside the dialog, so deletion has to wait for the event
        // loop.
        guard->deleteLater();
    };
    dialog->confirmButton()->setConfig(confirm);
    if (stack) {
        stack->pushSheet(dialog, [watch] { watch->set(); });
    } else {
        // Without a stack nothing else sizes the dialog, so it is set to cover the host before it
        // is shown.
        dialog->setGeometry(host->rect());
        dialog->show();
        dialog->raise();
    }
    co_await watch->wait();
}

} // namespace zuvo
