#include "features/player/data/watch_progress/watch_progress_sync.h"

#include "core/db/box_store.h"
#include "core/db/stored_user.h"
#include "core/session/auth_manager.h"
#include "core/utils/async_primitives.h"
#include "core/utils/detach.h"
#include "share/playback/data/repository/watch_progress_repository.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

WatchProgressSync::WatchProgressSync(std::shared_ptr<IWatchProgressRepository> repository,
    std::shared_ptr<IAuthManager> authManager, BoxStore *store, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_authManager(std::move(authManager))
    , m_store(store)
    , m_outbox(store)
    , m_lock(std::make_shared<AsyncMutex>())
{
    connect(m_authManager->loginNotifier(), &LoginNotifier::changed, this,
        &WatchProgressSync::onAuthChanged);
    // One sender per run, made before its first tracker: every slot is an earlier run's.
    m_outbox.adoptUnsent();
}

WatchProgressSync::~WatchProgressSync() = default;

qint64 WatchProgressSync::userId() const
{
    const std::optional<UserModel> user = storedUser(m_store);
    return user ? user->id : 0;
}

void WatchProgressSync::keepUnsent(
    quint32 slot, const QString &episodeId, qint64 seconds, qint64 positionSeconds)
{
    if (!m_authManager->loginNotifier()->value()) {
        m_outbox.dropUnsent(slot);
        return;
    }
    m_outbox.keepUnsent(
        slot, PendingWatchProgress { userId(), episodeId, seconds, positionSeconds });
}

void WatchProgressSync::dropUnsent(quint32 slot)
{
    m_outbox.dropUnsent(slot);
}

void WatchProgressSync::onAuthChanged()
{
    if (m_authManager->loginNotifier()->value()) {
        detach(flush(), "WatchProgressSync sign-in flush");
        return;
    }
    // Not through the lock: a signed-out user's progress must not wait behind running work.
    detach(m_outbox.clear(), "WatchProgressSync sign-out clear");
}

QCoro::Task<bool> WatchProgressSync::sendOrEnqueue(
    EpisodeProgressRequest request, QString episodeId)
{
    QPointer<WatchProgressSync> self(this);
    std::shared_ptr<AsyncMutex> lock = m_lock;
    AsyncMutex::Guard guard = co_await lock->lock();
    if (!self)
        co_return false;
    const bool result = co_await runSendOrEnqueue(request, std::move(episodeId));
    co_return result;
}

QCoro::Task<void> WatchProgressSync::flush()
{
    QPointer<WatchProgressSync> self(this);
    std::shared_ptr<AsyncMutex> lock = m_lock;
    AsyncMutex::Guard guard = co_await lock->lock();
    if (!self)
        co_return;
    co_await runFlush();
}

QCoro::Task<bool> WatchProgressSync::runSendOrEnqueue(
    EpisodeProgressRequest request, QString episodeId)
{
    QPointer<WatchProgressSync> self(this);
    std::shared_ptr<IAuthManager> authManager = m_authManager;
    std::shared_ptr<IWatchProgressRepository> repository = m_repository;
    try {
        const bool signedIn = co_await authManager->hasLogin();
        if (!self || !signedIn)
            co_return false;
        const qint64 user = userId();
        std::optional<PendingWatchProgress> pending = m_outbox.get(episodeId);
        if (pending && !PendingWatchProgress::sameUser(pending->userId, user))
            pending.reset(); // another user's seconds; the merge below replaces them
        EpisodeProgressRequest combined;
        combined.watchDeltaSeconds = PendingWatchProgress::addSeconds(
            pending ? pending->watchDeltaSeconds : 0, request.watchDeltaSeconds);
        combined.positionSeconds = request.positionSeconds;
        const WatchProgressDelivery delivery
            = co_await repository->deliverWatchProgress(episodeId, combined);
        if (!self)
            co_return false;
        if (delivery == WatchProgressDelivery::refused)
            qDebug().noquote() << "Watch progress refused, dropped:" << episodeId;
        if (delivery != WatchProgressDelivery::failed) {
            co_await m_outbox.deleteRecord(episodeId);
            co_return true;
        }
        // Kept for the next report of this episode or the next flush.
        co_await m_outbox.merge(
            episodeId, request.positionSeconds, user, request.watchDeltaSeconds);
        co_return true;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Watch progress send/enqueue failed:" << error.what();
    }
    co_return false;
}

QCoro::Task<void> WatchProgressSync::runFlush()
{
    QPointer<WatchProgressSync> self(this);
    std::shared_ptr<IAuthManager> authManager = m_authManager;
    std::shared_ptr<IWatchProgressRepository> repository = m_repository;
    try {
        const bool signedIn = co_await authManager->hasLogin();
        if (!self || !signedIn)
            co_return;
        const qint64 user = userId();
        const QList<PendingWatchProgress> records = m_outbox.values();
        for (const PendingWatchProgress &record : records) {
            if (!PendingWatchProgress::sameUser(record.userId, user)) {
                // Left by a user who signed out while it was being sent.
                qDebug().noquote() << "Watch progress of another user dropped:" << record.episodeId;
                co_await m_outbox.deleteRecord(record.episodeId);
                continue;
            }
            EpisodeProgressRequest request;
            request.watchDeltaSeconds = record.watchDeltaSeconds;
            request.positionSeconds = record.positionSeconds;
            const WatchProgressDelivery delivery
                = co_await repository->deliverWatchProgress(record.episodeId, request);
            if (!self || delivery == WatchProgressDelivery::failed)
                co_return; // Later records wait, so delivery keeps the outbox's order.
            if (delivery == WatchProgressDelivery::refused)
                qDebug().noquote() << "Watch progress refused, dropped:" << record.episodeId;
            co_await m_outbox.deleteRecord(record.episodeId);
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "Watch progress flush failed:" << error.what();
    }
}

} // namespace zuvo
