#pragma once
// A person's drag through the shown window: the left button pressed at a point, the pointer moved
// in equal steps 20 ms apart (a scroller reads the pointer's speed from their times), then let go
// where it ended.
#include <QTest>
#include <QWindow>

namespace zuvo::test {

class WindowDrag
{
public:
    WindowDrag(QWindow *window, QPoint from)
        : m_window(window)
        , m_at(from)
    {
        QTest::mousePress(m_window, Qt::LeftButton, {}, m_at);
    }

    void moveBy(QPoint step, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            m_at += step;
            QTest::mouseMove(m_window, m_at, 20);
        }
    }

    void release() { QTest::mouseRelease(m_window, Qt::LeftButton, {}, m_at, 20); }

private:
    QWindow *m_window;
    QPoint m_at;
};

} // namespace zuvo::test
