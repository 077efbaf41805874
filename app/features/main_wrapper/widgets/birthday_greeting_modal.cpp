/*
 * Records the greeted year, shows the birthday sheet and then acts on how it was closed. The
 * buttons of the card do no navigation themselves: each one only dismisses the sheet, and the go
 * button first sets a flag shared with the coroutine that opened it. That coroutine waits for the
 * sheet to end, reads the flag and, if it is set, runs the callback and pushes the profile route.
 * Widgets may be destroyed during these waits, so the context and the sheet are held through
 * QPointer and tested before use.
 */
#include "features/main_wrapper/widgets/birthday_greeting_modal.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/main_wrapper/data/birthday_greeting.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "style/control_styles.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

namespace {

// The floating card of the greeting; the sheet around it stays transparent.
class GreetingCard : public QWidget
{
public:
    GreetingCard(std::function<void()> onGoToProfile, std::function<void()> onCancel)
    {
        // The card is built without a parent and gets one when buildGreeting adds it to the
        // frame's layout.
        setObjectName(QStringLiteral("birthdayGreetingCard"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 12, 24, 24);
        layout->setSpacing(12);
        // This child paints nothing. It reserves the handle's place in the layout, and paintEvent
        // draws the handle at its geometry.
        auto *handle = new QWidget(this);
        handle->setObjectName(QStringLiteral("greetingHandle"));
        handle->setFixedSize(ZuvoBottomSheetStyle::standard().handleSize);
        layout->addWidget(handle, 0, Qt::AlignHCenter);
        m_handle = handle;
        // Comes on top of the layout's spacing of 12, so the handle and the icon are 20 apart.
        layout->addSpacing(8);
        ZuvoSvgOptions icon;
        icon.size = 48;
        icon.color = QColor::fromRgba(0xFFFF3D9A);
        layout->addWidget(
            new ZuvoSvg(QStringLiteral("assets/icons/cake.svg"), icon, this), 0, Qt::AlignHCenter);
        m_title = new ZuvoText(
            QString(), [](const StyledCVontext &c) { return c.textStyle().title(); },
            [](const StyledCVontext &c) { return c.colors().onBackground(); }, this);
        m_title->setObjectName(QStringLiteral("greetingTitle"));
        m_title->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_title);
        m_message = new ZuvoText(
            QString(), [](const StyledCVontext &c) { return c.textStyle().body(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
        m_message->setObjectName(QStringLiteral("greetingMessage"));
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_message);
        layout->addSpacing(8);
        // Neither button config gets a text here; refreshTexts fills both in.
        ZuvoContainedButtonConfig go;
        go.isGradient = true;
        go.size = ZuvoContainedSize::medium;
        go.width = std::numeric_limits<qreal>::infinity();
        go.onPressed = std::move(onGoToProfile);
        m_go = new ZuvoContainedButton(go, this);
        m_go->setObjectName(QStringLiteral("goToProfile"));
        layout->addWidget(m_go);
        ZuvoContainedButtonConfig cancel;
        cancel.isGlass = true;
        cancel.type = ZuvoContainedType::primaryLE;
        cancel.size = ZuvoContainedSize::medium;
        cancel.width = std::numeric_limits<qreal>::infinity();
        cancel.onPressed = std::move(onCancel);
        m_cancel = new ZuvoContainedButton(cancel, this);
        m_cancel->setObjectName(QStringLiteral("cancelGreeting"));
        layout->addWidget(m_cancel);
        // Has to stay last: refreshTexts uses both labels and both buttons, so all four pointers
        // must be set by now.
        refreshTexts();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Later theme changes run the same refresh. The direct call below covers this show,
        // because the constructor's reading took place while the card had no parent to take a
        // context from.
        followTheme(this, [this] { refreshTexts(); });
        refreshTexts();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext ctx(this);
        QPainterPath card;
        // The 1 px outline is centred on its path, so the path is inset by half a pixel to keep
        // the whole stroke inside the widget. On a card 300 wide the path runs from 0.5 to 299.5
        // and the stroke covers 0 to 300.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
        p.fillPath(card, ctx.colors().surface());
        p.setPen(QPen(ctx.colors().border(), 1));
        p.drawPath(card);
        QColor handle = ctx.colors().textSecondary();
        handle.setAlphaF(0.35);
        // Without this the handle would be outlined with the border pen still set from the card.
        p.setPen(Qt::NoPen);
        p.setBrush(handle);
        const qreal radius = ZuvoBottomSheetStyle::standard().handleRadius;
        p.drawRoundedRect(QRectF(m_handle->geometry()), radius, radius);
    }

private:
    void refreshTexts()
    {
        const AppLocalizations &texts = StyledCVontext(this).texts();
        m_title->setText(texts.birthdayGreetingTitle());
        m_message->setText(texts.birthdayGreetingMessage());
        // Starts from the button's current config and changes only the text. A fresh config would
        // drop the onPressed callback and the look given in the constructor.
        ZuvoContainedButtonConfig go = m_go->config();
        go.text = texts.goToProfile();
        m_go->setConfig(go);
        ZuvoContainedButtonConfig cancel = m_cancel->config();
        cancel.text = texts.cancel();
        m_cancel->setConfig(cancel);
    }

    QWidget *m_handle;
    ZuvoText *m_title;
    ZuvoText *m_message;
    ZuvoContainedButton *m_go;
    ZuvoContainedButton *m_cancel;
};

// Returns a frame without a parent, which owns the card through its layout. Both callbacks hold
// the sheet weakly, so a press after the sheet is gone does nothing more than set the flag. The
// flag is set before dismiss() because the waiting coroutine reads it as soon as the sheet has
// ended.
QWidget *buildGreeting(ZuvoBottomSheet *sheet, std::shared_ptr<bool> goToProfile)
{
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    // Floating: a margin all round, the card at the bottom.
    layout->setContentsMargins(16, 16, 16, 16);
    QPointer<ZuvoBottomSheet> guard(sheet);
    layout->addWidget(new GreetingCard(
        [guard, goToProfile] {
            *goToProfile = true;
            if (guard)
                guard->dismiss();
        },
        [guard] {
            if (guard)
                guard->dismiss();
        }));
    return frame;
}

} // namespace

QCoro::Task<void> showBirthdayGreetingModal(QWidget *context, std::function<void()> onGoToProfile,
    UserModel user, BoxStore *store, QDate today)
{
    QPointer<QWidget> guard(context);
    // Counted as shown from here on, whatever happens next.
    try {
        // If storing throws, no sheet opens, so a greeting is not shown for a year that could not
        // be recorded.
        recordBirthdayGreetingYear(today.year(), store);
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromLatin1("birthday greeting not recorded: ")
                + QString::fromUtf8(error.what());
        co_return;
    }
    // The year stays recorded even when the context has gone and nothing can be shown.
    if (!guard)
        co_return;
    co_await openBirthdayGreetingSheet(context, std::move(onGoToProfile), std::move(user));
}

QCoro::Task<void> openBirthdayGreetingSheet(
    QWidget *context, std::function<void()> onGoToProfile, UserModel user)
{
    QPointer<QWidget> guard(context);
    // Shared because the button callback and this coroutine both need it: whichever of the widgets
    // or the coroutine ends first, the other still has a valid flag.
    auto goToProfile = std::make_shared<bool>(false);
    ZuvoSheetBuilder builder = [goToProfile](ZuvoBottomSheet *sheet, QScrollArea *) {
        sheet->setBarrier(0.55, 0, QColor(Qt::black));
        // As tall as its floating card, so the veil is the same all round it.
        sheet->fitContent(std::chrono::milliseconds(0));
        return buildGreeting(sheet, goToProfile);
    };
    co_await showZuvoModalBottomSheetValue(context, std::move(builder), 0.6, 0.6, 0.3);
    // Still false after cancel or any other way of closing that bypasses the go button; then
    // neither the callback nor the navigation runs.
    if (!*goToProfile)
        co_return;
    // Runs before the context is tested, so the caller is told of the choice even if the context
    // was destroyed while the sheet was open. The test comes after it because the callback itself
    // may destroy the context.
    if (onGoToProfile)
        onGoToProfile();
    if (!guard)
        co_return;
    const QString path = AppRouters::profileDetailsRouter().path;
    std::any extra(user);
    // With no router for the context the task ends without navigating. Otherwise it stays pending
    // until the push's own task completes.
    if (AppRouter *router = AppRouter::of(guard))
        co_await router->push(path, std::move(extra));
}

} // namespace zuvo
