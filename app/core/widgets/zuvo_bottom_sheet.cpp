/*
 * Implements a modal sheet that covers its host, paints the veil itself and places a scrolling
 * panel at its lower edge. The panel's height comes from a dragged fraction or from the content,
 * and layoutPanel turns either, plus the pull-down offset, into geometry. An event filter on the
 * panel and the viewport follows drags. Closing and dismissing store the result and go through
 * leave, which lets the route stack end the sheet or finishes it directly. The finished signal is
 * emitted at most once and resumes the coroutine that opened the sheet.
 */
#include "core/widgets/zuvo_bottom_sheet.h"

#include "core/extension/extensions.h"
#include "core/utils/async_primitives.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "style/control_styles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

const ZuvoBottomSheetStyle &bottomSheetStyle()
{
    return ZuvoBottomSheetStyle::standard();
}

// The sheet's transparent body: what lies behind its content is slightly blurred.
class SheetPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPainterPath all;
        all.addRect(QRectF(rect()));
        m_backdrop.paint(p, this, rect(), all, bottomSheetStyle().contentSigma);
    }

private:
    FrostedBackdrop m_backdrop;
};

} // namespace

// The smallest size is capped at the largest because std::clamp needs its bounds in order: with a
// largest size of 0.9, a smallest of 0.95 counts as 0.9. The opening extent is kept apart from the
// current one as the floor followContent returns to.
ZuvoBottomSheet::ZuvoBottomSheet(qreal initialSize, qreal maxSize, qreal minSize, QWidget *parent)
    : QWidget(parent)
    , m_extent(std::clamp(initialSize, std::min(minSize, maxSize), maxSize))
    , m_openExtent(m_extent)
    , m_maxSize(maxSize)
    , m_minSize(std::min(minSize, maxSize))
    , m_panel(new SheetPanel(this))
    , m_scroll(new QScrollArea(m_panel))
{
    setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The sheet itself follows drags; its content scrolls with the wheel.
    m_scroll->setProperty("zuvoNoDragScroll", true);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // Mouse events over the scrolling view go to its viewport and not to the panel, so both are
    // watched for drags.
    m_panel->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_barrierAlpha = bottomSheetStyle().barrierAlpha;
}

void ZuvoBottomSheet::setBarrier(qreal alpha, qreal blurSigma, std::optional<QColor> color)
{
    m_barrierAlpha = alpha;
    m_barrierColor = color;
    m_barrierSigma = blurSigma;
    update();
}

QColor ZuvoBottomSheet::barrierColor() const
{
    // Without a colour of its own the veil asks the theme on each call and so follows a theme
    // change. The set opacity replaces the alpha the colour came with.
    QColor barrier = m_barrierColor.value_or(StyledCVontext(this).colors().surface());
    barrier.setAlphaF(m_barrierAlpha);
    return barrier;
}

void ZuvoBottomSheet::fitContent(std::chrono::milliseconds duration)
{
    // May be called before or after setContent, since each of them installs the filter and
    // measures again. Installing the same filter twice does not make it run twice.
    m_fitDuration = duration;
    if (QWidget *content = m_scroll->widget()) {
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    refit();
}

void ZuvoBottomSheet::refit()
{
    QWidget *content = m_scroll->widget();
    // Before the sheet has a height there is nothing to take a fraction of; resizeEvent comes back
    // here once it has one.
    if (!m_fitDuration || !content || height() <= 0)
        return;
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width())
                                                    : content->sizeHint().height();
    // In a sheet 800 high with a largest fraction of 0.9, content 900 high gets 720 and scrolls
    // the rest.
    const int target = std::min(wanted, int(height() * m_maxSize));
    // Compared with the target and not the present height, so repeated layout requests do not
    // restart a slide already under way.
    if (target == m_fitTarget)
        return;
    m_fitTarget = target;
    if (m_fitAnimation)
        m_fitAnimation->stop();
    // The first height is taken at once; later ones slide there.
    if (m_fitHeight <= 0 || !isVisible() || m_fitDuration->count() <= 0) {
        m_fitHeight = target;
        layoutPanel();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(int(m_fitDuration->count()));
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Starts from the height shown now, so a slide interrupted by a new target goes on without a
    // jump.
    animation->setStartValue(m_fitHeight);
    animation->setEndValue(qreal(target));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fitHeight = value.toReal();
        layoutPanel();
    });
    m_fitAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Content a few pixels taller than the first fraction (text of a taller script, say) would scroll
// for nothing: the sheet grows to hold it while that stays within the largest fraction. Content
// beyond that keeps the height the sheet has and scrolls.
void ZuvoBottomSheet::followContent()
{
    if (m_fitDuration) {
        refit();
        return;
    }
    QWidget *content = m_scroll->widget();
    if (m_heightChosen || !content || height() <= 0)
        return;
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width())
                                                    : content->sizeHint().height();
    // In a sheet 800 high that opened at 0.5 with a largest fraction of 0.9, content of 440 gives
    // 0.55 and the sheet grows, content of 300 leaves 0.5, and content of 760 gives 0.95 and
    // changes nothing.
    const qreal fraction = qreal(wanted) / height();
    if (fraction > m_maxSize)
        return;
    // The floor is the opening extent, not the current one, so a sheet that grew shrinks again
    // with its content.
    const qreal extent = std::max(m_openExtent, fraction);
    if (extent == m_extent)
        return;
    m_extent = extent;
    layoutPanel();
}

ZuvoBottomSheet::~ZuvoBottomSheet()
{
    // Whoever awaits the sheet learns of its end even when it is destroyed from outside.
    if (!m_finished) {
        m_finished = true;
        emit finished(QVariant(), false);
    }
}

void ZuvoBottomSheet::setContent(QWidget *content)
{
    if (content) {
        content->setAutoFillBackground(content->autoFillBackground());
        // The scroll area takes ownership, deletes any earlier content and turns the new one's
        // background fill on, so a content-sized sheet must turn it off after this call.
        m_scroll->setWidget(content);
        // A content-sized sheet draws its own card; around it the veil shows.
        if (m_fitDuration)
            content->setAutoFillBackground(false);
        content->installEventFilter(this);
        followContent();
    }
}

void ZuvoBottomSheet::close(QVariant result)
{
    if (m_finished)
        return;
    m_result = std::move(result);
    m_hasResult = true;
    leave();
}

void ZuvoBottomSheet::dismiss()
{
    if (m_finished)
        return;
    m_result = QVariant();
    // This flag tells a dismissal from a close with an empty value.
    m_hasResult = false;
    leave();
}

void ZuvoBottomSheet::leave()
{
    // Only a sheet that this very stack holds is removed through it; one that merely lies inside a
    // page of a stack is ended directly below.
    if (RouteStack *stack = routeStackOf(this);
        stack && stack->stackWidget() == parentWidget() && stack->isSheet(this)) {
        // Leaving the stack finishes the sheet.
        stack->removeSheet(this);
        return;
    }
    hide();
    finish(m_result, m_hasResult);
    // Deleted later because the call may come from one of the sheet's own event handlers.
    deleteLater();
}

void ZuvoBottomSheet::routeEnded()
{
    // When the stack ends the route without close or dismiss having run, no result is stored and
    // the sheet counts as dismissed.
    finish(m_result, m_hasResult);
}

void ZuvoBottomSheet::finish(QVariant result, bool hasResult)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot that closes the sheet again returns at once.
    m_finished = true;
    emit finished(std::move(result), hasResult);
}

void ZuvoBottomSheet::layoutPanel()
{
    const qreal h = m_fitDuration ? m_fitHeight : height() * m_extent;
    // The offset moves the panel without shrinking it: in a sheet 800 high at extent 0.5, a pull
    // of 30 puts a 400 high panel at 430, its last 30 pixels below the edge.
    m_panel->setGeometry(0, qRound(height() - h + m_offset), width(), qRound(h));
}

void ZuvoBottomSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followContent();
    // Needed even after followContent, which lays the panel out only when the wanted height
    // changes.
    layoutPanel();
}

void ZuvoBottomSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_barrierSigma > 0) {
        QPainterPath all;
        all.addRect(QRectF(rect()));
        m_barrierBackdrop.paint(p, this, rect(), all, m_barrierSigma);
    }
    p.fillRect(rect(), barrierColor());
}

void ZuvoBottomSheet::mousePressEvent(QMouseEvent *event)
{
    // A tap on the barrier dismisses the sheet.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ZuvoBottomSheet::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab go round the open sheet's controls: the page behind the veil takes no keys.
bool ZuvoBottomSheet::focusNextPrevChild(bool next)
{
    QWidget *from = QApplication::focusWidget();
    // With the focus outside the sheet the search starts at the sheet itself; it ends after one
    // full round of the chain.
    if (!from || !isAncestorOf(from))
        from = this;
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain();
         w && w != from; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) && takesTabFocus(w) && w->isVisible()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // True even when no control was found; otherwise Tab would be handled as an ordinary key and
    // passed on to the parent.
    return true;
}

// Dragging the sheet's body changes its height between the two fractions; pulled further down
// than the smallest height it follows the pointer and, released far enough, closes.
bool ZuvoBottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->widget() && watched != m_panel) {
        if (event->type() == QEvent::LayoutRequest)
            followContent();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            m_dragY = e->globalPosition().y();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_dragY || height() <= 0)
            break;
        const qreal dy = e->globalPosition().y() - *m_dragY;
        // Each move is measured from the last one, in global coordinates because the panel itself
        // moves under the pointer.
        m_dragY = e->globalPosition().y();
        // A sheet sized by its content only follows a pull downwards.
        if (m_offset > 0 || (dy > 0 && (m_fitDuration || m_extent <= m_minSize))) {
            // A pull is undone before the sheet can grow again: at an offset of 20, a move up by
            // 50 gives 0 and the remaining 30 are dropped.
            m_offset = std::max<qreal>(0, m_offset + dy);
        } else if (!m_fitDuration) {
            // Moving up by 40 in a sheet 800 high adds 0.05 to the extent.
            m_extent = std::clamp(m_extent - dy / height(), m_minSize, m_maxSize);
            m_heightChosen = true;
        }
        layoutPanel();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragY)
            break;
        m_dragY.reset();
        // The threshold is a share of the panel's height, so a taller sheet must be pulled further
        // before it closes.
        if (m_offset > m_panel->height() * bottomSheetStyle().dismissThreshold) {
            dismiss();
            return true;
        }
        m_offset = 0;
        layoutPanel();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<std::optional<QVariant>> showZuvoModalBottomSheetValue(
    QWidget *context, ZuvoSheetBuilder builder, qreal initialSize, qreal maxSize, qreal minSize)
{
    if (!context)
        co_return std::nullopt;
    RouteStack *stack = routeStackOf(context);
    QWidget *host = stack ? stack->stackWidget() : context->window();
    auto *sheet = new ZuvoBottomSheet(initialSize, maxSize, minSize, host);
    QPointer<ZuvoBottomSheet> guard(sheet);
    if (builder)
        sheet->setContent(builder(sheet, sheet->scrollArea()));
    if (stack) {
        stack->pushSheet(sheet, [sheet] { sheet->routeEnded(); });
    } else {
        sheet->setGeometry(host->rect());
        sheet->show();
        sheet->raise();
    }
    // The builder or the push may already have closed or deleted the sheet. Its signal would then
    // have come before anyone waited for it, so the wait must not begin.
    if (!guard || sheet->isFinished())
        co_return std::nullopt;
    // Escape and Tab reach the sheet's handlers only while the focus is in it.
    sheet->setFocus(Qt::PopupFocusReason);
    // A sheet that goes with its window without finishing ends the wait too.
    const auto ended = co_await nextSignal(sheet, &ZuvoBottomSheet::finished);
    // The second value of the signal tells whether there is a result, so closing with an empty
    // QVariant still completes with a value while a dismissal completes with none.
    if (!ended || !std::get<1>(*ended))
        co_return std::nullopt;
    QVariant result = std::get<0>(*ended);
    co_return result;
}

} // namespace zuvo
