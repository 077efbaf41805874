// Tab and Shift+Tab through a list whose parts out of view are not placed: the focus walks the
// controls in reading order, brings the next part that holds one into view before it would leave
// the list, and enters the list at its first (or last) control in view.
#include "core/widgets/pagination/pagination_widget.h"

#include "core/widgets/theme_follow.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <algorithm>

namespace zuvo {

namespace {

bool takesTab(const QWidget *w)
{
    return takesTabFocus(w) && w->isVisible();
}

Qt::FocusReason tabReason(bool next)
{
    return next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
}

} // namespace

// Line by line from the top, a line being the controls whose heights overlap, each line in the
// list's direction. The order in which the parts happened to be built says nothing of where
// they stand. `with` joins them where it stands: the focus a click gave to what Tab passes by.
QList<QWidget *> PaginationScrollView::tabStops(const QWidget *with) const
{
    struct Stop
    {
        QWidget *widget;
        QRect box;
    };
    QList<Stop> stops;
    for (QWidget *w : viewport()->findChildren<QWidget *>())
        if (w == with || takesTab(w))
            stops.append({ w, QRect(w->mapTo(viewport(), QPoint(0, 0)), w->size()) });
    std::stable_sort(stops.begin(), stops.end(),
        [](const Stop &a, const Stop &b) { return a.box.top() < b.box.top(); });
    const bool rtl = viewport()->isRightToLeft();
    QList<QWidget *> ordered;
    ordered.reserve(stops.size());
    for (qsizetype first = 0; first < stops.size();) {
        qsizetype end = first + 1;
        int bottom = stops[first].box.bottom();
        while (end < stops.size() && stops[end].box.top() <= bottom)
            bottom = std::max(bottom, stops[end++].box.bottom());
        std::stable_sort(
            stops.begin() + first, stops.begin() + end, [rtl](const Stop &a, const Stop &b) {
                return rtl ? a.box.right() > b.box.right() : a.box.left() < b.box.left();
            });
        for (qsizetype i = first; i < end; ++i)
            ordered << stops[i].widget;
        first = end;
    }
    return ordered;
}

// Scrolls the nearest part beyond the view that holds a control just into it, which places it.
bool PaginationScrollView::revealHiddenTabStop(bool next)
{
    const qreal w = viewport()->width();
    const qreal h = viewport()->height();
    const qreal offset = scrollOffset();
    qreal top = 0;
    std::optional<qreal> target;
    for (const ZuvoSliver *s : std::as_const(m_slivers)) {
        const qreal extent = s->extent(w);
        if (s->holdsHiddenTabStop()) {
            if (next && top - offset >= h) {
                target = top + 1 - h;
                break;
            }
            if (!next && top + extent - offset <= 0)
                target = top + extent - 1;
        }
        top += extent;
    }
    if (!target)
        return false;
    scrollAndPlace(*target);
    return true;
}

void PaginationScrollView::scrollAndPlace(qreal offset)
{
    setScrollOffset(offset);
    relayout();
    // The parts' own layouts place their controls before their places are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool PaginationScrollView::focusNextPrevChild(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !viewport()->isAncestorOf(focus))
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QScopedValueRollback moving(m_movingFocus, true);
    // Each round places one more part; a part placed stops holding hidden controls.
    for (qsizetype round = 0; round <= m_slivers.size(); ++round) {
        const QList<QWidget *> stops = tabStops(focus);
        const qsizetype at = stops.indexOf(focus);
        if (at < 0)
            return QAbstractScrollArea::focusNextPrevChild(next);
        const qsizetype to = at + (next ? 1 : -1);
        if (to >= 0 && to < stops.size()) {
            stops[to]->setFocus(tabReason(next));
            return true;
        }
        if (!revealHiddenTabStop(next))
            break;
    }
    return leaveByTab(focus, next);
}

// Past the list's last (or first) control the focus goes on along the window's chain to a
// control outside the list; with none there, it comes round to the list's other end.
bool PaginationScrollView::leaveByTab(QWidget *from, bool next)
{
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain();
         w && w != from; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() == window() && !viewport()->isAncestorOf(w) && takesTab(w)) {
            w->setFocus(tabReason(next));
            return true;
        }
    }
    scrollAndPlace(next ? 0 : maxScrollExtent());
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return false;
    (next ? stops.first() : stops.last())->setFocus(tabReason(next));
    return true;
}

// Tab from outside the list lands where the window's chain leads, which follows the order the
// parts were built in: it starts instead at the first control in view, Shift+Tab at the last.
bool PaginationScrollView::enterByTab(QWidget *focused, bool next)
{
    if (m_movingFocus || (m_lastFocus && viewport()->isAncestorOf(m_lastFocus)))
        return false;
    const QList<QWidget *> stops = tabStops();
    const int top = m_coveredTop;
    const int bottom = viewport()->height();
    QWidget *entry = nullptr;
    const auto inView = [&](QWidget *w) {
        const QRect box(w->mapTo(viewport(), QPoint(0, 0)), w->size());
        return box.bottom() >= top && box.top() < bottom;
    };
    if (next) {
        const auto found = std::find_if(stops.cbegin(), stops.cend(), inView);
        entry = found != stops.cend() ? *found : nullptr;
    } else {
        const auto found = std::find_if(stops.crbegin(), stops.crend(), inView);
        entry = found != stops.crend() ? *found : nullptr;
    }
    if (!entry || entry == focused)
        return false;
    const QScopedValueRollback moving(m_movingFocus, true);
    entry->setFocus(tabReason(next));
    return true;
}

} // namespace zuvo
