#pragma once
// A user's pull-to-refresh: the mouse pressed near the top of the list, dragged down in steps as
// a hand moves, and released. The list resists the pull by half (and the first step only starts
// the drag), so the hand moves three times the distance that asks for a refresh.
#include "core/widgets/pagination/pagination_widget.h"

#include <QTest>

namespace zuvo::test {

inline void pullDownToRefresh(PaginationWidget *list)
{
    QWidget *viewport = list->scrollView()->viewport();
    const QPoint from(viewport->width() / 2, 20);
    const QPoint to = from + QPoint(0, int(list->refreshTriggerDistance() * 3));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(viewport, from + (to - from) * step / 8);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

} // namespace zuvo::test
