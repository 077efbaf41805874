#pragma once
// The player's chrome: the title bar across the top and the control deck across the bottom. Each
// bar fades with `controlsVisible`; its area keeps reporting the pointer while hidden (so moving
// onto it reveals it) but a hidden bar swallows clicks. Controls take no keyboard focus, so Space
// and the arrows stay with the player's key handler.
#include "features/player/bloc/desktop_video_player_state.h"

#include <QAbstractButton>
#include <QSlider>
#include <QWidget>
#include <chrono>
#include <functional>

class QLabel;
class QVariantAnimation;

namespace zuvo {

// A slider that goes where it is pressed: the press jumps to the point, a drag follows the pointer
// and the release ends it (a plain QSlider only steps a page towards a click). Right to left it
// runs from the right.
class ChromeSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ChromeSlider(QWidget *parent = nullptr);
    // The value whose handle is centred under `point`, in the slider's coordinates.
    int valueAt(QPoint point) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
};

// A flat white button of the chrome: an SVG asset, a painted glyph or a text.
class ChromeButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Glyph { none, enterFullscreen, leaveFullscreen, speakerOn, speakerOff };
    explicit ChromeButton(QWidget *parent = nullptr);
    void setAsset(const QString &asset, QColor tint = Qt::white);
    void setGlyph(Glyph glyph);
    QString asset() const { return m_asset; }
    Glyph glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_asset;
    QColor m_tint = Qt::white;
    Glyph m_glyph = Glyph::none;
};

class DesktopPlayerChrome : public QWidget
{
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;
    static constexpr int kTitleBarHeight = 44;
    static constexpr int kFadeMs = 200;

    struct Fields
    {
        // The values the chrome shows, read from `source` on each of its changes.
        DesktopVideoPlayerState *source = nullptr;
        QString title;
        bool hasNextEpisode = false;
        bool canOpenSettings = false;
        std::function<QString(ms)> formatTime;
        std::function<void()> onBack, onToggleEnhance, onOpenSettings, onPlayPause, onSeekBack,
            onSeekForward;
        std::function<void(double)> onScrub, onScrubEnd, onVolumeChanged;
        std::function<void()> onOpenSpeedMenu, onToggleFit, onToggleFullscreen, onNextEpisode,
            onPointerEnter, onPointerHover, onPointerExit;
    };

    explicit DesktopPlayerChrome(Fields fields, QWidget *parent = nullptr);

    QWidget *titleBar() const { return m_titleBar; }
    QWidget *deck() const { return m_deck; }
    ChromeButton *settingsButton() const { return m_settings; }
    ChromeButton *nextEpisodeButton() const { return m_next; }
    ChromeButton *playPauseButton() const { return m_playPause; }
    ChromeButton *speedButton() const { return m_speed; }
    ChromeSlider *seekBar() const { return m_seekBar; }
    ChromeSlider *volumeSlider() const { return m_volumeSlider; }
    QLabel *positionText() const { return m_positionText; }
    QLabel *volumeText() const { return m_volumeText; }
    // The bars answer clicks only while shown.
    bool barsClickable() const { return m_clickable; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildTitleBar();
    void buildDeck();
    void syncVisibility();
    void syncTimes();
    void syncDeck();
    void retranslate();
    void layoutBars();
    ChromeButton *button(QWidget *parent, const char *name, std::function<void()> action);

    Fields m_fields;
    QWidget *m_titleBar = nullptr;
    QWidget *m_deck = nullptr;
    QLabel *m_title = nullptr;
    ChromeButton *m_enhance = nullptr;
    ChromeButton *m_settings = nullptr;
    ChromeButton *m_playPause = nullptr;
    ChromeButton *m_next = nullptr;
    ChromeButton *m_speaker = nullptr;
    ChromeButton *m_speed = nullptr;
    ChromeButton *m_fit = nullptr;
    ChromeButton *m_fullscreen = nullptr;
    ChromeSlider *m_seekBar = nullptr;
    ChromeSlider *m_volumeSlider = nullptr;
    QLabel *m_positionText = nullptr;
    QLabel *m_durationText = nullptr;
    QLabel *m_volumeText = nullptr;
    QVariantAnimation *m_fade = nullptr;
    qreal m_opacity = 1.0;
    bool m_clickable = true;
    bool m_settingSlider = false;
};

} // namespace zuvo
