#include "core/widgets/zuvo_snack_bar.h"

#include "core/extension/extensions.h"
#include "core/utils/failure_text.h"
#include "core/widgets/bidi_text.h"
#include "style/control_styles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <exception>
#include <limits>

namespace zuvo {

namespace {
const ZuvoSnackBarStyle &snackBarStyle()
{
    return ZuvoSnackBarStyle::standard();
}

// What a user may press or type into: buttons, fields (with the frame around their editor),
// links, and the rows and cards that show the pointing hand.
bool snackBarPressable(const QWidget *w)
{
    if (const QWidget *proxy = w->focusProxy(); proxy && proxy != w && snackBarPressable(proxy))
        return true;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w))
        return true;
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *label = qobject_cast<const QLabel *>(w))
        if ((label->textInteractionFlags() & Qt::LinksAccessibleByMouse)
            && label->text().contains(QLatin1String("href")))
            return true;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

// The shown parts, in root's coordinates, of the controls under root a click can reach: those
// behind a sheet's barrier or scrolled out of their view are left out.
QList<QRect> snackBarPressableRects(QWidget *root)
{
    QList<QRect> out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || qobject_cast<ZuvoSnackBarView *>(w)
            || !snackBarPressable(w))
            continue;
        QRect shown(w->mapTo(root, QPoint(0, 0)), w->size());
        for (QWidget *up = w->parentWidget(); up && up != root && !shown.isEmpty();
             up = up->parentWidget())
            shown &= QRect(up->mapTo(root, QPoint(0, 0)), up->size());
        shown &= root->rect();
        if (shown.isEmpty())
            continue;
        // A notice already up may lie over it.
        QWidget *hit = root->childAt(shown.center());
        if (hit == w || w->isAncestorOf(hit) || qobject_cast<ZuvoSnackBarView *>(hit))
            out << shown;
    }
    return out;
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
    m_watched = m_current;
    m_current->installEventFilter(this);
    // Deleted with its parent or by anyone else: the events of its destruction are not ours.
    connect(m_current, &QObject::destroyed, this, [this](QObject *gone) {
        if (m_watched == gone)
            m_watched = nullptr;
    });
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
        unwatchCurrent();
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    }
}

void ZuvoSnackBarHost::unwatchCurrent()
{
    if (m_current)
        m_current->removeEventFilter(this);
    m_watched = nullptr;
}

// On the bottom edge, unless it would cover something the user may press next there: then on
// the top edge, else the lowest band that covers nothing. Where every band covers a control, the
// one covering fewest, and the control under the pointer (the one just pressed) only when every
// band covers it.
void ZuvoSnackBarHost::place()
{
    if (!m_current || !m_root)
        return;
    const QSize size = m_current->sizeHint();
    const int margin = snackBarStyle().margin;
    const int bottom = m_root->height() - margin - size.height();
    QList<int> tops { bottom };
    if (margin < bottom)
        tops << margin;
    constexpr int step = 4;
    for (int y = bottom - step; y > margin; y -= step)
        tops << y;
    const QList<QRect> pressable = snackBarPressableRects(m_root);
    const QPoint pointer = m_root->mapFromGlobal(QCursor::pos());
    const int pressedWeight = int(pressable.size()) + 1;
    int best = bottom;
    int bestCost = std::numeric_limits<int>::max();
    for (const int y : std::as_const(tops)) {
        const QRect band(margin, y, size.width(), size.height());
        int cost = 0;
        for (const QRect &r : pressable)
            if (band.intersects(r))
                cost += r.contains(pointer) ? pressedWeight : 1;
        if (cost < bestCost) {
            best = y;
            bestCost = cost;
        }
        if (cost == 0)
            break;
    }
    m_current->setGeometry(margin, best, size.width(), size.height());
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
    if (watched == m_watched) {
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
