#pragma once
// A playback engine whose calls are recorded and return tasks the test completes or fails (or
// that complete at once), and whose streams and reads the test drives.
#include "core/playback/playback_engine.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <memory>

namespace zuvo::test {

// A few rounds of posted events: the engine's queued signals and the coroutines they resume.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class FakeEngine : public IPlaybackEngine
{
public:
    struct Pending;
    struct Call
    {
        QString name;
        double value = 0; // seek milliseconds, rate, volume
        MediaItem item;
        std::shared_ptr<Pending> pending;
    };

    ~FakeEngine() override;

    // Calls complete as they are made unless this is false.
    bool autoComplete = true;
    QList<Call> calls;
    // Names of the calls, kept by the test past the engine's release.
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    bool playingValue = false;
    std::chrono::milliseconds positionValue { 0 };
    std::chrono::milliseconds durationValue { 0 };
    bool disposed = false;
    // Reads throw this when not empty.
    QString readFailure;

    QStringList names() const;
    int count(const QString &name) const;
    void complete(int index);
    void fail(int index, const QString &error);

    QCoro::Task<void> open(MediaItem item) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    QCoro::Task<void> setRate(double rate) override;
    QCoro::Task<void> setPanscan(double panscan) override;
    QCoro::Task<void> setVolume(double volume) override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> dispose() override;

    bool isPlaying() const override;
    std::chrono::milliseconds position() const override;
    std::chrono::milliseconds duration() const override;

private:
    QCoro::Task<void> record(QString name, double value, MediaItem item = {});
    void checkRead() const;
};

} // namespace zuvo::test
