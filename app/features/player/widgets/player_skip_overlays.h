#pragma once
// The skip button over the top right of the video and the overlay shown when an episode ends.
#include "features/player/bloc/player_skip_offer.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoContainedButton;

// The text of a skip offer: "Skip" and the trimmed title, else the window type's own text.
QString skipLabelForWindow(bool persian, const EpisodeSkipWindow &window);
QString skipLabelForWindow(const QWidget *context, const EpisodeSkipWindow &window);
QString labelForPlayerSkipCta(bool persian, const PlayerSkipCta &cta);
QString labelForPlayerSkipCta(const QWidget *context, const PlayerSkipCta &cta);

// A rounded translucent dark label with a thin light border; a press anywhere on it presses it.
class PlayerSkipSegmentButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kTop = 48;
    static constexpr int kRight = 16;
    PlayerSkipSegmentButton(PlayerSkipCta cta, std::function<void()> onPressed, QWidget *parent);
    const PlayerSkipCta cta;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_onPressed;
};

// Covers the whole player at 82 % black: a close button and the next-episode and watch-again
// buttons.
class EpisodeEndedOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 360;
    EpisodeEndedOverlay(bool hasNextEpisode, std::function<void()> onClose,
        std::function<void()> onNextEpisode, std::function<void()> onWatchAgain, QWidget *parent);
    QAbstractButton *closeButton() const { return m_close; }
    ZuvoContainedButton *nextEpisodeButton() const { return m_next; }
    ZuvoContainedButton *watchAgainButton() const { return m_again; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QAbstractButton *m_close = nullptr;
    ZuvoContainedButton *m_next = nullptr;
    ZuvoContainedButton *m_again = nullptr;
};

} // namespace zuvo
