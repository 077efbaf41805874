#include "core/widgets/zuvo_snack_bar.h"

#include "core/extension/extensions.h"
#include "core/utils/failure_text.h"
#include "core/widgets/bidi_text.h"
#include "style/control_styles.h"

#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <exception>

namespace zuvo {

namespace {
const ZuvoSnackBarStyle &snackBarStyle()
{
    return ZuvoSnackBarStyle::standard();
}
} // namespace

ZuvoSnackBarView::ZuvoSnackBarView(QString message, QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("zuvoSnackBar"));
    setAccessibleName(m_message);
}

QSize ZuvoSnackBarView::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(StyledCVontext(this).textStyle().body().pixelSize);
    const int w = parentWidget() ? parentWidget()->width() - 2 * snackBarStyle().margin : 320;
    const int textWidth
        = std::max(1, w - snackBarStyle().padding.left() - snackBarStyle().padding.right());
    const QRect r
        = QFontMetrics(f).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_message);
    return QSize(w, r.height() + snackBarStyle().padding.top() + snackBarStyle().padding.bottom());
}

void ZuvoSnackBarView::paintEvent(QPaintEvent *)
{
    const StyledCVontext ctx(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ctx.colors().surface());
    p.drawRoundedRect(QRectF(rect()), snackBarStyle().radius, snackBarStyle().radius);
    QFont f = font();
    const ZuvoTextStyle body = ctx.textStyle().body();
    f.setPixelSize(body.pixelSize);
    if (body.weight)
        f.setWeight(QFont::Weight(*body.weight));
    p.setFont(f);
    p.setLayoutDirection(layoutDirection());
    p.setPen(ctx.colors().textPrimary());
    p.drawText(rect().marginsRemoved(snackBarStyle().padding),
        Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap, bidiIsolated(m_message));
}

ZuvoSnackBarHost::ZuvoSnackBarHost(QWidget *root)
    : QObject(root)
    , m_root(root)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("zuvo_snack_bar_host"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ZuvoSnackBarHost::hideCurrent);
    root->installEventFilter(this);
}

ZuvoSnackBarHost *ZuvoSnackBarHost::install(QWidget *root)
{
    if (auto *existing = root->findChild<ZuvoSnackBarHost *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ZuvoSnackBarHost(root);
}

ZuvoSnackBarHost *ZuvoSnackBarHost::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *host = w->findChild<ZuvoSnackBarHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    return nullptr;
}

void ZuvoSnackBarHost::show(
    const QString &message, std::optional<std::chrono::milliseconds> duration)
{
    if (!m_root)
        return;
    hideCurrent();
    m_duration = duration.value_or(snackBarStyle().duration);
    m_current = new ZuvoSnackBarView(message, m_root);
    m_current->installEventFilter(this);
    place();
    m_current->show();
    m_current->raise();
    m_timer->start(m_duration);
    // Shown under a pointer that is already there.
    if (m_current->underMouse())
        hold();
}

void ZuvoSnackBarHost::hideCurrent()
{
    m_timer->stop();
    m_duration = std::chrono::milliseconds(0);
    m_remaining.reset();
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    }
}

void ZuvoSnackBarHost::place()
{
    if (!m_current || !m_root)
        return;
    const QSize size = m_current->sizeHint();
    m_current->setGeometry(snackBarStyle().margin,
        m_root->height() - snackBarStyle().margin - size.height(), size.width(), size.height());
}

void ZuvoSnackBarHost::hold()
{
    if (!m_timer->isActive())
        return;
    m_remaining = std::chrono::milliseconds(std::max(0, m_timer->remainingTime()));
    m_timer->stop();
}

void ZuvoSnackBarHost::release()
{
    if (!m_remaining)
        return;
    const std::chrono::milliseconds left = *m_remaining;
    m_remaining.reset();
    m_timer->start(left);
}

bool ZuvoSnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root && event->type() == QEvent::Resize)
        place();
    if (watched == m_current && m_current) {
        switch (event->type()) {
        case QEvent::Enter:
            hold();
            break;
        case QEvent::Leave:
            release();
            break;
        // A held notice may cover a page's own controls: a click puts it away, and nothing
        // beneath gets the click's release.
        case QEvent::MouseButtonPress:
            return true;
        case QEvent::MouseButtonRelease:
            hideCurrent();
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ZuvoSnackBar(
    QWidget *context, const QString &message, std::optional<std::chrono::milliseconds> duration)
{
    if (!context || !context->isVisible())
        return;
    QPointer<QWidget> guard(context);
    // After the current frame; the context may be gone or off screen by then.
    QTimer::singleShot(0, context, [guard, message, duration] {
        try {
            if (!guard || !guard->isVisible())
                return;
            if (ZuvoSnackBarHost *host = ZuvoSnackBarHost::of(guard))
                host->show(message, duration);
        } catch (...) {
            qDebug().noquote() << "snack bar not shown:"
                               << describeFailure(std::current_exception());
        }
    });
}

} // namespace zuvo
