// The player screen's input routing: the key map (letters by their place on the keyboard, so
// they act whatever the layout), the wheel anywhere over the player, and the press, long press
// and double click on the video. Its own file: the screen's building and layout do not need it.
#include "core/utils/detach.h"
#include "features/player/zuvo_player_entry.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace zuvo {

namespace {

// Native scan codes of J, K, L, F and M, so the keys act whatever the keyboard layout.
#ifdef _WIN32
constexpr quint32 kScanJ = 0x24, kScanK = 0x25, kScanL = 0x26, kScanF = 0x21, kScanM = 0x32;
#else
constexpr quint32 kScanJ = 44, kScanK = 45, kScanL = 46, kScanF = 41, kScanM = 58;
#endif

int logicalKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_J:
    case Qt::Key_K:
    case Qt::Key_L:
    case Qt::Key_F:
    case Qt::Key_M:
        return event->key();
    default:
        break;
    }
    switch (event->nativeScanCode()) {
    case kScanJ:
        return Qt::Key_J;
    case kScanK:
        return Qt::Key_K;
    case kScanL:
        return Qt::Key_L;
    case kScanF:
        return Qt::Key_F;
    case kScanM:
        return Qt::Key_M;
    default:
        return event->key();
    }
}

} // namespace

bool DesktopVideoPlayer::onKeyEventWithBoostRelease(QKeyEvent *event)
{
    DesktopVideoPlayerState *state = m_state.get();
    const bool release = event->type() == QEvent::KeyRelease;
    // X11 pairs each auto-repeat press with a release; only the real release counts.
    if (release && event->isAutoRepeat())
        return true;
    const bool repeat = !release && event->isAutoRepeat();
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int key = logicalKey(event);
    // An open panel owns the keys even when the focus is not in it: Escape closes it, the rest
    // never reach the video.
    if (!release) {
        if (PlayerModal *panel = openPanel()) {
            if (key == Qt::Key_Escape && !repeat)
                panel->dismiss();
            return true;
        }
    }
    if (release) {
        if (key == Qt::Key_Right && state->holdBoostActive() && !shift) {
            state->endHoldBoost();
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Escape:
        if (!repeat) {
            if (state->fullscreen())
                detach(state->toggleFullscreen(false), "toggle fullscreen");
            else
                detach(state->exitPlayer(), "exit player");
        }
        return true;
    case Qt::Key_Space:
    case Qt::Key_K:
        if (!repeat)
            state->togglePlayPause(false);
        return true;
    case Qt::Key_Left:
        if (!repeat)
            state->seekBySeconds(shift ? -15 : -10, false);
        return true;
    case Qt::Key_Right:
        if (!repeat)
            state->seekBySeconds(shift ? 15 : 10, false);
        else if (!shift)
            state->startHoldBoost();
        return true;
    case Qt::Key_J:
        if (!repeat)
            state->seekBySeconds(-15, false);
        return true;
    case Qt::Key_L:
        if (!repeat)
            state->seekBySeconds(15, false);
        return true;
    case Qt::Key_Up:
        state->nudgeVolume(1);
        return true;
    case Qt::Key_Down:
        state->nudgeVolume(-1);
        return true;
    case Qt::Key_F:
        if (!repeat)
            detach(state->toggleFullscreen(false), "toggle fullscreen");
        return true;
    case Qt::Key_M:
        if (!repeat)
            state->toggleMute();
        return true;
    default:
        return false;
    }
}

void DesktopVideoPlayer::keyPressEvent(QKeyEvent *event)
{
    if (!onKeyEventWithBoostRelease(event))
        QWidget::keyPressEvent(event);
}

void DesktopVideoPlayer::keyReleaseEvent(QKeyEvent *event)
{
    if (!onKeyEventWithBoostRelease(event))
        QWidget::keyReleaseEvent(event);
}

void DesktopVideoPlayer::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    // Wheel up (a positive delta in Qt) raises the volume.
    if (dy > 0)
        m_state->nudgeVolume(1);
    else if (dy < 0)
        m_state->nudgeVolume(-1);
    event->accept();
}

bool DesktopVideoPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Over an open panel or its veil the wheel is the panel's.
        const auto inPanel = [widget](QWidget *panel) {
            return panel && (panel == widget || panel->isAncestorOf(widget));
        };
        if (widget && widget != this && isAncestorOf(widget) && !inPanel(m_speedDialog)
            && !inPanel(m_settingsDialog)) {
            wheelEvent(static_cast<QWheelEvent *>(event));
            return true;
        }
        return false;
    }
    if (watched == m_page && event->type() == QEvent::Resize) {
        layoutStack();
        return false;
    }
    if (watched == m_videoView) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            setFocus();
            QPointer<DesktopVideoPlayer> self(this);
            m_longPress = m_state->clock().createTimer(false, [self] {
                if (self && self->m_state->isLive())
                    self->m_state->startHoldBoost();
            });
            m_longPress->start(std::chrono::milliseconds(500));
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_longPress.reset();
            m_state->endHoldBoost();
            return true;
        case QEvent::MouseButtonDblClick:
            m_longPress.reset();
            detach(m_state->toggleFullscreen(false), "toggle fullscreen");
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zuvo
