/*
 * Stands in for the playback engine: commands are recorded and their tasks end when the test says
 * so. Each command passes through record(), whose task waits in awaitPending() until complete() or
 * fail() wakes it, or ends at once with autoComplete. Reads return values the test sets; play()
 * and pause() do not change playingValue.
 */
#include "support/fake_engine.h"

#include "core/utils/async_primitives.h"

#include <QCoroSignal>
#include <stdexcept>

namespace zuvo::test {

// Shared by the recorded call and its waiting task, so it outlives whichever goes first.
struct FakeEngine::Pending
{
    bool done = false;
    QString error;
    std::unique_ptr<detail::AsyncSignal> signal = std::make_unique<detail::AsyncSignal>();
};

namespace {

QCoro::Task<void> awaitPending(std::shared_ptr<FakeEngine::Pending> pending)
{
    // A call already done must skip the wait, because its signal will not fire again.
    if (!pending->done)
        co_await qCoro(pending->signal.get(), &detail::AsyncSignal::fired);
    if (!pending->error.isEmpty())
        throw std::runtime_error(pending->error.toStdString());
}

} // namespace

FakeEngine::~FakeEngine() = default;

QStringList FakeEngine::names() const
{
    QStringList out;
    for (const Call &call : calls)
        out << call.name;
    return out;
}

int FakeEngine::count(const QString &name) const
{
    return int(names().count(name));
}

void FakeEngine::complete(int index)
{
    // This copy keeps the state alive while the woken task runs, even if the test clears the
    // calls.
    auto pending = calls.at(index).pending;
    if (pending->done)
        return;
    pending->done = true;
    emit pending->signal->fired();
}

void FakeEngine::fail(int index, const QString &error)
{
    // Stored before the wake-up, because the resumed task reads it. A call that had already
    // completed is not woken again.
    calls.at(index).pending->error = error;
    complete(index);
}

QCoro::Task<void> FakeEngine::record(QString name, double value, MediaItem item)
{
    auto pending = std::make_shared<Pending>();
    pending->done = autoComplete;
    // Must precede the next line, which moves the name away.
    journal->append(name);
    calls.append({ std::move(name), value, std::move(item), pending });
    return awaitPending(pending);
}

QCoro::Task<void> FakeEngine::open(MediaItem item)
{
    // As the real engine: the last file's position and length are not the new one's.
    positionValue = std::chrono::milliseconds(0);
    durationValue = std::chrono::milliseconds(0);
    return record(QStringLiteral("open"), 0, std::move(item));
}
QCoro::Task<void> FakeEngine::play()
{
    return record(QStringLiteral("play"), 0);
}
QCoro::Task<void> FakeEngine::pause()
{
    return record(QStringLiteral("pause"), 0);
}
QCoro::Task<void> FakeEngine::seek(std::chrono::milliseconds position)
{
    return record(QStringLiteral("seek"), double(position.count()));
}
QCoro::Task<void> FakeEngine::setRate(double rate)
{
    return record(QStringLiteral("rate"), rate);
}
QCoro::Task<void> FakeEngine::setPanscan(double panscan)
{
    return record(QStringLiteral("panscan"), panscan);
}
QCoro::Task<void> FakeEngine::setVolume(double volume)
{
    return record(QStringLiteral("volume"), volume);
}
QCoro::Task<void> FakeEngine::stop()
{
    return record(QStringLiteral("stop"), 0);
}
QCoro::Task<void> FakeEngine::dispose()
{
    // Set at the call, so reads throw even while the dispose task is pending.
    disposed = true;
    return record(QStringLiteral("dispose"), 0);
}

void FakeEngine::checkRead() const
{
    if (disposed)
        throw std::runtime_error("engine disposed");
    if (!readFailure.isEmpty())
        throw std::runtime_error(readFailure.toStdString());
}

bool FakeEngine::isPlaying() const
{
    checkRead();
    return playingValue;
}
std::chrono::milliseconds FakeEngine::position() const
{
    checkRead();
    return positionValue;
}
std::chrono::milliseconds FakeEngine::duration() const
{
    checkRead();
    return durationValue;
}

} // namespace zuvo::test
