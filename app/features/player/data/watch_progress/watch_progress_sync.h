#pragma once
// The one sender of watch progress. Reports that cannot be delivered wait in the outbox; every
// send and flush of the process runs one after another under this object's lock.
#include "core/model/episode_watch_progress_model.h"
#include "features/player/data/watch_progress/watch_progress_outbox.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class AsyncMutex;
class BoxStore;
class IAuthManager;
class IWatchProgressRepository;

class WatchProgressSync : public QObject
{
    Q_OBJECT
public:
    // Starts listening to the session's login notifier: a sign-in starts a flush, the user's own
    // Log Out empties the outbox, and a session the service ended leaves it to its user's return.
    // Seconds that the trackers of a killed run kept join the outbox at once, so the start-up
    // flush sends them. `store` null: the process-wide box store.
    WatchProgressSync(std::shared_ptr<IWatchProgressRepository> repository,
        std::shared_ptr<IAuthManager> authManager, BoxStore *store = nullptr,
        QObject *parent = nullptr);
    ~WatchProgressSync() override;

    // True when the report (with what the outbox held for the episode) was delivered or kept in
    // the outbox; false when the user signed out or the step failed. After a session the service
    // ended, the report waits in the outbox for its user. `onItsWay` is called once, as the report
    // is written to its connection or settled without going out: a caller that only needs the
    // report to go out first need not wait for the service's answer.
    QCoro::Task<bool> sendOrEnqueue(EpisodeProgressRequest request, QString episodeId,
        std::function<void()> onItsWay = {});
    // Sends the outbox in key order and stops at the first record that is not delivered. Records
    // of another user go; those of a known user wait while the signed-in user is not known yet.
    QCoro::Task<void> flush();

    // The cached user's id, 0 when there is none or it cannot be read.
    qint64 userId() const;

    // A tracker's own slot for its unsent seconds, unique in this run.
    quint32 claimUnsentSlot() { return m_nextUnsentSlot++; }
    // Keeps a tracker's unsent seconds and position on disk; after the user's own Log Out nothing
    // is kept, as a report would be refused.
    void keepUnsent(quint32 slot, const QString &episodeId, qint64 seconds, qint64 positionSeconds);
    void dropUnsent(quint32 slot);

private:
    void onAuthChanged();
    void onUserStored();
    // The caller's `onItsWay`, shared with the step so that whichever comes first calls it.
    using OnItsWay = std::shared_ptr<std::function<void()>>;
    QCoro::Task<bool> runSendOrEnqueue(
        EpisodeProgressRequest request, QString episodeId, OnItsWay onItsWay);
    QCoro::Task<void> runFlush();

    std::shared_ptr<IWatchProgressRepository> m_repository;
    std::shared_ptr<IAuthManager> m_authManager;
    BoxStore *m_store;
    WatchProgressOutbox m_outbox;
    // Shared with running work, which may outlive this object.
    std::shared_ptr<AsyncMutex> m_lock;
    quint32 m_nextUnsentSlot = 0;
    // The user of a session the service ended, until the next sign-in: what is still unsent is
    // theirs.
    std::optional<qint64> m_endedSessionUser;
    // A flush left records waiting for the signed-in user to be known.
    bool m_waitingForUser = false;
};

} // namespace zuvo
