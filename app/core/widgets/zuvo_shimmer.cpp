/*
 * Pulses placeholder widgets from one shared timer. A shimmer with a child registers with the
 * clock when shown and leaves it when hidden or destroyed; at each step the clock updates its
 * value and runs the registered callbacks, which read the opacity back and pass it to setPulse().
 * From there it reaches the screen through a graphics effect on the child, or through a repaint of
 * a child that reads opacity() itself, as the grey block does.
 */
#include "core/widgets/zuvo_shimmer.h"

#include "core/extension/extensions.h"
#include "style/control_styles.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace zuvo {

namespace {

const ZuvoShimmerStyle &shimmerStyle()
{
    return ZuvoShimmerStyle::standard();
}

class ShimmerBlock : public QWidget
{
public:
    ShimmerBlock(std::optional<qreal> width, qreal height, std::optional<qreal> radius)
        : m_radius(radius.value_or(0))
    {
        setFixedHeight(qRound(height));
        if (width)
            setFixedWidth(qRound(*width));
        else
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The shimmer's layout makes it the block's direct parent; under any other parent the
        // block paints at full opacity.
        if (auto *shimmer = qobject_cast<ZuvoShimmer *>(parentWidget()))
            p.setOpacity(shimmer->opacity());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().border());
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    qreal m_radius;
};

} // namespace

ShimmerPulseClock &ShimmerPulseClock::shared()
{
    // Allocated once and not deleted, so a shimmer destroyed late in shutdown can still call
    // unwatch().
    static auto *clock = new ShimmerPulseClock;
    return *clock;
}

ShimmerPulseClock::ShimmerPulseClock()
{
    m_timer.setInterval(50);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const qint64 half = shimmerStyle().halfPeriod.count();
        // A triangle wave: with a half period of 1000 ms, say, 400 ms gives 0.4 going up and 1600
        // ms gives (2000 - 1600) / 1000 = 0.4 coming down.
        const qint64 at = m_started.elapsed() % (2 * half);
        m_value = at < half ? qreal(at) / half : qreal(2 * half - at) / half;
        // A step must not add or remove watchers, as that would change the hash during this loop.
        for (const auto &step : std::as_const(m_watchers))
            step();
    });
}

qreal ShimmerPulseClock::opacity() const
{
    return ZuvoShimmer::opacityFor(m_value);
}

void ShimmerPulseClock::watch(QObject *watcher, std::function<void()> step)
{
    m_watchers.insert(watcher, std::move(step));
    // Only the first watcher restarts the pulse from 0; later ones join it at its current point.
    if (!m_timer.isActive()) {
        m_started.start();
        m_value = 0;
        m_timer.start();
    }
}

void ShimmerPulseClock::unwatch(QObject *watcher)
{
    m_watchers.remove(watcher);
    if (m_watchers.isEmpty())
        m_timer.stop();
}

ZuvoShimmer::ZuvoShimmer(QWidget *child, QWidget *parent)
    : ZuvoShimmer(child, Opacity::layer, parent)
{ }

ZuvoShimmer::ZuvoShimmer(QWidget *child, Opacity opacity, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        layout->addWidget(m_child);
        m_layered = opacity == Opacity::layer;
        setSizePolicy(m_child->sizePolicy());
    }
    setPulse(opacityFor(0));
}

ZuvoShimmer::~ZuvoShimmer()
{
    // Keeps the clock from calling into a destroyed shimmer; if hiding has already removed it,
    // this finds nothing to remove.
    ShimmerPulseClock::shared().unwatch(this);
}

void ZuvoShimmer::setPulse(qreal opacity)
{
    m_opacity = opacity;
    if (m_effect)
        m_effect->setOpacity(opacity);
    else if (m_child)
        m_child->update();
}

qreal ZuvoShimmer::opacityFor(qreal value)
{
    return shimmerStyle().minOpacity + shimmerStyle().opacityRange * value;
}

qreal ZuvoShimmer::opacity() const
{
    return m_child ? m_opacity : 0;
}

bool ZuvoShimmer::isAnimating() const
{
    return m_pulsing;
}

void ZuvoShimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A repeated show must not install a second effect, and without a child there is nothing to
    // pulse.
    if (m_pulsing || !m_child)
        return;
    m_pulsing = true;
    // The layer exists only while the child pulses.
    if (m_layered) {
        m_effect = new QGraphicsOpacityEffect(this);
        m_child->setGraphicsEffect(m_effect);
    }
    ShimmerPulseClock &clock = ShimmerPulseClock::shared();
    clock.watch(this, [this, &clock] { setPulse(clock.opacity()); });
    // Taken at once, so a shimmer shown in mid-pulse matches the others without waiting for the
    // next step.
    setPulse(clock.opacity());
}

void ZuvoShimmer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pulsing = false;
    ShimmerPulseClock::shared().unwatch(this);
    if (m_effect && m_child) {
        // This deletes the effect, so the pointer is cleared straight after and setPulse() cannot
        // use it.
        m_child->setGraphicsEffect(nullptr);
        m_effect = nullptr;
    }
}

// The block is created without a parent, and the base constructor's layout adopts it. It paints at
// opacity() itself, hence childPaints.
ZuvoShimmerBox::ZuvoShimmerBox(
    std::optional<qreal> width, qreal height, std::optional<qreal> borderRadius, QWidget *parent)
    : ZuvoShimmer(new ShimmerBlock(width, height, borderRadius), Opacity::childPaints, parent)
{ }

} // namespace zuvo
