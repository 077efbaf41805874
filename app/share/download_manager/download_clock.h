#pragma once
// The download manager's time: a seam so throttles and speed windows run on a test clock.
#include <QCoroTask>
#include <QCoroTimer>
#include <QDateTime>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <chrono>

namespace zuvo {

class DownloadClock
{
public:
    virtual ~DownloadClock() = default;
    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // Completes after the delay: retry back-offs and the offline-resume timers wait here.
    virtual QCoro::Task<void> sleep(qint64 ms)
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(std::max<qint64>(0, ms)));
        co_await timer;
    }
};

class SystemDownloadClock : public DownloadClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// How often transfers report and how watchers are throttled, in milliseconds.
struct DownloadTimings
{
    // A watcher sees an unchanged status and whole percent at most this often.
    qint64 watcherThrottle = 200;
    // Progress reports of one transfer are more than this apart.
    qint64 progressInterval = 100;
    // The shortest window a speed is measured over.
    qint64 speedWindow = 500;
    // Part transfers persist their progress at most this often.
    qint64 persistInterval = 2000;
    // Checkpointed transfers save a checkpoint this often while data flows.
    qint64 checkpointInterval = 5000;
    // A checkpointed range that delivers nothing for this long fails with a time-out.
    qint64 rangeIdleLimit = 15000;
    // The background lease is reminded this often while a transfer is active.
    qint64 heartbeatInterval = 10000;
};

} // namespace zuvo
