#pragma once
// The download manager's time: a seam so throttles and speed windows run on a test clock.
#include <QDateTime>
#include <QtGlobal>

namespace zuvo {

class DownloadClock
{
public:
    virtual ~DownloadClock() = default;
    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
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
};

} // namespace zuvo
