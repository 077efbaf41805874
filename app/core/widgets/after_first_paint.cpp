#include "core/widgets/after_first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace zuvo {

namespace {

// Watches the whole application: a root covered by opaque children gets no paint of its own.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *root, std::function<void()> work)
        : QObject(root)
        , m_root(root)
        , m_work(std::move(work))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && m_work) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isVisible() && (widget == m_root || m_root->isAncestorOf(widget))) {
                qApp->removeEventFilter(this);
                // After the frame is out, not inside its painting.
                QTimer::singleShot(0, this, [this, work = std::exchange(m_work, nullptr)] {
                    work();
                    deleteLater();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_root;
    std::function<void()> m_work;
};

} // namespace

void runAfterFirstPaint(QWidget *root, std::function<void()> work)
{
    new FirstPaintWatch(root, std::move(work));
}

} // namespace zuvo
