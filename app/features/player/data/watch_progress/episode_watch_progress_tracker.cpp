#include "features/player/data/watch_progress/episode_watch_progress_tracker.h"

#include "core/model/episode_watch_progress_model.h"
#include "core/utils/detach.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"

#include <QDebug>
#include <QPointer>

#include <cstdlib>

namespace zuvo {

EpisodeWatchProgressTracker::EpisodeWatchProgressTracker(QString episodeId,
    std::shared_ptr<WatchProgressSync> sync, std::shared_ptr<IClock> clock, QObject *parent)
    : QObject(parent)
    , episodeId(std::move(episodeId))
    , m_sync(std::move(sync))
    , m_unsentSlot(m_sync->claimUnsentSlot())
{
    m_tickTimer = clock->createTimer(true, [this] { onTick(); });
    m_tickTimer->start(std::chrono::seconds(1));
}

EpisodeWatchProgressTracker::~EpisodeWatchProgressTracker() = default;

void EpisodeWatchProgressTracker::updatePlaybackState(bool buffering, bool playing)
{
    m_buffering = buffering;
    m_playing = playing;
    m_started = m_started || playing;
}

void EpisodeWatchProgressTracker::onTick()
{
    // Before the episode plays its position is only where it would start: nothing to keep.
    if (m_closed || !m_started)
        return;
    if (m_playing && !m_buffering) {
        ++m_pendingSeconds;
        if (m_pendingSeconds >= kChunkSeconds)
            detach(ensureDrain(), "watch-progress drain");
    }
    // The position counts too: a seek while paused is what a final report would carry.
    if (std::abs(m_pendingSeconds - m_keptSeconds) >= kKeepStepSeconds
        || std::abs(positionSeconds() - m_keptPosition) >= kKeepStepSeconds)
        keepUnsent();
}

qint64 EpisodeWatchProgressTracker::positionSeconds() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(position).count();
}

void EpisodeWatchProgressTracker::keepUnsent()
{
    m_keptSeconds = m_pendingSeconds;
    m_keptPosition = positionSeconds();
    m_sync->keepUnsent(m_unsentSlot, episodeId, m_keptSeconds, m_keptPosition);
}

void EpisodeWatchProgressTracker::keepAfterSend()
{
    if (m_pendingSeconds > 0) {
        keepUnsent();
        return;
    }
    // Measured from what the report carried: a seek while it was on its way is kept next tick.
    m_keptSeconds = 0;
    m_keptPosition = m_sentPosition;
    m_sync->dropUnsent(m_unsentSlot);
}

QCoro::Task<void> EpisodeWatchProgressTracker::ensureDrain()
{
    QPointer<EpisodeWatchProgressTracker> self(this);
    if (m_drain && !m_drain->isFinished()) {
        const SharedTask<bool> running = *m_drain;
        co_await running.get();
        co_return;
    }
    const SharedTask<bool> drain(runDrain());
    const quint64 generation = ++m_drainGeneration;
    m_drain = drain;
    std::exception_ptr failure;
    try {
        co_await drain.get();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && m_drainGeneration == generation)
        m_drain.reset();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> EpisodeWatchProgressTracker::runDrain()
{
    QPointer<EpisodeWatchProgressTracker> self(this);
    bool sentAny = false;
    try {
        while (true) {
            const qint64 counted = m_pendingSeconds;
            if (counted <= 0 || !(m_flushRequested || counted >= kChunkSeconds))
                break;
            const qint64 chunk = std::min(counted, kChunkSeconds);
            const bool sent = co_await sendChunk(chunk);
            if (!self)
                co_return false;
            if (!sent) {
                // Signed out or not kept: the seconds stay counted.
                m_flushRequested = false;
                co_return false;
            }
            m_pendingSeconds = std::max<qint64>(m_pendingSeconds - chunk, 0);
            sentAny = true;
            keepAfterSend();
        }
        if (m_flushRequested && !sentAny) {
            // Where the viewer stopped, with nothing newly watched.
            const bool sent = co_await sendChunk(0);
            if (!self)
                co_return false;
            if (sent)
                keepAfterSend();
        }
    } catch (...) {
        if (self)
            m_flushRequested = false;
        throw;
    }
    m_flushRequested = false;
    co_return true;
}

QCoro::Task<bool> EpisodeWatchProgressTracker::sendChunk(qint64 seconds)
{
    std::shared_ptr<WatchProgressSync> sync = m_sync;
    EpisodeProgressRequest request;
    request.watchDeltaSeconds = seconds;
    request.positionSeconds = positionSeconds();
    m_sentPosition = request.positionSeconds;
    QPointer<EpisodeWatchProgressTracker> self(this);
    auto onItsWay = [self, seconds] {
        if (self)
            self->onReportOnItsWay(seconds);
    };
    bool sent = false;
    try {
        sent = co_await sync->sendOrEnqueue(request, episodeId, onItsWay);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Watch progress send failed:" << error.what();
    }
    if (self)
        m_reportOnItsWay.reset();
    co_return sent;
}

void EpisodeWatchProgressTracker::onReportOnItsWay(qint64 seconds)
{
    m_reportOnItsWay = seconds;
    // Counted seconds leave only once the answer came: until then they include this report's.
    if (m_closed && m_closeOnItsWay && seconds >= m_pendingSeconds)
        m_closeOnItsWay->set();
}

QCoro::Task<void> EpisodeWatchProgressTracker::flush()
{
    QPointer<EpisodeWatchProgressTracker> self(this);
    // An episode that never played was not watched: no report, not even of a position.
    if (!m_started)
        co_return;
    // Exactly what the report will carry: the run may end before it is delivered.
    if (!m_disposed && (m_pendingSeconds != m_keptSeconds || positionSeconds() != m_keptPosition))
        keepUnsent();
    m_flushRequested = true;
    co_await ensureDrain();
    if (!self)
        co_return;
    // A drain that was already running ignored this request, or the send failed: once more.
    if (m_flushRequested || m_pendingSeconds > 0) {
        m_flushRequested = true;
        co_await ensureDrain();
    }
}

QCoro::Task<void> EpisodeWatchProgressTracker::close(std::shared_ptr<AsyncEvent> onItsWay)
{
    QPointer<EpisodeWatchProgressTracker> self(this);
    m_closed = true;
    m_tickTimer->stop();
    m_closeOnItsWay = onItsWay;
    // A flush may already have sent all there is: that report is the last.
    if (m_reportOnItsWay)
        onReportOnItsWay(*m_reportOnItsWay);
    std::exception_ptr failure;
    try {
        co_await flush();
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing was sent, or the last report never went out.
    if (onItsWay)
        onItsWay->set();
    if (failure)
        std::rethrow_exception(failure);
    if (self)
        dispose();
}

void EpisodeWatchProgressTracker::dispose()
{
    m_closed = true;
    m_tickTimer->stop();
    if (!m_disposed)
        m_sync->dropUnsent(m_unsentSlot);
    m_disposed = true;
}

} // namespace zuvo
