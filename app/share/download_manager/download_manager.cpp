// The download manager: its task store, watchers and completions, the halt, the progress report
// and the partial-file reset, and the composition of its parts.
#include "share/download_manager/download_manager.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/desktop/app_paths.h"
#include "core/network/http_client.h"
#include "core/utils/detach.h"
#include "core/utils/format_bytes.h"
#include "share/download_manager/download_paths.h"
#include "share/download_manager/transfer_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zuvo {

namespace {

Box &taskBox(BoxStore *store)
{
    return HiveBoxes::taskDownloadManger(store);
}

// Runs detached, with nobody awaiting it, so both catches must end the exception here. The handler
// and the id are taken by value: they live in the coroutine's frame and stay valid if the
// manager's handler is replaced while this one is suspended.
QCoro::Task<void> guarded(IDownloadManager::TaskCompletedHandler handler, QString taskId)
{
    try {
        co_await handler(taskId);
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download completed handler failed: ") + failureWhat(error)
            + QLatin1Char('\n'));
    } catch (...) {
        downloadLog(QString::fromLatin1("Download completed handler failed: unknown error\n"));
    }
}

// The stored percent is a fraction from 0 to 1, so 0.4567 gives 45. A task without progress counts
// as 0.
int wholePercent(const DownloadTaskModel &task)
{
    return task.progressModel ? int(std::floor(task.progressModel->percent * 100)) : 0;
}

// Fills only the defaults that need nothing else. The file store, permissions, lease and
// capabilities fall back in the constructor, because their default is the platform service created
// there.
DownloadManagerIMPL::Services withDefaults(DownloadManagerIMPL::Services services)
{
    if (!services.policy)
        services.policy = std::make_shared<RefusingTransferPolicy>();
    if (!services.clock)
        services.clock = std::make_shared<SystemDownloadClock>();
    if (services.downloadRoot.isEmpty())
        services.downloadRoot
            = QDir(applicationSupportDirectory()).filePath(QString::fromLatin1("downloads"));
    return services;
}

DownloadManagerIMPL::Services servicesWithLimits(DownloadClientLimits limits)
{
    DownloadManagerIMPL::Services services;
    services.limits = limits;
    return services;
}

} // namespace

DownloadManagerIMPL::DownloadManagerIMPL(
    std::shared_ptr<HttpClient> client, BoxStore *store, DownloadClientLimits limits)
    : DownloadManagerIMPL(std::move(client), store, servicesWithLimits(limits))
{ }

DownloadManagerIMPL::DownloadManagerIMPL(
    std::shared_ptr<HttpClient> client, BoxStore *store, Services given)
    : m_client(std::move(client))
    , m_store(store)
    , m_settings(store)
{
    const Services services = withDefaults(std::move(given));
    m_limits = services.limits;
    m_policy = services.policy;
    m_clock = services.clock;
    m_timings = services.timings;
    m_downloadRoot = services.downloadRoot;
    // Taking the box now fails early when start-up did not open it.
    taskBox(m_store);
    m_downloadClient = makeDownloadClient(m_limits);
    m_platform = std::make_shared<DownloadPlatformService>();
    m_permissions = services.permissions ? services.permissions : m_platform;
    m_fileStore = services.fileStore ? services.fileStore : m_platform;
    m_lease = services.lease ? services.lease : m_platform;
    m_capabilities = services.capabilities.value_or(m_platform->capabilities());
    // From here on the parts are built bottom up: each is handed earlier ones by dereferencing
    // their pointers, so moving one above a part it uses would dereference a null pointer. The
    // start-up part needs the probes, reservations and recovery, and the scheduler needs the
    // start-up part and both engines.
    m_transport = std::make_unique<RangedDownloadTransport>(m_downloadClient);
    m_stepHook = services.stepHook;
    m_reservations = std::make_unique<DownloadDiskReservations>(services.volumeSpace);
    m_probes = std::make_unique<DownloadServerProbes>(
        *this, m_client, m_downloadClient, m_store, m_limits, m_capabilities);
    m_direct = std::make_unique<DirectTransferEngine>(
        *this, m_marks, m_downloadClient, m_fileStore, m_clock, m_timings);
    m_checkpointed = std::make_unique<CheckpointedTransferEngine>(*this, m_marks, *m_transport,
        m_manifests, m_settings, m_fileStore, m_capabilities, m_clock, m_timings,
        services.writeQueueHook);
    m_recovery
        = std::make_unique<CheckpointRecovery>(*this, m_manifests, m_fileStore, m_capabilities);
    m_startup = std::make_unique<DownloadStartup>(DownloadStartup::Parts { .host = *this,
        .marks = m_marks,
        .probes = *m_probes,
        .reservations = *m_reservations,
        .recovery = *m_recovery,
        .manifests = m_manifests,
        .settings = m_settings,
        .fileStore = m_fileStore,
        .permissions = m_permissions,
        .lease = m_lease,
        .clock = m_clock,
        .downloadRoot = m_downloadRoot });
    m_scheduler = std::make_unique<DownloadScheduler>(DownloadScheduler::Parts { .host = *this,
        .marks = m_marks,
        .startup = *m_startup,
        .probes = *m_probes,
        .direct = *m_direct,
        .checkpointed = *m_checkpointed,
        .reservations = *m_reservations,
        .settings = m_settings,
        .policy = m_policy,
        .lease = m_lease,
        .clock = m_clock,
        .timings = m_timings });
    // These signals come from the built-in platform service even when the caller supplied its own
    // lease or file store. The scheduler is the receiver, so the connections end with it.
    connect(m_platform.get(), &DownloadPlatformService::actionReceived, m_scheduler.get(),
        &DownloadScheduler::handleBackgroundAction);
    connect(m_platform.get(), &DownloadPlatformService::interrupted, m_scheduler.get(),
        &DownloadScheduler::handleInterruption);
}

// ---- Task store --------------------------------------------------------------------------

QCoro::Task<void> DownloadManagerIMPL::loadFromDB()
{
    // The manager may be destroyed while a co_await is suspended. A check of this pointer
    // therefore follows each await below before a member is touched again, and new awaits need the
    // same.
    QPointer self(this);
    try {
        Box &box = taskBox(m_store);
        // A list taken up front, so the saves inside the loop do not disturb the iteration over
        // the box.
        const QVariantList records = box.values();
        downloadLog(QString::fromLatin1("==========Loaded DB DL================="));
        downloadLog(QString::fromLatin1("Loaded ") + QString::number(records.size())
            + QString::fromLatin1(" tasks from DB"));
        m_order.clear();
        m_tasks.clear();
        for (const QVariant &record : records) {
            // A record of another type is skipped but stays in the box.
            if (!record.canConvert<DownloadTaskModel>())
                continue;
            DownloadTaskModel task = record.value<DownloadTaskModel>();
            if (!task.notificationId) {
                const qint64 id = co_await m_settings.allocateNotificationId();
                if (!self)
                    co_return;
                task.notificationId = id;
            }
            // Runs before the status is corrected below, so the pause and the defaults are applied
            // to the task this returns, and that is the one saved.
            if (task.engineVersion == 2 && task.status != DownloadStatusEnum::completed) {
                task = co_await m_recovery->withCheckpointedProgress(task);
                if (!self)
                    co_return;
            }
            if (task.status == DownloadStatusEnum::downloading) {
                // The previous run ended inside a transfer; it waits for the user.
                task = task.pauseDownloadSession(m_clock->now());
                task.status = DownloadStatusEnum::paused;
                task.pauseReason = QString::fromLatin1("systemTimeout");
                task.lastError = QString::fromLatin1("background_unavailable");
            }
            if (!task.connections)
                task.connections = m_settings.connections();
            // If two records share an episode id, the later one replaces the data while the first
            // keeps its place in the order.
            if (!m_tasks.count(task.episodeId))
                m_order.append(task.episodeId);
            m_tasks[task.episodeId] = task;
            co_await saveTask(task);
            if (!self)
                co_return;
        }
        // A finished file whose commit was under way, or done but not yet stored, when the
        // process ended is taken as it is.
        for (const DownloadTaskModel &task : tasks()) {
            // The loop walks the copy that tasks() returned, so the recovery may change the stored
            // tasks while it runs.
            if (task.engineVersion != 2 || task.status == DownloadStatusEnum::completed)
                continue;
            if (task.validationState == QLatin1String("verifying")
                || task.validationState == QLatin1String("installing")
                || task.validationState == QLatin1String("validated")) {
                co_await m_recovery->_recoverV2Completed(task);
                if (!self)
                    co_return;
            }
        }
        // Listeners get one list for the whole load, not one for each record.
        emitTasks();
    } catch (const std::exception &error) {
        // A failure ends the load, also one from saveTask, which rethrows. Tasks read before it
        // stay in memory.
        downloadLog(QString::fromLatin1("loadFromDB error : ") + failureWhat(error));
    }
}

// Every id in m_order must have an entry in m_tasks, since at() throws for a missing one. Code
// that adds or removes a task has to change both containers together.
QList<DownloadTaskModel> DownloadManagerIMPL::tasks() const
{
    QList<DownloadTaskModel> result;
    result.reserve(m_order.size());
    for (const QString &id : m_order)
        result.append(m_tasks.at(id));
    return result;
}

std::optional<DownloadTaskModel> DownloadManagerIMPL::task(const QString &taskId) const
{
    auto it = m_tasks.find(taskId);
    if (it == m_tasks.end())
        return std::nullopt;
    return it->second;
}

// Groups appear in the order in which their first task was added. The hash maps an anime id to its
// index in the result, so one pass is enough: tasks a1, b1, a2 give the groups a with a1 and a2,
// then b with b1.
DownloadTaskGroups DownloadManagerIMPL::getAllSyncAsGroup() const
{
    DownloadTaskGroups groups;
    QHash<QString, qsizetype> position;
    for (const DownloadTaskModel &task : tasks()) {
        auto it = position.find(task.animeId);
        if (it == position.end()) {
            position.insert(task.animeId, groups.size());
            groups.append({ task.animeId, { task } });
        } else {
            groups[*it].second.append(task);
        }
    }
    return groups;
}

// Rethrows after logging, so that updateTask stops before it publishes a state that was not
// stored.
QCoro::Task<void> DownloadManagerIMPL::saveTask(DownloadTaskModel task)
{
    try {
        taskBox(m_store).put(BoxKey(task.episodeId), QVariant::fromValue(task));
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("do'nt save to db : ") + failureWhat(error));
        throw;
    }
    if (task.status == DownloadStatusEnum::downloading)
        downloadLog(QString::fromLatin1("Save Task ") + task.textForm());
    co_return;
}

// The order matters: the box is written first, then memory, then the watchers, the list and the
// completion handler follow, so what they are told can already be read back through task().
// Without `persist` the box keeps its older state until a later update stores it.
QCoro::Task<void> DownloadManagerIMPL::updateTask(
    DownloadTaskModel task, bool persist, bool emitList)
{
    QPointer self(this);
    const QString id = task.episodeId;
    // Late reports from a transfer being halted end here; otherwise they would put the deleted
    // task back into memory and the box.
    if (m_deleting.contains(id))
        co_return;
    const std::optional<DownloadTaskModel> previous = this->task(id);
    // Only the step into completed counts, so storing an already completed task again does not run
    // the handler twice. A task first seen as completed does count.
    const bool justCompleted = (!previous || previous->status != DownloadStatusEnum::completed)
        && task.status == DownloadStatusEnum::completed;
    if (persist) {
        co_await saveTask(task);
        // A deletion that began meanwhile owns the task now.
        if (!self || m_deleting.contains(id))
            co_return;
    }
    if (!m_tasks.count(id))
        m_order.append(id);
    m_tasks[id] = task;
    sendToWatchers(id, previous, task);
    if (emitList)
        emitTasks();
    if (justCompleted)
        notifyTaskCompleted(id);
}

// Drops an update only if status and whole percent are unchanged and the last emission is too
// recent. With the default throttle of 200 ms, a move from 45.2 to 45.9 percent after 150 ms is
// dropped, while one to 46.1 percent or to paused goes out at once. The first update of a task has
// no previous state and passes.
void DownloadManagerIMPL::sendToWatchers(const QString &taskId,
    const std::optional<DownloadTaskModel> &previous, const DownloadTaskModel &next)
{
    const qint64 now = m_clock->nowMs();
    if (previous && previous->status == next.status
        && wholePercent(*previous) == wholePercent(next)) {
        const auto last = m_lastWatcherEmission.constFind(taskId);
        if (last != m_lastWatcherEmission.cend() && now - *last < m_timings.watcherThrottle)
            return;
    }
    m_lastWatcherEmission.insert(taskId, now);
    if (m_watched.contains(taskId))
        emit taskWatchers(taskId, task(taskId));
}

// Calls the listener at once with the current state, which is empty for an unknown task, and then
// on each emission. One signal serves all tasks, so the lambda filters by id. The connection ends
// with the context object, which must outlive whatever the listener captures.
QMetaObject::Connection DownloadManagerIMPL::watchTask(const QString &taskId, QObject *context,
    std::function<void(const std::optional<DownloadTaskModel> &)> listener)
{
    m_watched.insert(taskId);
    listener(task(taskId));
    return connect(this, &DownloadManagerIMPL::taskWatchers, context,
        [taskId, listener](const QString &id, const std::optional<DownloadTaskModel> &task) {
            if (id == taskId)
                listener(task);
        });
}

// Unlike watchTask, this makes no first call; a caller that needs the present state reads
// getAllSyncAsGroup itself.
QMetaObject::Connection DownloadManagerIMPL::watchAllAsGroup(
    QObject *context, std::function<void(const DownloadTaskGroups &)> listener)
{
    return connect(this, &DownloadManagerIMPL::groupsChanged, context, std::move(listener));
}

void DownloadManagerIMPL::emitTasks()
{
    logDownloading(QString::fromLatin1("_emitTasks"));
    emit groupsChanged(getAllSyncAsGroup());
}

// Writes nothing at all when no task is downloading.
void DownloadManagerIMPL::logDownloading(const QString &label) const
{
    QList<DownloadTaskModel> downloading;
    for (const DownloadTaskModel &task : tasks())
        if (task.status == DownloadStatusEnum::downloading)
            downloading.append(task);
    if (downloading.isEmpty())
        return;
    const QString banner
        = QString::fromLatin1("==========") + label + QString::fromLatin1("=================");
    downloadLog(banner);
    for (qsizetype i = 0; i < downloading.size(); ++i) {
        downloadLog(QString::fromLatin1("======= Index ") + QString::number(i)
            + QString::fromLatin1(" ================="));
        downloadLog(downloading[i].textForm());
    }
    downloadLog(banner);
}

QCoro::Task<void> DownloadManagerIMPL::updateWatchPosition(QString episodeId, qint64 seconds)
{
    if (seconds < 0)
        co_return;
    try {
        const std::optional<DownloadTaskModel> current = task(episodeId);
        // An unknown task or an unchanged position causes no write. Zero is a valid position and
        // is stored, so a rewind to the start is kept.
        if (!current || current->watchPositionSeconds == seconds)
            co_return;
        // Named, not a temporary inside the await: GCC 12 destroys such temporaries twice.
        DownloadTaskModel moved = *current;
        moved.watchPositionSeconds = seconds;
        // Stored at once, but the grouped list is not sent. For a completed task the previous and
        // the new status are equal, so the completion handler does not run again.
        co_await updateTask(moved, true, false);
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Update watch position failed: ") + failureWhat(error)
            + QLatin1Char('\n'));
    }
}

// Creates the task's lock on first use. Callers keep the shared pointer while they wait or hold
// it, because deleteTask may drop the map's entry in the meantime.
std::shared_ptr<AsyncMutex> DownloadManagerIMPL::operationLock(const QString &taskId)
{
    auto &lock = m_operationLocks[taskId];
    if (!lock)
        lock = std::make_shared<AsyncMutex>();
    return lock;
}

QCoro::Task<void> DownloadManagerIMPL::deleteTask(QString taskId)
{
    QPointer self(this);
    const std::shared_ptr<AsyncMutex> lock = operationLock(taskId);
    AsyncMutex::Guard guard = co_await lock->lock();
    if (!self)
        co_return;
    // Set before the halt, so that updates the ending transfer still sends are discarded by
    // updateTask. It must be cleared again on failure too, or the task could never be updated
    // later.
    m_deleting.insert(taskId);
    // Exceptions are kept here and rethrown at the end, so that the deletion mark and the lock
    // entry are cleaned up first.
    std::exception_ptr failure;
    try {
        if (const std::optional<DownloadTaskModel> existing = task(taskId)) {
            // The transfer must have ended before its files go, since a running worker could still
            // write to them or create them again.
            co_await _haltTransfer(taskId);
            if (!self)
                co_return;
            // _resetPartialFiles is skipped for a path outside the download folder, so this is the
            // close that covers such a task. A failing close does not hold up the deletion.
            if (existing->nativeSessionId) {
                try {
                    co_await m_fileStore->close(*existing->nativeSessionId);
                } catch (...) { }
                if (!self)
                    co_return;
            }
            // The task leaves memory and the box before its files are touched. If removing a file
            // then fails, the caller gets the error although the task is no longer listed.
            m_tasks.erase(taskId);
            m_order.removeAll(taskId);
            m_stopRequests.remove(taskId);
            m_lastWatcherEmission.remove(taskId);
            taskBox(m_store).deleteKey(BoxKey(taskId));
            if (m_watched.contains(taskId))
                emit taskWatchers(taskId, std::nullopt);
            emitTasks();
            // The save path comes from the stored record, so files are removed only when it passes
            // this check; otherwise only the record goes.
            if (DownloadPaths::isRemovable(m_downloadRoot, existing->savePath)) {
                co_await _resetPartialFiles(*existing);
                if (!self)
                    co_return;
                removeEmptyTaskFolder(existing->savePath);
            } else if (!existing->savePath.isEmpty()) {
                downloadLog(QString::fromLatin1("Kept files outside the download folder: ")
                    + existing->savePath);
            }
            downloadLog(QString::fromLatin1("==========Delete Task================="));
            downloadLog(QString::fromLatin1("Task Id : ") + taskId);
            downloadLog(QString::fromLatin1("======================================"));
        }
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("don't delete task : ") + failureWhat(error));
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    m_deleting.remove(taskId);
    // Drops the entry only if it is still the lock taken above. A second deletion that waited on
    // the same lock may find a newer one in the map, which other operations already use. The
    // count() test keeps operator[] from inserting an empty entry.
    if (m_operationLocks.count(taskId) && m_operationLocks[taskId] == lock)
        m_operationLocks.erase(taskId);
    guard.release();
    if (failure)
        std::rethrow_exception(failure);
}

void DownloadManagerIMPL::removeEmptyTaskFolder(const QString &savePath) const
{
    // Cleaned absolute paths are compared, so "downloads/" and "downloads/x/.." both count as the
    // root.
    const QDir root(QDir::cleanPath(QDir(m_downloadRoot).absolutePath()));
    const QString folder = QFileInfo(savePath).absolutePath();
    // The root itself stays; rmdir leaves a folder that still holds anything.
    if (QDir::cleanPath(folder) != root.path() && DownloadPaths::isInside(root.path(), folder))
        QDir().rmdir(folder);
}

// The excepted task's own folder is not reported as taken, so adding an episode again does not
// collide with itself.
QSet<QString> DownloadManagerIMPL::usedFolders(const QString &exceptTaskId) const
{
    QSet<QString> folders;
    for (const auto &[id, task] : m_tasks)
        if (id != exceptTaskId && !task.savePath.isEmpty())
            folders.insert(QFileInfo(task.savePath).absolutePath());
    return folders;
}

QCoro::Task<DownloadTaskModel> DownloadManagerIMPL::add(DownloadAddRequest request)
{
    QPointer self(this);
    try {
        // Checked before a path is chosen or anything is stored, so a refused request leaves no
        // trace but the log line.
        if (!m_policy->allowsInAppDownloads())
            throw DownloadUnsupportedError();
        const QString savePath = DownloadPaths::savePathFor(
            m_downloadRoot, request.episodeId, request.fileName, usedFolders(request.episodeId));
        DownloadTaskModel task { .url = request.url,
            .fileName = request.fileName,
            .animeId = request.animeId,
            .episodeId = request.episodeId,
            .savePath = savePath,
            .status = DownloadStatusEnum::pending,
            .createdAt = m_clock->now(),
            .season = request.season,
            .episode = request.episode,
            .episodeNumberEnd = request.episodeNumberEnd,
            .quality = request.quality,
            .server = request.server,
            .jsonPlayer = request.jsonPlayer,
            .watchPositionSeconds = request.watchPositionSeconds };
        // Stores the task as pending and announces it; the transfer begins only with start().
        // Adding a known episode id replaces its record, and it keeps its place in the order.
        co_await updateTask(task, true);
        co_return task;
    } catch (const std::exception &error) {
        downloadLog(
            QString::fromLatin1("Download add failed: ") + failureWhat(error) + QLatin1Char('\n'));
        throw;
    }
}

QCoro::Task<void> DownloadManagerIMPL::start(QString taskId)
{
    return m_scheduler->start(std::move(taskId));
}

QCoro::Task<void> DownloadManagerIMPL::pause(QString taskId)
{
    // A named value instead of a temporary inside the await, as in updateWatchPosition.
    const QString reason = QString::fromLatin1("user");
    co_await _pauseWithReason(std::move(taskId), reason);
}

// Halts the transfer and stores the pause under the task's operation lock, so it cannot interleave
// with a deletion. A standard exception is only logged, so the caller can't tell from the return
// that the task was paused.
QCoro::Task<void> DownloadManagerIMPL::_pauseWithReason(QString taskId, QString reason)
{
    QPointer self(this);
    try {
        const std::shared_ptr<AsyncMutex> lock = operationLock(taskId);
        AsyncMutex::Guard guard = co_await lock->lock();
        if (!self)
            co_return;
        const auto current = task(taskId);
        if (current && current->status != DownloadStatusEnum::completed) {
            co_await _haltTransfer(taskId);
            if (!self)
                co_return;
        }
        // Read again because the halt waits for the transfer, which may have stored newer progress
        // or even completed. Using the earlier copy would overwrite that.
        if (const auto halted = task(taskId);
            halted && halted->status != DownloadStatusEnum::completed) {
            DownloadTaskModel paused = halted->pauseDownloadSession(m_clock->now());
            paused.status = DownloadStatusEnum::paused;
            paused.pauseReason = reason;
            // No bytes flow any more, so the last measured speeds must not stay on display.
            if (paused.progressModel) {
                paused.progressModel->speed = 0;
                paused.progressModel->writeSpeed = 0;
            }
            co_await updateTask(paused, true, true);
            if (!self)
                co_return;
        }
        // Given up before the queue is drained, so the scheduler does not run while this task is
        // still locked.
        guard.release();
        m_scheduler->drainQueue();
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Download pause failed (") + taskId
            + QString::fromLatin1("): ") + failureWhat(error) + QLatin1Char('\n'));
    }
    // Stands outside the try, so it also runs after a logged failure.
    if (self)
        co_await m_scheduler->_syncForeground();
}

// ---- Completions -------------------------------------------------------------------------

void DownloadManagerIMPL::setTaskCompletedHandler(TaskCompletedHandler handler)
{
    // Tasks that completed before a handler existed wait in m_pendingCompletions and are handed
    // over here. The list is swapped out first, so completions that arrive during the loop go to
    // the fresh one. Setting an empty handler puts the waiting ids back, which is why it is tested
    // in each round.
    m_completedHandler = std::move(handler);
    const QList<QString> pending = std::exchange(m_pendingCompletions, {});
    for (const QString &taskId : pending) {
        if (m_completedHandler)
            runHandler(taskId);
        else
            m_pendingCompletions.append(taskId);
    }
}

void DownloadManagerIMPL::notifyTaskCompleted(const QString &taskId)
{
    if (!m_completedHandler) {
        m_pendingCompletions.append(taskId);
        return;
    }
    runHandler(taskId);
}

void DownloadManagerIMPL::runHandler(const QString &taskId)
{
    detach(guarded(m_completedHandler, taskId), "task completed handler");
}

// ---- Probes ------------------------------------------------------------------------------

QCoro::Task<qint64> DownloadManagerIMPL::getFileSize(QString url)
{
    QPointer self(this);
    try {
        // The probe holds its own share of the client and the size ends up in a local, so the
        // result is still returned if the manager went meanwhile; only the log lines are skipped.
        const RemoteFileMetadata metadata
            = co_await probeRemoteFile(m_downloadClient, url, m_limits.probeTimeout);
        if (self) {
            downloadLog(QString::fromLatin1("==========Get Size File================="));
            downloadLog(QString::fromLatin1("url: ") + url);
            downloadLog(QString::fromLatin1("size: ") + formatBytes(metadata.size));
            downloadLog(QString::fromLatin1("======================================="));
        }
        co_return metadata.size;
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("error load size : ") + failureWhat(error));
        throw;
    }
}

// ---- Halt, progress, reset ---------------------------------------------------------------

int DownloadManagerIMPL::cancelTokenCount(const QString &taskId) const
{
    return int(m_cancelTokens.value(taskId).size());
}

// The stop request comes first, so code woken by a cancelled token already sees it and
// _emitDownloadProgress reports paused instead of downloading. The request stays set after this
// returns. Callers wait here until the transfer has really ended, and may touch its files only
// then.
QCoro::Task<void> DownloadManagerIMPL::_haltTransfer(QString taskId)
{
    m_stopRequests.insert(taskId);
    m_scheduler->withdraw(taskId);
    // value() returns a copy of the list, so a cancelled transfer may untrack its tokens while the
    // loop is still running.
    for (const std::shared_ptr<CancelToken> &token : m_cancelTokens.value(taskId))
        if (token && !token->isCancelled())
            token->cancel();
    // The local pointer keeps the event alive after _runTracked removes it from the map. With no
    // transfer running there is no wait.
    if (const std::shared_ptr<AsyncEvent> running = m_runningTransfers.value(taskId))
        co_await running->wait();
}

// Registers an event that _haltTransfer waits on for as long as the transfer runs. A failure is
// held back until the event is set and the tracking cleared, then passed on to the caller.
QCoro::Task<void> DownloadManagerIMPL::_runTracked(QString taskId, QCoro::Task<void> transfer)
{
    QPointer self(this);
    const auto finished = std::make_shared<AsyncEvent>();
    m_runningTransfers.insert(taskId, finished);
    std::exception_ptr failure;
    try {
        co_await std::move(transfer);
    } catch (...) {
        failure = std::current_exception();
    }
    // Set on failure as well, and even if the manager is gone; a halt waiting on it would
    // otherwise never return.
    finished->set();
    // The event identifies this run. If another run of the same task was registered meanwhile, its
    // event and cancel tokens must stay.
    if (self && m_runningTransfers.value(taskId) == finished) {
        m_runningTransfers.remove(taskId);
        untrackTransfer(taskId);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> DownloadManagerIMPL::_emitDownloadProgress(QList<DownloadChunkModel> chunks,
    bool persist, qint64 receivedBytes, QString taskId, qint64 totalBytes, double speed)
{
    // A report for a task that is no longer stored is dropped, so it can't bring the task back.
    const std::optional<DownloadTaskModel> current = task(taskId);
    if (!current)
        co_return;
    // With 400 of 1000 bytes received, 600 stay reserved. An unknown total of 0 gives a negative
    // remainder, which shrink() raises to 0.
    m_reservations->shrink(taskId, totalBytes - receivedBytes);
    // A report can arrive after a pause or a failure. A pending stop turns it into paused, and a
    // stored paused or failed status is kept, so late bytes do not make the task look active
    // again.
    DownloadStatusEnum status = DownloadStatusEnum::downloading;
    if (_isStopRequested(taskId))
        status = DownloadStatusEnum::paused;
    else if (current->status == DownloadStatusEnum::paused
        || current->status == DownloadStatusEnum::failed)
        status = current->status;
    // A fraction, not a percentage: 250 of 1000 bytes give 0.25, and 1200 of 1000 are cut to 1. An
    // unknown total gives 0 instead of a division by zero.
    const double percent
        = totalBytes < 1 ? 0.0 : std::clamp(double(receivedBytes) / double(totalBytes), 0.0, 1.0);
    DownloadTaskModel next = *current;
    next.status = status;
    next.progressModel = DownloadProgressModel { .receivedBytes = receivedBytes,
        .percent = percent,
        .speed = speed,
        .writeSpeed = 0,
        .chunks = chunks };
    QPointer self(this);
    // Progress goes to the task's watchers only; the grouped list is not rebuilt for every report.
    co_await updateTask(next, persist, false);
    if (!self)
        co_return;
    m_scheduler->noteProgress(taskId);
}

QCoro::Task<void> DownloadManagerIMPL::_resetPartialFiles(DownloadTaskModel task)
{
    QPointer self(this);
    // Closed before the files are removed, because some systems refuse to delete a file that is
    // still open. A failed close is ignored; if it matters, the removal below reports it.
    if (task.nativeSessionId) {
        try {
            if (m_fileStore)
                co_await m_fileStore->close(*task.nativeSessionId);
        } catch (...) { }
        if (!self)
            co_return;
    }
    const QString savePath = task.savePath;
    // Without a target there is no prefix to match, and an empty one would match a whole folder.
    if (savePath.isEmpty())
        co_return;
    // The path comes from the task box: files outside the download folder are not ours.
    if (!DownloadPaths::isRemovable(m_downloadRoot, savePath))
        throw DownloadPathError("The download path lies outside the download folder.");
    // Covers the target itself and its two working names. A missing file is fine, but one that
    // exists and can't be removed ends the reset with an error.
    for (const QString &suffix :
        { QString(), QString::fromLatin1(".download"), QString::fromLatin1(".merging") }) {
        const QString path = savePath + suffix;
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw std::runtime_error(("Cannot delete " + path).toStdString());
    }
    const QFileInfo target(savePath);
    const QDir folder = target.absoluteDir();
    if (folder.exists()) {
        // For "/d/ep.mp4" this matches "/d/ep.mp4.part0" and "/d/ep.mp4.part12" but not
        // "/d/ep.mp4.bak". Searching the folder instead of counting from the chunk list also finds
        // parts left by a run that split the file differently, and a plain prefix keeps brackets
        // in a name from acting as wildcards.
        const QString prefix = target.absoluteFilePath() + QString::fromLatin1(".part");
        const QFileInfoList entries
            = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries)
            if (entry.absoluteFilePath().startsWith(prefix)
                && !QFile::remove(entry.absoluteFilePath()))
                throw std::runtime_error(
                    ("Cannot delete " + entry.absoluteFilePath()).toStdString());
    }
    // Comes last, so a file that could not be deleted leaves the manifest in place as well.
    co_await m_manifests.remove(savePath);
}

// ---- The parts ---------------------------------------------------------------------------

void DownloadManagerIMPL::trackTransfer(const QString &taskId,
    QList<std::shared_ptr<CancelToken>> tokens, std::shared_ptr<AsyncMutex> progressLock)
{
    // Replaces the tokens of an earlier attempt, so a halt cancels only the current ones. Without
    // a lock, the one already registered for the task stays.
    m_cancelTokens.insert(taskId, tokens);
    if (progressLock)
        m_progressLocks.insert(taskId, progressLock);
}

void DownloadManagerIMPL::untrackTransfer(const QString &taskId)
{
    m_cancelTokens.remove(taskId);
    m_progressLocks.remove(taskId);
}

void DownloadManagerIMPL::step(const QString &name) const
{
    // The hook is optional; without one a step has no effect.
    if (m_stepHook)
        m_stepHook(name);
}

} // namespace zuvo
