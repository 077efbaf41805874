#pragma once
// The live time left until an anime's next episode, days-hours:minutes:seconds, whose digits
// roll upward when they change. It counts on its own from the value it receives, only while it
// is on screen; it never asks the service again.
#include "core/model/anime_model.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class QVariantAnimation;

namespace zuvo {

// total_seconds when positive, else days, hours and minutes added up (absent parts count 0).
qint64 countdownTotalSeconds(const CountdownModel &countdown);
// "01d-01:01:01", or "00:59:59" without a day part; every number padded to two digits.
QString countdownDisplayText(qint64 seconds);

class AnimeEpisodeCountdownBanner : public QWidget
{
    Q_OBJECT
public:
    AnimeEpisodeCountdownBanner(
        CountdownModel countdown, bool onDarkSurface, bool compact, QWidget *parent = nullptr);
    ~AnimeEpisodeCountdownBanner() override;

    // A new countdown from the parent: a different total replaces the running count; the timer
    // is neither started nor stopped by this.
    void setCountdown(CountdownModel countdown);

    qint64 remainingSeconds() const { return m_remainingSeconds; }
    bool isTicking() const { return m_timer.isActive(); }
    // What the banner shows now ("" when it draws nothing).
    QString displayText() const;
    // Digit cells rolling now.
    int rollingDigits() const;

    struct Metrics
    {
        int fontSize;
        int weight;
        qreal letterSpacing;
        qreal cellWidth;
        qreal cellHeight;
        qreal separatorSpace;
    };
    Metrics metrics() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Cell
    {
        int displayed = 0;
        int incoming = -1;
        qreal progress = 0; // eased 0..1 while rolling
        QPointer<QVariantAnimation> roll;
    };

    void syncTimer();
    void tick();
    void syncCells();
    QFont digitFont() const;

    CountdownModel m_countdown;
    bool m_onDarkSurface;
    bool m_compact;
    qint64 m_remainingSeconds = 0;
    QTimer m_timer;
    QString m_layout; // the text the cells were laid out for
    std::vector<Cell> m_cells;
};

} // namespace zuvo
