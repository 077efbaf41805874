#pragma once
// The playback engine on libmpv. Only asynchronous commands and property sets are issued from the
// UI thread, each awaited by its reply id; reads come from a cache of observed properties; the
// wakeup callback only posts to the event loop, where the events are drained.
#include "core/playback/playback_engine.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;

namespace zuvo {

class MpvReply;

class MpvEngine : public QObject, public IPlaybackEngine
{
    Q_OBJECT
public:
    MpvEngine();
    ~MpvEngine() override;

    QCoro::Task<void> open(MediaItem item) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    QCoro::Task<void> setRate(double rate) override;
    QCoro::Task<void> setPanscan(double panscan) override;
    QCoro::Task<void> setVolume(double volume) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;
    // For a caller that cannot wait (a view being hidden): nobody awaits the reply.
    void pauseUnawaited();

    bool isPlaying() const override;
    std::chrono::milliseconds position() const override;
    std::chrono::milliseconds duration() const override;

    double rate() const { return m_speed; }
    double volume() const { return m_volume; }
    bool isPaused() const { return m_paused; }
    bool isDisposed() const { return m_handle == nullptr; }
    mpv_handle *handle() const { return m_handle; }

    // The view's render context must go before the handle: it registers its release here.
    void setRenderContextRelease(std::function<void()> release);
    // A view's render context exists: the video output can start, and the open waiting for it
    // goes to libmpv at once.
    void setRenderContextReady(bool ready);
    // Hardware decoding only where frames stay on the GPU.
    void setHardwareDecoding(bool enabled);

    // Proves libmpv accepts this process; throws otherwise.
    static void checkLibrary();

private slots:
    void drainEvents();

private:
    std::shared_ptr<MpvReply> newReply(quint64 &id);
    // Hands the file to libmpv; `reply` finishes with libmpv's answer.
    void load(const MediaItem &item, std::shared_ptr<MpvReply> reply);
    QCoro::Task<void> setProperty(const char *name, QString value);
    void requireHandle() const;
    void handleEvent(const mpv_event &event);
    void publishPlaying();
    void publishBuffering();
    void releaseHandle();

    mpv_handle *m_handle = nullptr;
    std::function<void()> m_releaseRenderContext;
    QHash<quint64, std::shared_ptr<MpvReply>> m_replies;
    bool m_renderReady = false;
    // The open waiting for the view's render context: only the last one asked for.
    struct WaitingOpen
    {
        MediaItem item;
        std::shared_ptr<MpvReply> reply;
    };
    std::optional<WaitingOpen> m_waitingOpen;
    quint64 m_nextReply = 0;

    // Observed values.
    bool m_loaded = false;
    bool m_paused = false;
    bool m_eof = false;
    bool m_pausedForCache = false;
    bool m_awaitingRestart = false;
    double m_timePos = 0;
    double m_duration = 0;
    double m_speed = 1.0;
    double m_volume = 100;
    // The last warning and error lines since the open.
    QStringList m_errorLines;

    // What was last published, so the streams only carry changes.
    std::optional<bool> m_publishedPlaying;
    std::optional<bool> m_publishedBuffering;
};

} // namespace zuvo
