#include "core/widgets/zuvo_shimmer.h"

#include "core/extension/extensions.h"
#include "style/control_styles.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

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
        if (opacity == Opacity::layer) {
            m_effect = new QGraphicsOpacityEffect(this);
            m_child->setGraphicsEffect(m_effect);
        }
        setSizePolicy(m_child->sizePolicy());
    }
    setPulse(opacityFor(0));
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
    return m_animation != nullptr;
}

void ZuvoShimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_animation || !m_child)
        return;
    // Up in one half period, down in the next, linearly, for as long as it is shown.
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(int(2 * shimmerStyle().halfPeriod.count()));
    animation->setKeyValueAt(0, 0.0);
    animation->setKeyValueAt(0.5, 1.0);
    animation->setKeyValueAt(1, 0.0);
    animation->setLoopCount(-1);
    // Slow and faint: a twentieth of a second per step changes no pixel a viewer can tell apart,
    // and each step repaints every box in view and what lies over them.
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this, animation, lastStep = -1](const QVariant &v) mutable {
            const int step = animation->currentTime() / 50;
            if (step == lastStep)
                return;
            lastStep = step;
            setPulse(opacityFor(v.toDouble()));
        });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZuvoShimmer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_animation)
        m_animation->stop();
}

ZuvoShimmerBox::ZuvoShimmerBox(
    std::optional<qreal> width, qreal height, std::optional<qreal> borderRadius, QWidget *parent)
    : ZuvoShimmer(new ShimmerBlock(width, height, borderRadius), Opacity::childPaints, parent)
{ }

} // namespace zuvo
