#pragma once
// The live time left until an anime's next episode, days-hours:minutes:seconds, whose digits
// roll upward when they change. The value it receives fixes the moment the episode airs; it shows
// that moment minus now, ticking only while it is on screen, and never asks the service again.
#include "core/model/anime_model.h"

#include <QStaticText>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

namespace zuvo {

class IClock;
class CountdownDriver;

// total_seconds when positive, else days, hours and minutes added up (absent parts count 0).
qint64 countdownTotalSeconds(const CountdownModel &countdown);
// "01d-01:01:01", or "00:59:59" without a day part; every number padded to two digits.
QString countdownDisplayText(qint64 seconds);

// The clock every countdown reads and ticks on (tests move one by hand); none: the system clock.
// Banners made afterwards use it.
void setCountdownClock(std::shared_ptr<IClock> clock);

class AnimeEpisodeCountdownBanner : public QWidget
{
    Q_OBJECT
public:
    // `animeId` names the title: banners of one title given the same total (one answer drawn
    // again, a card built anew as it scrolls back into view) count to the same moment.
    AnimeEpisodeCountdownBanner(CountdownModel countdown, bool onDarkSurface, bool compact,
        QWidget *parent = nullptr, QString animeId = {});
    ~AnimeEpisodeCountdownBanner() override;

    // A new countdown from the parent: a different total replaces the running count; the timer
    // is neither started nor stopped by this.
    void setCountdown(CountdownModel countdown);

    qint64 remainingSeconds() const { return m_remainingSeconds; }
    bool isTicking() const;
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
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The beat asks when the shown second changes, and runs ticks and roll frames.
    friend class CountdownDriver;

    struct Cell
    {
        int displayed = 0;
        int incoming = -1;
        // When the roll began, on the clock's monotonic milliseconds.
        qint64 rollStart = 0;
        // How far the roll has moved the digits, in device pixels, as last drawn.
        int drawnShift = 0;
    };
    // What painting needs, made again only when the text's shape, the size or the look changes.
    struct Layout
    {
        bool valid = false;
        QString shape;
        QSize size;
        Metrics metrics {};
        QFont font;
        std::vector<QRectF> boxes; // each character's place
        std::vector<QRectF> cells; // each digit's place
        std::array<QStaticText, 10> digits;
        // The day letter, the hyphen and the colon, in that order.
        std::array<QStaticText, 3> marks;
    };

    const IClock &clock() const;
    void anchor();
    // The whole seconds left now, rounded up.
    qint64 secondsLeft() const;
    void syncTimer();
    // Milliseconds until the shown second changes, within a second.
    qint64 msUntilChange() const;
    void tick();
    // Takes the time left now; false when it is unchanged.
    bool catchUp();
    void syncCells();
    void rollFrame();
    void finishRolls();
    QFont digitFont(const Metrics &m) const;
    const Layout &layout() const;

    CountdownModel m_countdown;
    bool m_onDarkSurface;
    bool m_compact;
    QString m_animeId;
    // The beat the banner ticks on, and the clock it reads.
    std::shared_ptr<CountdownDriver> m_driver;
    // When the episode airs, in milliseconds since the epoch on the driver's clock.
    qint64 m_deadlineMs = 0;
    qint64 m_remainingSeconds = 0;
    QString m_cellsText; // the text the cells were laid out for
    QString m_cellsShape; // that text with every digit as 0
    qreal m_paintedRatio = 1; // the device-pixel ratio last painted at
    std::vector<Cell> m_cells;
    mutable Layout m_paintLayout;
};

} // namespace zuvo
