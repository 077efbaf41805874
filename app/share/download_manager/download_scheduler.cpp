// The download scheduler: queue and launch, one start from its plan to its end, retries and
// their classification, offline resume, and the background lease's view of the transfers.
#include "share/download_manager/download_scheduler.h"

#include "core/network/transport_error.h"
#include "core/utils/detach.h"
#include "share/download_manager/download_disk_reservations.h"
#include "share/download_manager/download_server_probes.h"
#include "share/download_manager/download_settings.h"
#include "share/download_manager/download_startup.h"
#include "share/download_manager/transfer_helpers.h"

#include <QPointer>

namespace zuvo {

namespace {

// The text of a failure, for the log.
QString schedulerFailureText(const std::exception_ptr &failure)
{
    // An exception_ptr shows its content only when rethrown, so each helper here throws it again
    // and catches the types it knows.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) { }
    return QString::fromLatin1("unknown error");
}

bool isCancellation(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &error) {
        return error.kind == TransportErrorKind::cancel;
    } catch (...) { }
    return false;
}

// Codes for which _runTransferWithRetry makes no further attempt, provided the failure is a
// DownloadFailure.
bool isFinalCode(const QString &code)
{
    static const QStringList finals { QStringLiteral("no_space"), QStringLiteral("range_mismatch"),
        QStringLiteral("invalid_media"), QStringLiteral("background_unavailable"),
        QStringLiteral("notification_permission") };
    return finals.contains(code);
}

// Separates failures that carry their own code from those whose code _errorCode derives from a
// kind or a text; only the former can end the retries through isFinalCode.
bool isCodedFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadFailure &) {
        return true;
    } catch (...) { }
    return false;
}

// The id's hash, the same in every run (qHash is seeded per process).
quint32 stableHash(const QString &text)
{
    // Each UTF-16 unit is mixed in by xor and then multiplied. The unsigned product wraps modulo
    // 2^32, which is well defined, so an id gives the same value in every run.
    quint32 hash = 2166136261u;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

DownloadScheduler::DownloadScheduler(Parts parts)
    : m_parts(std::move(parts))
{
    m_heartbeatTimer.setInterval(int(m_parts.timings.heartbeatInterval));
    // The timer runs for the scheduler's whole life; with no active task a tick does nothing.
    connect(&m_heartbeatTimer, &QTimer::timeout, this, [this] {
        if (!m_active.isEmpty())
            detach(heartbeat(), "download heartbeat tick");
    });
    m_heartbeatTimer.start();
}

// Completes once the task is queued and the queue has been drained, not when the transfer ends.
// The transfer itself runs detached, and its outcome shows in the task's record.
QCoro::Task<void> DownloadScheduler::start(QString taskId)
{
    if (!m_parts.policy->allowsInAppDownloads()) {
        const DownloadUnsupportedError error;
        downloadLog(QString::fromLatin1("Download start failed (") + taskId
            + QString::fromLatin1("): ") + failureWhat(error) + QLatin1Char('\n'));
        throw error;
    }
    // A task already waiting, running or starting keeps its place.
    if (m_queue.contains(taskId) || m_active.contains(taskId) || m_running.contains(taskId))
        co_return;
    // A stop asked of an earlier run must not keep this one from launching.
    m_parts.host.clearStopRequest(taskId);
    m_queue.append(taskId);
    // The event must exist before the queue is drained, because draining can launch the task at
    // once and finishQueued looks for it there.
    m_queuedCompletions.insert(taskId, std::make_shared<AsyncEvent>());
    drainQueue();
}

// Dropping the offline entry is enough to cancel a sleeping resume, which finds its generation
// gone when it wakes. The reservation is released only if the task was still waiting; a running
// task keeps its own until endStep.
void DownloadScheduler::withdraw(const QString &taskId)
{
    m_offlineResumes.remove(taskId);
    if (m_queue.removeAll(taskId) > 0) {
        m_parts.reservations.release(taskId);
        finishQueued(taskId);
    }
}

void DownloadScheduler::noteProgress(const QString &taskId)
{
    const qint64 now = m_parts.clock->nowMs();
    // A gap of 2000 ms passes and one of 1999 does not. The time is noted before the sync starts,
    // so reports arriving while it is under way do not start another.
    if (now - m_lastForegroundSync.value(taskId, 0) > 1999) {
        m_lastForegroundSync.insert(taskId, now);
        detach(_syncForeground(), "download foreground sync");
    }
}

// ---- Queue -------------------------------------------------------------------------------

void DownloadScheduler::finishQueued(const QString &taskId)
{
    // Taking the event out of the map means it is set once, and a second call for the same task
    // does nothing.
    if (const std::shared_ptr<AsyncEvent> done = m_queuedCompletions.take(taskId))
        done->set();
}

// Fills free places from the front of the queue. With a limit of 3 and 2 active tasks, one is
// launched and the rest wait until runLaunched drains again. A task with a stop request is dropped
// without using a place, though its completion event is still set.
void DownloadScheduler::drainQueue()
{
    while (m_active.size() < m_parts.settings.maxActive() && !m_queue.isEmpty()) {
        const QString id = m_queue.takeFirst();
        if (m_parts.host._isStopRequested(id)) {
            finishQueued(id);
            continue;
        }
        launch(id);
    }
    // Runs even when nothing was launched, since a task that has just joined or left the queue
    // changes what the lease shows.
    detach(_syncForeground(), "download foreground sync");
}

void DownloadScheduler::launch(const QString &taskId)
{
    // The place is taken before the coroutine is called, because it runs at once up to its first
    // wait and drainQueue counts m_active to keep the limit.
    m_active.insert(taskId);
    detach(runLaunched(taskId), "download launch");
}

// Wraps one run so that its place is given back whether it ended well or threw a standard
// exception. The failure is only logged here, as nobody waits for a detached launch.
QCoro::Task<void> DownloadScheduler::runLaunched(QString taskId)
{
    QPointer self(this);
    try {
        QCoro::Task<void> transfer = _startNow(taskId);
        co_await m_parts.host._runTracked(taskId, std::move(transfer));
    } catch (const std::exception &error) {
        if (self)
            downloadLog(QString::fromLatin1("Download launch failed (") + taskId
                + QString::fromLatin1("): ") + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
    if (!self)
        co_return;
    finishQueued(taskId);
    // The place must be free before the queue is drained, or the next waiting task would not be
    // launched.
    m_active.remove(taskId);
    drainQueue();
}


QCoro::Task<void> DownloadScheduler::_startNow(QString taskId)
{
    QPointer self(this);
    // m_running guards the run itself and m_active the place in the limit. This method can also be
    // called directly, without a place, so it needs its own check against two runs of one task.
    if (m_running.contains(taskId))
        co_return;
    m_running.insert(taskId);
    m_parts.host.clearStopRequest(taskId);
    std::exception_ptr passOn;
    try {
        // No plan means there is nothing to transfer; the run still goes through endStep.
        const std::optional<TransferPlan> plan = co_await m_parts.startup.prepare(taskId);
        if (self && plan)
            co_await runPlan(*plan);
    } catch (...) {
        // The failure is carried out of the handler because storing the task's new state has to
        // wait, and co_await is not allowed in a catch block.
        passOn = std::current_exception();
    }
    if (!self)
        co_return;
    if (passOn) {
        downloadLog(QString::fromLatin1("===========Start Dl Error==============="));
        downloadLog(schedulerFailureText(passOn));
        try {
            // Sorts the failure by the first case that fits, and clearing passOn marks it as dealt
            // with. The order matters: deletion, a stop and a cancellation come before the error
            // cases, or a transfer that was halted on purpose would be recorded as failed.
            const std::optional<DownloadTaskModel> current = m_parts.host.task(taskId);
            if (!current || m_parts.host.isDeleting(taskId)) {
                passOn = nullptr;
            } else if (m_parts.host._isStopRequested(taskId)) {
                downloadLog(QString::fromLatin1("DOWNLOAD PAUSED"));
                passOn = nullptr;
            } else if (isCancellation(passOn)) {
                passOn = nullptr;
            } else if (_isOfflineError(passOn)) {
                // A lost connection pauses the task instead of failing it: connectionError gives
                // status paused, reason "offline" and last error "connection". The record is
                // stored before the resume is scheduled, because runOfflineResume acts only on a
                // task paused for that reason.
                DownloadTaskModel paused = current->pauseDownloadSession(m_parts.clock->now());
                paused.status = DownloadStatusEnum::paused;
                paused.pauseReason = QString::fromLatin1("offline");
                paused.lastError = _errorCode(passOn);
                co_await m_parts.host.updateTask(paused, true, true);
                if (!self)
                    co_return;
                scheduleOfflineResume(taskId);
                passOn = nullptr;
            } else if (current->status != DownloadStatusEnum::paused) {
                const QString code = _errorCode(passOn);
                DownloadTaskModel ended = current->pauseDownloadSession(m_parts.clock->now());
                ended.lastError = code;
                // These two codes leave the task paused with reason "permission"; other codes that
                // reach this point mark it failed.
                if (code == QLatin1String("background_unavailable")
                    || code == QLatin1String("notification_permission")) {
                    ended.status = DownloadStatusEnum::paused;
                    ended.pauseReason = QString::fromLatin1("permission");
                } else {
                    ended.status = DownloadStatusEnum::failed;
                    ended.pauseReason = QString::fromLatin1("error");
                }
                co_await m_parts.host.updateTask(ended, true, true);
                if (!self)
                    co_return;
                passOn = nullptr;
            } else {
                // Already paused by someone else, so that status and its reason stay as they are.
                passOn = nullptr;
            }
        } catch (...) {
            // A failure while storing the new state replaces the first one and is thrown after
            // endStep.
            passOn = std::current_exception();
        }
        // A store that failed after a wait may have outlived the manager.
        if (!self)
            co_return;
    }
    // Cleanup comes before the rethrow, so a failing run also gives up its running mark and its
    // reservation.
    co_await endStep(taskId);
    if (passOn)
        std::rethrow_exception(passOn);
}

// Undoes what a run holds, whatever its outcome. The bookkeeping is cleared before the first wait,
// so code that runs during the lease sync no longer sees the task as running. Forgetting the last
// sync time lets the next run report its progress at once.
QCoro::Task<void> DownloadScheduler::endStep(QString taskId)
{
    QPointer self(this);
    m_running.remove(taskId);
    m_parts.host.untrackTransfer(taskId);
    m_lastForegroundSync.remove(taskId);
    m_parts.reservations.release(taskId);
    m_parts.marks.takeFresh(taskId);
    co_await _syncForeground();
    if (!self)
        co_return;
    // Read after the wait, since the task may have been removed or changed during the sync. Only a
    // completed task gets the notice.
    const std::optional<DownloadTaskModel> current = m_parts.host.task(taskId);
    if (!current || current->status != DownloadStatusEnum::completed)
        co_return;
    try {
        const DownloadNotificationTask shown { .taskId = taskId,
            .notificationId
            = current->notificationId.value_or(DownloadNotificationTask::kNoNotificationId),
            .fileName = current->fileName,
            .receivedBytes = current->totalBytes.value_or(0),
            .totalBytes = current->totalBytes.value_or(0),
            .downloading = false,
            .pausedOrFailed = false };
        // A failed notice is only logged, because the download itself is already complete.
        co_await m_parts.lease->showCompleted(shown);
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download completion notice failed: ")
            + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> DownloadScheduler::runPlan(TransferPlan plan)
{
    DownloadTransferEngine &engine = plan.checkpointed ? m_parts.checkpointed : m_parts.direct;
    // The action can be called several times, each call starting a new transfer from the same
    // copied plan. The engine is held by reference and must outlive the run.
    const TransferAction action = [&engine, plan] { return engine.transfer(plan); };
    co_await _runTransferWithRetry(plan.taskId, action);
}

// ---- Retries and their classification ----------------------------------------------------

QCoro::Task<void> DownloadScheduler::_runTransferWithRetry(QString taskId, TransferAction action)
{
    QPointer self(this);
    // Makes at most three attempts, numbered 0 to 2. A stop, a cancellation or a committed file
    // ends them at once, as does a final code; a client error first tries to renew the task's URL;
    // other failures wait and go again.
    for (int attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_await action();
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // Committed is final: the target is the finished file, whatever failed after it.
        if (m_parts.host._isStopRequested(taskId) || isCancellation(failure)
            || m_parts.marks.isCommitted(taskId))
            std::rethrow_exception(failure);
        if (clientErrorStatus(failure)) {
            const bool refreshed = co_await m_parts.probes._refreshTaskUrl(taskId);
            if (!self)
                co_return;
            if (!refreshed || attempt == 2)
                std::rethrow_exception(failure);
            // The loop still counts this attempt, but there is no wait, since the renewed URL can
            // be tried immediately.
            continue;
        }
        if (isCodedFailure(failure) && isFinalCode(_errorCode(failure)))
            std::rethrow_exception(failure);
        if (attempt == 2)
            std::rethrow_exception(failure);
        // Waits 500 ms after the first attempt and 1000 ms after the second; the third rethrows
        // above.
        co_await m_parts.clock->sleep(500 * (qint64(1) << attempt));
        if (!self)
            co_return;
    }
}

// Turns a failure into the short text stored as lastError and compared by the retry and pause
// rules. A code carried by the failure wins over one derived from a transport kind. A bad response
// with status 503 becomes "http_503", and one without a response "http_0".
QString DownloadScheduler::_errorCode(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadFailure &error) {
        return error.code;
    } catch (const TransportError &error) {
        switch (error.kind) {
        case TransportErrorKind::connectionTimeout:
        case TransportErrorKind::sendTimeout:
        case TransportErrorKind::receiveTimeout:
            return QString::fromLatin1("timeout");
        case TransportErrorKind::connectionError:
            return QString::fromLatin1("connection");
        case TransportErrorKind::badResponse:
            return QString::fromLatin1("http_")
                + QString::number(error.response ? error.response->statusCode : 0);
        default:
            return QString::fromLatin1("network");
        }
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        // Storage errors that arrive as plain exceptions are known only by their text, in either
        // spelling.
        if (text.contains(QLatin1String("NOT_ENOUGH_STORAGE"))
            || text.contains(QLatin1String("NOT ENOUGH STORAGE")))
            return QString::fromLatin1("no_space");
    } catch (...) { }
    return QString::fromLatin1("unknown");
}

// Decides between a pause that resumes by itself and a failure. Coded failures are judged by their
// code and transport errors by their kind. A send timeout and a bad response are not counted as
// offline.
bool DownloadScheduler::_isOfflineError(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DownloadFailure &error) {
        return error.code == QLatin1String("network") || error.code == QLatin1String("timeout");
    } catch (const TransportError &error) {
        return error.kind == TransportErrorKind::connectionError
            || error.kind == TransportErrorKind::connectionTimeout
            || error.kind == TransportErrorKind::receiveTimeout;
    } catch (...) { }
    return false;
}

// ---- Offline resume ----------------------------------------------------------------------

void DownloadScheduler::scheduleOfflineResume(const QString &taskId)
{
    // Each schedule takes a new number, so an older sleeping resume of the same task finds a
    // different one and gives up. Numbers start at 1, and a missing entry reads as 0, which
    // matches none.
    const quint64 generation = ++m_offlineGeneration;
    m_offlineResumes.insert(taskId, generation);
    // Gives 5000 to 7499 ms, fixed for each id, so tasks that lost the connection together do not
    // all probe the server at the same moment.
    const qint64 delay = 5000 + qint64(stableHash(taskId) % 2500u);
    detach(runOfflineResume(taskId, generation, delay), "download offline resume");
}

// Sleeps, checks that the server answers, and then either restarts the task, schedules another
// round or fails it. The generation is checked after both the sleep and the probe, because a
// withdrawal or a newer schedule can happen during either.
QCoro::Task<void> DownloadScheduler::runOfflineResume(
    QString taskId, quint64 generation, qint64 delay)
{
    QPointer self(this);
    co_await m_parts.clock->sleep(delay);
    if (!self || m_offlineResumes.value(taskId) != generation)
        co_return;
    const std::optional<DownloadTaskModel> current = m_parts.host.task(taskId);
    // The task may have been resumed or paused for another reason during the sleep, and then this
    // resume no longer applies.
    if (!current || current->status != DownloadStatusEnum::paused
        || current->pauseReason != QLatin1String("offline")) {
        m_offlineResumes.remove(taskId);
        co_return;
    }
    std::optional<RemoteFileMetadata> metadata;
    try {
        // A probe that throws leaves metadata empty, which is taken as still offline and leads to
        // another round.
        metadata = co_await m_parts.probes._getRemoteMetadata(current->url);
    } catch (const std::exception &) { }
    if (!self || m_offlineResumes.value(taskId) != generation)
        co_return;
    if (!metadata) {
        scheduleOfflineResume(taskId);
        co_return;
    }
    const std::optional<DownloadTaskModel> latest = m_parts.host.task(taskId);
    if (!latest)
        co_return;
    // The bytes already stored are of use only if the remote file is the same. A value unknown on
    // either side does not count against it where it may be absent: a task without a size fits any
    // size, but a stored 1000 against a remote 1200 fails the task as range_mismatch.
    const bool sizeFits = !latest->totalBytes || *latest->totalBytes == metadata->size;
    const bool etagFits = !latest->etag || !metadata->etag || *latest->etag == *metadata->etag;
    m_offlineResumes.remove(taskId);
    if (!sizeFits || !etagFits) {
        DownloadTaskModel failed = *latest;
        failed.status = DownloadStatusEnum::failed;
        failed.pauseReason = QString::fromLatin1("error");
        failed.lastError = QString::fromLatin1("range_mismatch");
        co_await m_parts.host.updateTask(failed, true, true);
        co_return;
    }
    // Goes back through the queue, so a resumed task respects the active limit like any other.
    detach(start(taskId), "download offline restart");
}


QCoro::Task<void> DownloadScheduler::_syncForeground()
{
    QPointer self(this);
    try {
        QList<DownloadTaskModel> shown;
        // The lease hears of tasks that are downloading or waiting, and of those paused by a
        // system timeout, which stay in view though they no longer run.
        for (const DownloadTaskModel &task : m_parts.host.tasks())
            if (task.status == DownloadStatusEnum::downloading || m_queue.contains(task.episodeId)
                || (task.status == DownloadStatusEnum::paused
                    && task.pauseReason == QLatin1String("systemTimeout")))
                shown.append(task);
        if (shown.isEmpty()) {
            // Forgotten before the wait, so a heartbeat during the stop has nothing to repeat and
            // cannot bring the notification back.
            m_lastSync.reset();
            co_await m_parts.lease->stopForeground();
            co_return;
        }
        qint64 received = 0;
        qint64 total = 0;
        bool anyDownloading = false;
        bool anyStopped = false;
        QList<DownloadNotificationTask> records;
        for (const DownloadTaskModel &task : std::as_const(shown)) {
            const qint64 bytes = task.progressModel ? task.progressModel->receivedBytes : 0;
            const bool downloading = task.status == DownloadStatusEnum::downloading;
            const bool stopped = task.status == DownloadStatusEnum::paused
                || task.status == DownloadStatusEnum::failed;
            received += bytes;
            total += task.totalBytes.value_or(0);
            anyDownloading = anyDownloading || downloading;
            anyStopped = anyStopped || stopped;
            records.append(DownloadNotificationTask { .taskId = task.episodeId,
                .notificationId
                = task.notificationId.value_or(DownloadNotificationTask::kNoNotificationId),
                .fileName = task.fileName,
                .receivedBytes = bytes,
                .totalBytes = task.totalBytes.value_or(0),
                .downloading = downloading,
                .pausedOrFailed = stopped });
        }
        // Worked out in double, then cut to a whole number: 255 of 1000 bytes show as 25. A total
        // of 0, when no size is known, shows 0 instead of dividing by it.
        const qint64 percent = total >= 1 ? qint64(double(received) / double(total) * 100) : 0;
        const QString text = QString::number(shown.size()) + QString::fromUtf8(" download(s) — ")
            + QString::number(percent) + QLatin1Char('%');
        // Kept for heartbeat, which sends this same state again on each timer tick while tasks are
        // active.
        m_lastSync = ForegroundSync { anyDownloading, anyStopped, records, text };
        const QString title = QString::fromLatin1("Zuvo");
        co_await m_parts.lease->sync(anyDownloading, anyStopped, records, text, title);
        if (!self)
            co_return;
        co_await heartbeat();
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download foreground sync failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

QCoro::Task<void> DownloadScheduler::heartbeat()
{
    // The lease has no keep-alive call of its own: the last sync says the same again.
    try {
        // Works on a copy, because another sync may replace or reset m_lastSync while the lease
        // call waits.
        if (const std::optional<ForegroundSync> last = m_lastSync)
            co_await m_parts.lease->sync(last->anyDownloading, last->anyStopped, last->tasks,
                last->text, QString::fromLatin1("Zuvo"));
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download heartbeat failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

void DownloadScheduler::handleBackgroundAction(const QString &action)
{
    try {
        // Only the first colon splits the action, so an id may contain colons itself: "pause:a:b"
        // pauses "a:b". Text that fits no form is ignored.
        const qsizetype colon = action.indexOf(QLatin1Char(':'));
        const QString prefix = colon > 0 ? action.left(colon) : action;
        const QString argument = colon > 0 ? action.mid(colon + 1) : QString();
        // A copy of the active set, because a pause started in the loops below may run at once and
        // change m_active.
        const QList<QString> active = activeTasks();
        if (colon <= 0 && action == QLatin1String("pauseAll")) {
            for (const QString &id : active)
                detach(m_parts.host._pauseWithReason(id, QString::fromLatin1("user")),
                    "download pause all");
        } else if (colon <= 0 && action == QLatin1String("resumeAll")) {
            // Failed tasks are started again along with paused ones. start passes over those
            // already waiting or running, and the active limit decides how many launch now.
            for (const DownloadTaskModel &task : m_parts.host.tasks())
                if (task.status == DownloadStatusEnum::paused
                    || task.status == DownloadStatusEnum::failed)
                    detach(start(task.episodeId), "download resume all");
        } else if (colon > 0 && prefix == QLatin1String("interrupt")) {
            // "interrupt:timeout" pauses with reason "systemTimeout", which keeps the tasks in the
            // lease's list; any other cause pauses them with "error".
            const QString reason = argument == QLatin1String("timeout")
                ? QString::fromLatin1("systemTimeout")
                : QString::fromLatin1("error");
            for (const QString &id : active)
                detach(m_parts.host._pauseWithReason(id, reason), "download interrupt");
        } else if (colon > 0 && prefix == QLatin1String("pause")) {
            detach(m_parts.host._pauseWithReason(argument, QString::fromLatin1("user")),
                "download pause action");
        } else if (colon > 0 && prefix == QLatin1String("resume")) {
            detach(start(argument), "download resume action");
        }
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download background action failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

void DownloadScheduler::handleInterruption(BackgroundLeaseFailure failure)
{
    try {
        // A timeout and a used-up quota both count as the system ending the background time,
        // giving the same reason as "interrupt:timeout" does in handleBackgroundAction.
        const QString reason = failure == BackgroundLeaseFailure::timeout
                || failure == BackgroundLeaseFailure::quotaExhausted
            ? QString::fromLatin1("systemTimeout")
            : QString::fromLatin1("error");
        const QList<QString> active = activeTasks();
        for (const QString &id : active)
            detach(m_parts.host._pauseWithReason(id, reason), "download interruption");
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download background interruption handling failed: ")
            + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
}

} // namespace zuvo
