#pragma once
// Counts the seconds of one episode actually watched and hands them to the sender in chunks of
// at most a minute. What it has not handed over yet is kept on disk as it grows, so that a killed
// run loses at most kKeepStepSeconds of it: the next start sends it.
#include "core/utils/async_primitives.h"
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zuvo {

class WatchProgressSync;

class EpisodeWatchProgressTracker : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kChunkSeconds = 60;
    // The unsent seconds or the position must move this far before they are kept again.
    static constexpr qint64 kKeepStepSeconds = 10;

    // Starts counting at once: a tick every second while playing and not buffering.
    EpisodeWatchProgressTracker(QString episodeId, std::shared_ptr<WatchProgressSync> sync,
        std::shared_ptr<IClock> clock, QObject *parent = nullptr);
    // Leaves the kept seconds on disk unless the tracker was disposed: they were never sent.
    ~EpisodeWatchProgressTracker() override;

    const QString episodeId;
    // Written by the player.
    std::chrono::milliseconds position { 0 };

    void updatePlaybackState(bool buffering, bool playing);
    // Sends what was counted, a partial chunk included; a position-only report when nothing was.
    // Nothing at all before the episode has played.
    QCoro::Task<void> flush();
    // No more counting; the final flush still sends. `onItsWay` is set once the last report has
    // gone out on its connection (or there is none to send), before the service answers it.
    QCoro::Task<void> close(std::shared_ptr<AsyncEvent> onItsWay = nullptr);
    // Ends it at once; what it kept on disk goes too.
    void dispose();

    qint64 pendingSeconds() const { return m_pendingSeconds; }
    bool isClosed() const { return m_closed; }
    bool isDisposed() const { return m_disposed; }

private:
    void onTick();
    QCoro::Task<void> ensureDrain();
    QCoro::Task<bool> runDrain();
    QCoro::Task<bool> sendChunk(qint64 seconds);
    // A report carrying `seconds` went out: once closed, one that carries all that is left is the
    // last.
    void onReportOnItsWay(qint64 seconds);
    qint64 positionSeconds() const;
    void keepUnsent();
    // After a report went out: the rest is kept, or nothing when it carried everything.
    void keepAfterSend();

    std::shared_ptr<WatchProgressSync> m_sync;
    std::unique_ptr<ITimer> m_tickTimer;
    qint64 m_pendingSeconds = 0;
    bool m_playing = false;
    bool m_buffering = true;
    // Playing was reported at least once.
    bool m_started = false;
    bool m_closed = false;
    bool m_disposed = false;
    bool m_flushRequested = false;
    std::optional<SharedTask<bool>> m_drain;
    // The seconds of the report that went out and is waiting for its answer.
    std::optional<qint64> m_reportOnItsWay;
    std::shared_ptr<AsyncEvent> m_closeOnItsWay;
    quint64 m_drainGeneration = 0;
    const quint32 m_unsentSlot;
    // What is on disk for this tracker (nothing counted at the start position when nothing is).
    qint64 m_keptSeconds = 0;
    qint64 m_keptPosition = 0;
    qint64 m_sentPosition = 0;
};

} // namespace zuvo
