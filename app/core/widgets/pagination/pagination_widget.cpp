#include "core/widgets/pagination/pagination_widget.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <cmath>

namespace zuvo {

namespace {

constexpr qreal kIndicatorSize = 40;
// The ring inside the indicator's disc.
constexpr int kIndicatorInset = 6;
constexpr qreal kIndicatorStroke = 2.5;
constexpr qreal kPullResistance = 0.5;
// The indicator can be pulled this far past its trigger point.
constexpr qreal kPullLimitFactor = 1.5;

ZuvoProgressSpinnerConfig pullSpinnerConfig()
{
    ZuvoProgressSpinnerConfig config;
    config.size = int(kIndicatorSize) - 2 * kIndicatorInset;
    config.stroke = kIndicatorStroke;
    return config;
}

QWidget *paginationCentred(QWidget *child, int padding = 0)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return box;
}

QLabel *plainText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

ZuvoContainedButton *retryButton(std::function<void()> onRetry, bool filled)
{
    ZuvoContainedButtonConfig c;
    c.text = QStringLiteral("Retry");
    c.type = filled ? ZuvoContainedType::Default : ZuvoContainedType::tertiary;
    c.size = ZuvoContainedSize::small;
    c.fitContent = true;
    c.onPressed = std::move(onRetry);
    return new ZuvoContainedButton(c);
}

// A scroll step moves only the thumb: repainting the old and new thumb places instead of the
// whole bar keeps a scrolled frame small. Reaching or leaving an end repaints it all, as a style
// may draw the ends differently there; so does a bar that shows itself while scrolling.
class PaginationScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override
    {
        const bool atEnd = value() == minimum() || value() == maximum();
        if (change != SliderValueChange || m_painted.isNull() || atEnd || m_paintedAtEnd
            || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
            QScrollBar::sliderChange(change);
            return;
        }
        // Some styles draw a little past the thumb's rectangle.
        const QRect now = thumbRect();
        update((m_painted | now).adjusted(-2, -2, 2, 2));
    }
    void paintEvent(QPaintEvent *event) override
    {
        QScrollBar::paintEvent(event);
        m_painted = thumbRect();
        m_paintedAtEnd = value() == minimum() || value() == maximum();
    }

private:
    QRect thumbRect() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(
            QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }

    QRect m_painted;
    bool m_paintedAtEnd = true;
};

} // namespace

class PullToRefreshIndicator : public QWidget
{
public:
    explicit PullToRefreshIndicator(QWidget *parent)
        : QWidget(parent)
        , m_spinner(new ZuvoProgressSpinner(pullSpinnerConfig(), this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(int(kIndicatorSize), int(kIndicatorSize));
        m_spinner->move(kIndicatorInset, kIndicatorInset);
        hide();
    }
    void showPull(qreal distance, qreal trigger)
    {
        if (distance <= 0) {
            hide();
            return;
        }
        m_spinner->setProgress(distance / trigger);
        place(std::min(distance, trigger) - kIndicatorSize);
    }
    void showRefreshing(qreal trigger)
    {
        m_spinner->setProgress(std::nullopt);
        place(trigger * 0.5 - kIndicatorSize / 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().surface());
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    void place(qreal y)
    {
        move(int((parentWidget()->width() - width()) / 2), int(std::max<qreal>(y, 4)));
        raise();
        show();
    }
    ZuvoProgressSpinner *m_spinner;
};

// ---- PaginationScrollView ----

PaginationScrollView::PaginationScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new PaginationScrollBar(Qt::Vertical));
    // Dragging is ours; the application's kinetic drag would fight it.
    setProperty("zuvoNoDragScroll", true);
    // Tab goes from control to control and the list follows the focus; a list that took Tab
    // itself would hold the focus where no ring shows it. A click still gives it the keys.
    setFocusPolicy(Qt::ClickFocus);
    // The content paints the page background itself: an opaque viewport lets a scroll move the
    // pixels already drawn and repaint only the strip that comes into view.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    watch(viewport());
    verticalScrollBar()->setSingleStep(40);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget *, QWidget *now) { m_lastFocus = now; });
}

PaginationScrollView::~PaginationScrollView()
{
    // The children go after this part of the view: the focus they hand on must not reach it.
    disconnect(m_focusWatch);
}

void PaginationScrollView::setSlivers(QList<ZuvoSliver *> slivers)
{
    for (ZuvoSliver *old : std::as_const(m_slivers))
        if (!slivers.contains(old))
            old->hideAll();
    m_slivers = std::move(slivers);
    for (ZuvoSliver *s : std::as_const(m_slivers))
        connect(s, &ZuvoSliver::extentChanged, this, &PaginationScrollView::relayout,
            Qt::UniqueConnection);
    relayout();
}

qreal PaginationScrollView::contentExtent() const
{
    const qreal w = viewport()->width();
    qreal total = 0;
    for (const ZuvoSliver *s : m_slivers)
        total += s->extent(w);
    return total;
}

qreal PaginationScrollView::maxScrollExtent() const
{
    return contentExtent() - viewport()->height();
}

qreal PaginationScrollView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void PaginationScrollView::setScrollOffset(qreal offset)
{
    verticalScrollBar()->setValue(int(std::round(offset)));
}

void PaginationScrollView::relayout()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    const qreal w = viewport()->width();
    const qreal h = viewport()->height();
    const qreal total = contentExtent();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(int(h));
    bar->setRange(0, std::max(0, int(std::ceil(total - h))));
    qreal top = -bar->value();
    for (ZuvoSliver *s : std::as_const(m_slivers)) {
        s->layoutVisible(viewport(), top, w, h);
        top += s->extent(w);
    }
    m_layingOut = false;
}

void PaginationScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PaginationScrollView::scrollContentsBy(int dx, int dy)
{
    // Moves the children with the pixels; the layout then only adds and drops cells at the edges.
    viewport()->scroll(dx, dy);
    relayout();
    emit scrollNotification();
}

void PaginationScrollView::paintEvent(QPaintEvent *event)
{
    QPainter(viewport()).fillRect(event->rect(), StyledCVontext(this).colors().background());
}

bool PaginationScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded)
        watch(static_cast<QChildEvent *>(event)->child());
    return QAbstractScrollArea::viewportEvent(event);
}

// Mouse events of everything on the content come here first, so a drag that starts on a card
// scrolls the list and does not tap the card.
void PaginationScrollView::watch(QObject *object)
{
    if (!object || !object->isWidgetType() || object->property("_zuvoDragWatched").toBool())
        return;
    object->setProperty("_zuvoDragWatched", true);
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool PaginationScrollView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return handleMouse(event);
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            break;
        auto *focused = static_cast<QWidget *>(watched);
        // Moved on at once: the widget never shows the focus it no longer has.
        if (enterByTab(focused, reason == Qt::TabFocusReason))
            return true;
        followFocus(focused);
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// A control reached from the keyboard comes into view, with room for its focus ring: otherwise
// Tab walks through controls scrolled out of sight and the ring shows nowhere. One taller than
// the view shows its top.
void PaginationScrollView::followFocus(QWidget *focused)
{
    constexpr int room = 16;
    const QRect box(focused->mapTo(viewport(), QPoint(0, 0)), focused->size());
    const int top = m_coveredTop + room;
    const int bottom = viewport()->height() - room;
    int shift = 0;
    if (box.top() < top || box.height() > bottom - top)
        shift = box.top() - top;
    else if (box.bottom() > bottom)
        shift = box.bottom() - bottom;
    if (shift != 0)
        setScrollOffset(scrollOffset() + shift);
}

bool PaginationScrollView::handleMouse(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF global = mouse->globalPosition();
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_dragging = false;
        m_pressGlobal = global;
        m_lastY = global.y();
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF moved = global - m_pressGlobal;
        if (!m_dragging && moved.manhattanLength() < QApplication::startDragDistance())
            return false;
        // A drag that sets off sideways belongs to what lies under it (the carousel's swipe, a
        // row of cards): the list lets the rest of this press go by.
        if (!m_dragging && std::abs(moved.x()) > std::abs(moved.y())) {
            m_pressed = false;
            return false;
        }
        m_dragging = true;
        const qreal dy = global.y() - m_lastY;
        m_lastY = global.y();
        const qreal offset = scrollOffset();
        if (m_pull > 0 || (offset <= 0 && dy > 0)) {
            // Past the top: the pull of the refresh indicator, against some resistance.
            m_pull = std::max<qreal>(0, m_pull + dy * kPullResistance);
            emit pullChanged(m_pull);
            if (m_pull == 0 && dy < 0)
                setScrollOffset(offset - dy);
        } else {
            setScrollOffset(offset - dy);
        }
        // A drag is a scroll update even where nothing can move.
        emit scrollNotification();
        return true;
    }
    // Release.
    if (mouse->button() != Qt::LeftButton)
        return false;
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    if (!wasDragging)
        return false;
    const qreal pull = m_pull;
    m_pull = 0;
    emit dragEnded(pull);
    emit scrollNotification();
    return true;
}

// ---- PaginationWidget ----

PaginationWidget::PaginationWidget(Config config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_stack(new QStackedLayout(this))
    , m_scroll(new PaginationScrollView)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_scroll);
    for (ZuvoSliver *s : std::as_const(m_config.slivers))
        s->setParent(this);
    m_indicator = new PullToRefreshIndicator(this);
    connect(m_scroll, &PaginationScrollView::scrollNotification, this,
        &PaginationWidget::onScrollNotification);
    connect(m_scroll, &PaginationScrollView::pullChanged, this, &PaginationWidget::onPullChanged);
    connect(m_scroll, &PaginationScrollView::dragEnded, this, &PaginationWidget::onDragEnded);
    rebuild();
}

PaginationWidget::~PaginationWidget() = default;

qreal PaginationWidget::refreshTriggerDistance() const
{
    return std::max<qreal>(kIndicatorSize, m_scroll->viewport()->height() * 0.25);
}

void PaginationWidget::setInput(PaginationViewInput input)
{
    // A new page moves the end: the next crossing may ask again.
    if (input.itemCount != m_input.itemCount)
        m_loadMoreArmed = true;
    m_input = std::move(input);
    rebuild();
}

bool PaginationWidget::isShowingLoadingMore() const
{
    return m_loadingMoreSliver && m_scroll->slivers().contains(m_loadingMoreSliver);
}

bool PaginationWidget::isShowingInlineRetry() const
{
    return m_retrySliver && m_scroll->slivers().contains(m_retrySliver);
}

void PaginationWidget::clearStateView()
{
    if (m_stateView) {
        m_stack->removeWidget(m_stateView);
        m_stateView->deleteLater();
        m_stateView = nullptr;
    }
}

void PaginationWidget::rebuild()
{
    Shown next = Shown::content;
    if (m_input.showInitialLoading())
        next = Shown::initialLoading;
    else if (m_input.showInitialError())
        next = Shown::initialError;
    else if (m_input.showInitialEmpty())
        next = Shown::initialEmpty;

    if (next != Shown::content) {
        const bool same = next == m_shown && m_stateView;
        if (!same || next == Shown::initialError) {
            clearStateView();
            QWidget *view = nullptr;
            if (next == Shown::initialLoading) {
                view = m_config.loadingView ? m_config.loadingView() : nullptr;
                if (!view)
                    view = paginationCentred(new ZuvoProgressSpinner);
            } else if (next == Shown::initialError) {
                view = m_config.errorView ? m_config.errorView() : nullptr;
                if (!view) {
                    auto *column = new QWidget;
                    auto *layout = new QVBoxLayout(column);
                    layout->setSpacing(16);
                    layout->addStretch();
                    // The English text in both interface languages.
                    layout->addWidget(
                        plainText(m_input.error ? m_input.error->error
                                                : QStringLiteral("Something went wrong")));
                    layout->addWidget(retryButton(m_input.onRetry, true), 0, Qt::AlignCenter);
                    layout->addStretch();
                    view = column;
                }
            } else {
                view = m_config.emptyView ? m_config.emptyView() : nullptr;
                if (!view)
                    view = plainText(QStringLiteral("No results found"));
            }
            m_stateView = view;
            m_stack->addWidget(view);
        }
        m_stack->setCurrentWidget(m_stateView);
        m_shown = next;
        m_indicator->hide();
        return;
    }

    clearStateView();
    m_shown = Shown::content;
    m_stack->setCurrentWidget(m_scroll);
    QList<ZuvoSliver *> slivers = m_config.slivers;
    if (m_input.loadingMore) {
        if (!m_loadingMoreSliver) {
            QWidget *view = m_config.loadingMoreView ? m_config.loadingMoreView() : nullptr;
            m_loadingMoreSliver
                = new WidgetSliver(view ? view : paginationCentred(new ZuvoProgressSpinner, 16), this);
        }
        slivers << m_loadingMoreSliver;
    }
    ZuvoSliver *oldRetry = std::exchange(m_retrySliver, nullptr);
    if (m_input.hasError && m_input.itemCount > 0) {
        m_retrySliver
            = new WidgetSliver(paginationCentred(retryButton(m_input.onRetry, false), 16), this);
        slivers << m_retrySliver;
    }
    m_scroll->setSlivers(slivers);
    delete oldRetry;
    if (!m_pullRefreshing && !m_input.refreshing)
        m_indicator->hide();
}

// Asks for the next page once per crossing into the last stretch of the list, never while a
// load runs and never on its own after a failed page (the inline retry is for that).
void PaginationWidget::onScrollNotification()
{
    const qreal max = m_scroll->maxScrollExtent();
    const bool inZone = max <= 0 || m_scroll->scrollOffset() >= max - loadMoreExtent;
    if (!inZone) {
        m_loadMoreArmed = true;
        return;
    }
    const bool allowed = m_input.hasNextPage && !m_input.loading && !m_input.loadingMore
        && !m_input.refreshing && !m_input.hasError;
    if (!allowed || !m_loadMoreArmed)
        return;
    m_loadMoreArmed = false;
    if (m_input.onLoadMore)
        m_input.onLoadMore();
}

void PaginationWidget::onPullChanged(qreal distance)
{
    if (m_pullRefreshing)
        return;
    m_indicator->showPull(distance, refreshTriggerDistance());
}

void PaginationWidget::pullToRefresh()
{
    if (!m_pullRefreshing && m_input.onRefresh)
        detach(runRefresh(), "PaginationWidget::refresh");
}

QWidget *newProgressSpinner(QWidget *parent, qreal stroke)
{
    ZuvoProgressSpinnerConfig config;
    config.stroke = stroke;
    return new ZuvoProgressSpinner(config, parent);
}

QWidget *centredInArea(QWidget *widget, QWidget *parent)
{
    auto *area = new QWidget(parent);
    auto *layout = new QVBoxLayout(area);
    layout->addWidget(widget, 0, Qt::AlignCenter);
    return area;
}

void PaginationWidget::onDragEnded(qreal pullDistance)
{
    if (m_pullRefreshing)
        return;
    if (pullDistance >= refreshTriggerDistance() && m_input.onRefresh) {
        detach(runRefresh(), "PaginationWidget::refresh");
        return;
    }
    m_indicator->hide();
}

QCoro::Task<void> PaginationWidget::runRefresh()
{
    QPointer self(this);
    m_pullRefreshing = true;
    m_indicator->showRefreshing(refreshTriggerDistance());
    std::function<QCoro::Task<void>()> refresh = m_input.onRefresh;
    try {
        co_await refresh();
    } catch (const std::exception &error) {
        qDebug().noquote() << "Refresh failed:" << error.what();
    }
    if (!self)
        co_return;
    m_pullRefreshing = false;
    m_indicator->hide();
}

} // namespace zuvo
