#pragma once
// The scrolling list of a paged result: first-load spinner, first-load error, empty result, the
// content, a bottom spinner while the next page loads, an inline retry after a failed next page,
// load-more near the end (from scrolling only) and pull-to-refresh by dragging with the mouse.
#include "core/network/zuvo_exception.h"
#include "core/widgets/pagination/zuvo_sliver.h"

#include <QAbstractScrollArea>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;

namespace zuvo {

template <typename T> struct PaginationStateInput
{
    QList<T> items;
    bool loading = false;
    bool loadingMore = false;
    bool refreshing = false;
    bool hasNextPage = false;
    bool hasError = false;
    std::optional<ZuvoException> error;
    std::function<void()> onLoadMore;
    std::function<void()> onRetry;
    std::function<QCoro::Task<void>()> onRefresh;

    bool isEmpty() const { return items.isEmpty() && !loading; }
    bool showInitialLoading() const { return loading && items.isEmpty(); }
    bool showInitialError() const { return hasError && items.isEmpty() && !loading; }
    bool showInitialEmpty() const { return isEmpty() && !hasError && !loading; }
};

// What the widget needs of an input, whatever its item type.
struct PaginationViewInput
{
    qsizetype itemCount = 0;
    bool loading = false;
    bool loadingMore = false;
    bool refreshing = false;
    bool hasNextPage = false;
    bool hasError = false;
    std::optional<ZuvoException> error;
    std::function<void()> onLoadMore;
    std::function<void()> onRetry;
    std::function<QCoro::Task<void>()> onRefresh;

    bool showInitialLoading() const { return loading && itemCount == 0; }
    bool showInitialError() const { return hasError && itemCount == 0 && !loading; }
    bool showInitialEmpty() const { return itemCount == 0 && !loading && !hasError; }

    template <typename T> static PaginationViewInput from(const PaginationStateInput<T> &in)
    {
        return PaginationViewInput { in.items.size(), in.loading, in.loadingMore, in.refreshing,
            in.hasNextPage, in.hasError, in.error, in.onLoadMore, in.onRetry, in.onRefresh };
    }
};

class PaginationScrollView;
class PullToRefreshIndicator;

// A page-level ZuvoProgressSpinner drawn with the given stroke.
QWidget *newProgressSpinner(QWidget *parent = nullptr, qreal stroke = 4);
// The widget centred in a transparent area that fills what it is given.
QWidget *centredInArea(QWidget *widget, QWidget *parent = nullptr);

class PaginationWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Shown { initialLoading, initialError, initialEmpty, content };
    // Within this distance of the end, scrolling asks for the next page.
    static constexpr qreal loadMoreExtent = 200;

    struct Config
    {
        // Owned by the widget from here on.
        QList<ZuvoSliver *> slivers;
        std::function<QWidget *()> errorView;
        std::function<QWidget *()> loadingView;
        std::function<QWidget *()> loadingMoreView;
        // The empty result; "No results found" when not given.
        std::function<QWidget *()> emptyView;
    };

    explicit PaginationWidget(Config config, QWidget *parent = nullptr);
    ~PaginationWidget() override;

    void setInput(PaginationViewInput input);
    template <typename T> void setInput(const PaginationStateInput<T> &input)
    {
        setInput(PaginationViewInput::from(input));
    }
    const PaginationViewInput &input() const { return m_input; }

    Shown shown() const { return m_shown; }
    QWidget *stateView() const { return m_stateView; }
    PaginationScrollView *scrollView() const { return m_scroll; }
    bool isShowingLoadingMore() const;
    bool isShowingInlineRetry() const;
    bool isPullRefreshing() const { return m_pullRefreshing; }

    // The pull distance at which releasing the drag refreshes.
    qreal refreshTriggerDistance() const;
    // What releasing a long enough pull does (keyboard and tests reach it without a drag).
    void pullToRefresh();

private:
    friend class PaginationScrollView;
    void rebuild();
    void onScrollNotification();
    void onDragEnded(qreal pullDistance);
    void onPullChanged(qreal pullDistance);
    QCoro::Task<void> runRefresh();
    void clearStateView();

    Config m_config;
    PaginationViewInput m_input;
    QStackedLayout *m_stack;
    QPointer<QWidget> m_stateView;
    PaginationScrollView *m_scroll;
    ZuvoSliver *m_loadingMoreSliver = nullptr;
    ZuvoSliver *m_retrySliver = nullptr;
    PullToRefreshIndicator *m_indicator;
    Shown m_shown = Shown::content;
    bool m_loadMoreArmed = true;
    bool m_pullRefreshing = false;
};

// The scroll view of the content: places the slivers' visible parts, scrolls with the wheel and
// by dragging with the mouse anywhere on its content, and takes Tab from control to control in
// reading order, parts out of view included. It paints the page background under its
// content, so it belongs on the page background.
class PaginationScrollView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PaginationScrollView(QWidget *parent = nullptr);
    ~PaginationScrollView() override;

    void setSlivers(QList<ZuvoSliver *> slivers);
    const QList<ZuvoSliver *> &slivers() const { return m_slivers; }
    qreal contentExtent() const;
    // Largest scroll offset: content height minus viewport height (0 or less when it fits).
    qreal maxScrollExtent() const;
    qreal scrollOffset() const;
    void setScrollOffset(qreal offset);
    void relayout();
    qreal pullDistance() const { return m_pull; }
    bool isDragging() const { return m_dragging; }
    // The height of a bar laid over the top of the view: a control brought into view by the
    // focus stays below it.
    void setCoveredTop(int height) { m_coveredTop = height; }

signals:
    void scrollNotification();
    void pullChanged(qreal distance);
    void dragEnded(qreal pullDistance);

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    bool handleMouse(QEvent *event);
    void followFocus(QWidget *focused);
    // Keyboard traversal of the list's controls, in reading order (pagination_focus.cpp).
    QList<QWidget *> tabStops(const QWidget *with = nullptr) const;
    bool revealHiddenTabStop(bool next);
    // Scrolls to `offset` and places what comes into view at once.
    void scrollAndPlace(qreal offset);
    bool leaveByTab(QWidget *from, bool next);
    bool enterByTab(QWidget *focused, bool next);

    QList<ZuvoSliver *> m_slivers;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressGlobal;
    qreal m_lastY = 0;
    qreal m_pull = 0;
    bool m_layingOut = false;
    int m_coveredTop = 0;
    // The focus before the latest change, to tell Tab arriving from outside the list.
    QPointer<QWidget> m_lastFocus;
    QMetaObject::Connection m_focusWatch;
    bool m_movingFocus = false;
};

} // namespace zuvo
