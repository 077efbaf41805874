/*
 * Puts short messages over an account window: a snack bar for an ended session and a red notice
 * that deletes itself for form errors. A new notice first clears the snack bar and older notices,
 * then becomes a direct child of the window, which is where the lookups search for it. It also
 * filters the window's events, so that it can place itself again after a resize.
 */
#include "share/account/widgets/login_notice.h"

#include "core/extension/extensions.h"
#include "core/session/auth_manager.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "style/app_colors.h"
#include "style/app_fonts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace zuvo {

void tellSessionEndedByService(QWidget *page, LoginNotifier *notifier)
{
    if (notifier && notifier->takeEndedByServiceNotice())
        ZuvoSnackBar(page, StyledCVontext(page).texts().errorSessionExpired());
}

namespace {
constexpr int kNoticePadding = 14;
constexpr int kMargin = 16;
constexpr int kNoticeMaxWidth = 560;
} // namespace

FormErrorNotice::FormErrorNotice(const QString &message, QWidget *root)
    : QWidget(root)
    , m_message(message)
{
    setObjectName(QStringLiteral("formErrorNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child is not told when its parent changes size, so the notice watches the root's events;
    // root must not be null.
    root->installEventFilter(this);
    place();
    // With the notice as context object, the timer is dropped if the notice is destroyed earlier.
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
}

FormErrorNotice *FormErrorNotice::current(const QWidget *context)
{
    if (!context)
        return nullptr;
    for (auto *notice :
        context->window()->findChildren<FormErrorNotice *>(QString(), Qt::FindDirectChildrenOnly))
        if (!notice->property("dismissed").toBool())
            return notice;
    return nullptr;
}

void FormErrorNotice::dismiss(const QWidget *context)
{
    if (!context)
        return;
    for (auto *notice :
        context->window()->findChildren<FormErrorNotice *>(QString(), Qt::FindDirectChildrenOnly)) {
        // deleteLater leaves the notice among the window's children until the event loop runs; the
        // mark makes current() skip it until then.
        notice->setProperty("dismissed", true);
        notice->hide();
        notice->deleteLater();
    }
}

FormErrorNotice *FormErrorNotice::show(QWidget *context, const QString &message)
{
    if (!context)
        return nullptr;
    if (auto *host = ZuvoSnackBarHost::of(context))
        host->hideCurrent();
    dismiss(context);
    auto *notice = new FormErrorNotice(message, context->window());
    // The static show() hides the inherited one, so the base class has to be named.
    notice->QWidget::show();
    notice->raise();
    return notice;
}

QSize FormErrorNotice::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A message 200 pixels wide gives 228 with padding; one of 900 is capped at 560, and its text
    // wraps within 532.
    const int width
        = qMin(kNoticeMaxWidth, metrics.horizontalAdvance(m_message) + 2 * kNoticePadding);
    const QRect text = metrics.boundingRect(
        QRect(0, 0, width - 2 * kNoticePadding, 1000), Qt::TextWordWrap, m_message);
    return { width, text.height() + 2 * kNoticePadding };
}

void FormErrorNotice::place()
{
    QWidget *root = parentWidget();
    const QSize hint = sizeHint();
    // In a window 400 wide, a hint of 560 shrinks to 368 and starts at x = 16.
    const int width = qMin(hint.width(), root->width() - 2 * kMargin);
    setGeometry((root->width() - width) / 2, root->height() - hint.height() - kMargin, width,
        hint.height());
}

bool FormErrorNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The base answers false, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void FormErrorNotice::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, context.colors().error());
    painter.setPen(Qt::white);
    painter.drawText(
        rect().adjusted(kNoticePadding, kNoticePadding, -kNoticePadding, -kNoticePadding),
        Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignHCenter, m_message);
}

} // namespace zuvo
