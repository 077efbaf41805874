#pragma once
// Reports a zero progress record once per episode after its download completed, so the
// service lists the episode as started.
#include "core/utils/async_primitives.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <map>
#include <memory>

namespace zuvo {

class BoxStore;
class WatchProgressSync;

class DownloadWatchProgressSeeder : public QObject
{
    Q_OBJECT
public:
    // `store` null: the process-wide box store.
    explicit DownloadWatchProgressSeeder(std::shared_ptr<WatchProgressSync> sync,
        BoxStore *store = nullptr, QObject *parent = nullptr);

    // True at once when the episode is marked seeded; otherwise joins the episode's running
    // seeding or starts one. True when the report was delivered or queued (and the episode is
    // then marked), false otherwise.
    QCoro::Task<bool> seedIfNeeded(QString episodeId);
    // Marks the episode seeded without reporting anything.
    void skipIfAlreadyHasProgress(const QString &episodeId);

    int runningSeedings() const { return int(m_running.size()); }

private:
    struct Running
    {
        quint64 id = 0;
        SharedTask<bool> task;
    };

    QCoro::Task<bool> seed(QString episodeId);

    std::shared_ptr<WatchProgressSync> m_sync;
    BoxStore *m_store;
    std::map<QString, Running> m_running;
    quint64 m_nextId = 0;
};

} // namespace zuvo
