#pragma once
// What the detail page shows while it loads: pulsing shapes where the loaded layout puts its
// parts.
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace zuvo {

// A band of light sweeping across a flat base colour.
class MovingHighlightShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit MovingHighlightShimmer(qreal radius = 0, QWidget *parent = nullptr);
    ~MovingHighlightShimmer() override;
    qreal radius() const { return m_radius; }
    bool isAnimating() const;
    // The theme's base colour and the highlight, the base blended 55 % towards the sheet colour.
    static QColor baseColor(bool dark);
    static QColor highlightColor(bool dark);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_radius;
    qreal m_phase = 0;
    QPointer<QVariantAnimation> m_animation;
};

class AnimeDetailHeroBackdropShimmer : public MovingHighlightShimmer
{
    Q_OBJECT
public:
    explicit AnimeDetailHeroBackdropShimmer(QWidget *parent = nullptr);
};

class AnimeDetailHeroPosterShimmer : public MovingHighlightShimmer
{
    Q_OBJECT
public:
    explicit AnimeDetailHeroPosterShimmer(qreal radius, QWidget *parent = nullptr);
};

// The detail page's placeholder: a column that does not scroll, with only the back arrow.
class AnimeDetailLoadingShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit AnimeDetailLoadingShimmer(QWidget *parent = nullptr);
    QWidget *hero() const { return m_hero; }
    QWidget *poster() const { return m_poster; }
    QWidget *actionRow() const { return m_actions; }
    QWidget *backButton() const { return m_back; }
    // A still copy cut to the window: it never asks the window for more room.
    QSize minimumSizeHint() const override { return {}; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Sizes follow the window the placeholder sits in, known only once it is shown.
    void placeHero();
    QWidget *m_hero;
    QWidget *m_poster;
    QWidget *m_heroLines;
    QList<QWidget *> m_heroLineBoxes;
    QWidget *m_synopsisTail;
    QWidget *m_actions;
    QWidget *m_back;
};

} // namespace zuvo
