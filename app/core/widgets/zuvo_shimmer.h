#pragma once
// Loading placeholders: a wrapper that pulses its child's opacity, and a grey pulsing block.
#include <QPointer>
#include <QWidget>
#include <optional>

class QGraphicsOpacityEffect;
#include <QVariantAnimation>

namespace zuvo {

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
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setPulse(qreal opacity);

    QWidget *m_child;
    QGraphicsOpacityEffect *m_effect = nullptr;
    qreal m_opacity = 0;
    QPointer<QVariantAnimation> m_animation;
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
