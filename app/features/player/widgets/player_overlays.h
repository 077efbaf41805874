#pragma once
// The layers drawn over the video: speed badge, seek hint, buffering card, playback-error overlay,
// source-error view and the in-window speed dialog; and the frame keeping the player at least
// 480 pixels wide.
#include "features/player/bloc/desktop_video_player_state.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>
#include <functional>

class QLabel;

namespace zuvo {

class ZuvoContainedButton;
class ZuvoException;

// A dark rounded card sized to its content.
class PlayerCard : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SpeedBadge : public PlayerCard
{
    Q_OBJECT
public:
    SpeedBadge(DesktopVideoPlayerState *state, QWidget *parent = nullptr);
    QString text() const;

private:
    void sync();
    DesktopVideoPlayerState *m_state;
    QLabel *m_label;
};

class SeekHint : public PlayerCard
{
    Q_OBJECT
public:
    SeekHint(DesktopVideoPlayerState *state, QWidget *parent = nullptr);
    QString deltaText() const;
    QString targetText() const;

private:
    void sync();
    DesktopVideoPlayerState *m_state;
    QWidget *m_icon;
    QLabel *m_delta;
    QLabel *m_target;
};

class BufferingCard : public PlayerCard
{
    Q_OBJECT
public:
    explicit BufferingCard(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_text;
};

class ErrorOverlay : public PlayerCard
{
    Q_OBJECT
public:
    ErrorOverlay(DesktopVideoPlayerState *state, QWidget *parent = nullptr);
    // Shown while there is a playback error and the engine does not play.
    bool wanted() const;
    QLabel *errorText() const { return m_error; }
    ZuvoContainedButton *tryAgainButton() const { return m_tryAgain; }
    ZuvoContainedButton *anotherServerButton() const { return m_anotherServer; }
    void sync();

private:
    DesktopVideoPlayerState *m_state;
    QLabel *m_title;
    QLabel *m_error;
    ZuvoContainedButton *m_tryAgain;
    ZuvoContainedButton *m_anotherServer;
};

class SourceErrorView : public QWidget
{
    Q_OBJECT
public:
    SourceErrorView(
        const ZuvoException &error, std::function<void()> onTryAgain, QWidget *parent = nullptr);
    QLabel *message() const { return m_message; }

private:
    QLabel *m_message;
};

// An in-window modal: a black barrier of the given opacity with a panel placed by `place`; a click
// on the barrier closes it. While open it holds the keyboard: Escape closes it and no other key
// reaches the player behind it, nor does the wheel.
class PlayerModal : public QWidget
{
    Q_OBJECT
public:
    PlayerModal(
        int barrierAlpha, std::function<QRect(QSize area, QSize panel)> place, QWidget *parent);
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    // Shows it on top and takes the keyboard focus.
    void present();
    void dismiss();
    bool isClosed() const { return m_closed; }

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_alpha;
    std::function<QRect(QSize, QSize)> m_place;
    QWidget *m_panel = nullptr;
    bool m_closed = false;
};

// Over a 45 % black barrier: the speed chips in a panel above the deck. Closes on a choice or a
// click on the barrier.
class SpeedDialog : public PlayerModal
{
    Q_OBJECT
public:
    SpeedDialog(DesktopVideoPlayerState *state, QWidget *parent);
    QList<QAbstractButton *> chips() const { return m_chips; }

private:
    void sync();
    DesktopVideoPlayerState *m_state;
    QList<QAbstractButton *> m_chips;
};

// Horizontal-only scrolling once the window is narrower than the player's floor.
class PlayerPlaybackFrame : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 480;
    PlayerPlaybackFrame(QWidget *page, QWidget *parent = nullptr);
    bool scrolls() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// A pill that can be checked: the speed and settings choices.
QAbstractButton *playerChip(const QString &label, bool selected, bool enabled, QWidget *parent);

} // namespace zuvo
