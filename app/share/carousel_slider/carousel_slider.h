#pragma once
// The featured-anime carousel: one large slide at a time with page dots, an automatic step every
// 5.5 s while it is on screen and not covered, and a horizontal swipe to move by hand.
#include "core/model/anime_model.h"
#include "style/theme_controller.h"

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <map>

namespace zuvo {

class CarouselDots;

// The slide box for a window width: 0.92 W by 0.55 of that clamped to 240..400 on desktop and
// tablet, 0.90 W by 0.75 of that on mobile.
QSizeF carouselSlideSize(qreal windowWidth, FormFactoryType formFactor);

class ZuvoCarouselSlider : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds autoplayInterval { 5500 };
    static constexpr std::chrono::milliseconds switchDuration { 400 };
    static constexpr std::chrono::milliseconds dotsDuration { 300 };
    // A cross-fade of two still pictures looks the same at 25 frames a second as at 60.
    static constexpr std::chrono::milliseconds switchFrameInterval { 40 };
    // After a switch (or the first show), when the next slide is made ahead.
    static constexpr std::chrono::milliseconds prepareDelay { 1500 };

    explicit ZuvoCarouselSlider(QList<AnimeModel> items, QWidget *parent = nullptr);
    ~ZuvoCarouselSlider() override;

    // A rebuild by the owner with another list: the index is kept, clamped to the new list.
    void setItems(QList<AnimeModel> items);
    const QList<AnimeModel> &items() const { return m_items; }

    int index() const { return m_index; }
    int safeIndex() const;
    void next();
    void prev();

    bool isAutoplayRunning() const { return m_timer.isActive(); }
    int autoplayRemainingMs() const { return m_timer.remainingTime(); }
    bool tickersEnabled() const { return m_tickersEnabled; }
    QSizeF slideSize() const;
    QWidget *currentSlide() const { return m_slide; }
    CarouselDots *dots() const { return m_dots; }

    QSize sizeHint() const override;

signals:
    void indexChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // What a slide's widgets and picture were made for.
    struct SlideLook
    {
        bool operator==(const SlideLook &) const = default;
        QSize size;
        qreal ratio = 1;
        bool dark = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QString language;
    };
    // A slide built once and kept while hidden, with its picture as last caught.
    struct KeptSlide
    {
        QPointer<QWidget> slide;
        SlideLook look;
        QPixmap capture;
        // Caught with its picture fully in: a picture still loading or fading in is caught again.
        bool settled = false;
    };

    void startTimer();
    void tickersChanged(bool enabled);
    void setIndex(int index, bool animate);
    void showSlide(bool animate);
    void finishSwitch();
    void stepSwitch();
    void prepareNextSlide();
    SlideLook currentLook() const;
    QWidget *slideAt(int index);
    QPixmap captureOf(int index);
    void dropSlides();
    QRect slideRect() const;
    void placeChildren();

    QList<AnimeModel> m_items;
    int m_index = 0;
    QTimer m_timer;
    bool m_tickersEnabled = true;
    bool m_everShown = false;
    QPointer<QWidget> m_slide;
    std::map<int, KeptSlide> m_kept;
    QPointer<QWidget> m_crossFade;
    int m_arriving = -1;
    QTimer m_switchFrames;
    QTimer m_prepareNext;
    QElapsedTimer m_switchClock;
    CarouselDots *m_dots;
    // Horizontal drag.
    bool m_dragging = false;
    QPointF m_pressPos;
    // The pointer's positions in the last moments of the drag, by when the window system saw them.
    QList<std::pair<qint64, qreal>> m_samples;
    // Whether this drag's events carry the window system's time stamps (made ones carry none).
    bool m_stamped = false;
    QElapsedTimer m_clock;
    qint64 sampleTime(const QMouseEvent *event) const;
    void addSample(const QMouseEvent *event);
};

// The page dots: n dots laid out left to right, the active one stretched to three times its
// width; changes animate.
class CarouselDots : public QWidget
{
    Q_OBJECT
public:
    explicit CarouselDots(QWidget *parent = nullptr);
    void setCount(int count);
    void setActive(int active, bool animate);
    int count() const { return m_count; }
    int active() const { return m_active; }
    bool isAnimating() const;
    // The drawn width of dot i now.
    qreal dotWidth(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void stepFrame();

    int m_count = 0;
    int m_active = 0;
    int m_previous = 0;
    qreal m_progress = 1;
    QTimer m_frames;
    QElapsedTimer m_clock;
};

} // namespace zuvo
