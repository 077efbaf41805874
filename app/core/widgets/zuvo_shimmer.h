#pragma once
// Loading placeholders: a wrapper that pulses its child's opacity, and a grey pulsing block.
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace zuvo {

// One clock for every loading pulse (boxes and picture placeholders): a page pulses in step, up
// in one half period and down in the next. The pulse is slow and faint, so it moves in steps of a
// twentieth of a second: finer steps change no pixel a viewer can tell apart, and each one
// repaints every placeholder in view.
class ShimmerPulseClock : public QObject
{
public:
    static ShimmerPulseClock &shared();
    // The pulse's opacity now.
    qreal opacity() const;
    // step runs at each step while watcher is watched; the clock runs while anyone watches.
    void watch(QObject *watcher, std::function<void()> step);
    void unwatch(QObject *watcher);

private:
    ShimmerPulseClock();

    QTimer m_timer;
    QElapsedTimer m_started;
    QHash<QObject *, std::function<void()>> m_watchers;
    qreal m_value = 0;
};

class ZuvoShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit ZuvoShimmer(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    // The child's opacity now.
    qreal opacity() const;
    bool isAnimating() const;
    // Opacity for an animation value 0..1.
    static qreal opacityFor(qreal value);

protected:
    // A child that paints itself at opacity() needs no offscreen layer of its own; a page of
    // placeholders would otherwise render one layer per box each frame.
    enum class Opacity { layer, childPaints };
    ZuvoShimmer(QWidget *child, Opacity opacity, QWidget *parent);
    ~ZuvoShimmer() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setPulse(qreal opacity);

    QWidget *m_child;
    bool m_layered = false;
    QGraphicsOpacityEffect *m_effect = nullptr;
    qreal m_opacity = 0;
    bool m_pulsing = false;
};

class ZuvoShimmerBox : public ZuvoShimmer
{
    Q_OBJECT
public:
    // No width: the width the parent gives.
    ZuvoShimmerBox(std::optional<qreal> width, qreal height, std::optional<qreal> borderRadius = {},
        QWidget *parent = nullptr);
};

} // namespace zuvo
