#include "features/player/data/watch_progress/watch_progress_sync.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/stored_user.h"
#include "core/session/auth_manager.h"
#include "core/utils/async_primitives.h"
#include "core/utils/detach.h"
#include "share/playback/data/repository/watch_progress_repository.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace zuvo {

namespace {

void callOnItsWayOnce(const std::shared_ptr<std::function<void()>> &onItsWay)
{
    if (*onItsWay)
        std::exchange(*onItsWay, nullptr)();
}

} // namespace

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
    try {
        connect(&HiveBoxes::userInformation(store), &Box::changed, this,
            &WatchProgressSync::onUserStored);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Watch progress cannot follow the stored user:" << error.what();
    }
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
    const bool signedIn = m_authManager->loginNotifier()->value();
    if (!signedIn && !m_endedSessionUser) {
        m_outbox.dropUnsent(slot);
        return;
    }
    const qint64 user = signedIn ? userId() : *m_endedSessionUser;
    m_outbox.keepUnsent(slot, PendingWatchProgress { user, episodeId, seconds, positionSeconds });
}

void WatchProgressSync::dropUnsent(quint32 slot)
{
    m_outbox.dropUnsent(slot);
}

void WatchProgressSync::onAuthChanged()
{
    const LoginNotifier *notifier = m_authManager->loginNotifier();
    if (notifier->value()) {
        m_endedSessionUser.reset();
        detach(flush(), "WatchProgressSync sign-in flush");
        return;
    }
    if (!notifier->lastSignOutByUser()) {
        // Not the user's choice: the outbox waits for their next sign-in, whose flush sends it,
        // or drops it when someone else signs in. Read while the session still knows its user.
        m_endedSessionUser = userId();
        return;
    }
    m_endedSessionUser.reset();
    // Not through the lock: a signed-out user's progress must not wait behind running work.
    detach(m_outbox.clear(), "WatchProgressSync sign-out clear");
}

void WatchProgressSync::onUserStored()
{
    if (!m_waitingForUser || !m_authManager->loginNotifier()->value() || userId() == 0)
        return;
    m_waitingForUser = false;
    detach(flush(), "WatchProgressSync flush for the stored user");
}

QCoro::Task<bool> WatchProgressSync::sendOrEnqueue(
    EpisodeProgressRequest request, QString episodeId, std::function<void()> onItsWay)
{
    QPointer<WatchProgressSync> self(this);
    const OnItsWay once = std::make_shared<std::function<void()>>(std::move(onItsWay));
    std::shared_ptr<AsyncMutex> lock = m_lock;
    AsyncMutex::Guard guard = co_await lock->lock();
    bool result = false;
    if (self)
        result = co_await runSendOrEnqueue(request, std::move(episodeId), once);
    // A report that never went out (signed out, kept, the sender gone) is settled all the same.
    callOnItsWayOnce(once);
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
    EpisodeProgressRequest request, QString episodeId, OnItsWay onItsWay)
{
    QPointer<WatchProgressSync> self(this);
    std::shared_ptr<IAuthManager> authManager = m_authManager;
    std::shared_ptr<IWatchProgressRepository> repository = m_repository;
    try {
        const bool signedIn = co_await authManager->hasLogin();
        if (!self)
            co_return false;
        if (!signedIn) {
            if (!m_endedSessionUser)
                co_return false;
            // The service ended the session: kept for its user, as an undelivered report.
            co_await m_outbox.merge(
                episodeId, request.positionSeconds, *m_endedSessionUser, request.watchDeltaSeconds);
            co_return true;
        }
        const qint64 user = userId();
        std::optional<PendingWatchProgress> pending = m_outbox.get(episodeId);
        if (pending && !PendingWatchProgress::sameUser(pending->userId, user))
            pending.reset(); // another user's seconds; the merge below replaces them
        EpisodeProgressRequest combined;
        combined.watchDeltaSeconds = PendingWatchProgress::addSeconds(
            pending ? pending->watchDeltaSeconds : 0, request.watchDeltaSeconds);
        combined.positionSeconds = request.positionSeconds;
        // Named: GCC 12 destroys a capturing lambda twice as a temporary of a co_await.
        const auto onSent = [onItsWay] { callOnItsWayOnce(onItsWay); };
        const WatchProgressDelivery delivery
            = co_await repository->deliverWatchProgress(episodeId, combined, onSent);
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
        // Whose session this is shows once its profile is stored: a known user's records wait
        // until then, and the stored user starts the next flush.
        m_waitingForUser = user == 0
            && std::any_of(records.begin(), records.end(),
                [](const PendingWatchProgress &record) { return record.userId != 0; });
        for (const PendingWatchProgress &record : records) {
            if (user == 0 && record.userId != 0)
                continue;
            if (!PendingWatchProgress::sameUser(record.userId, user)) {
                // Another user's: the service ended their session, or they signed out while it
                // was being sent.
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
