/*
 * Drives libmpv: calls such as open and seek become asynchronous requests, and libmpv's events
 * become state and stream values. An awaited request gets an id and an MpvReply in m_replies; the
 * matching reply event finishes it and resumes the coroutine in awaitFinished. The wakeup callback
 * only posts drainEvents, so events are handled on the engine object's own thread. A file opened
 * before the render context is ready waits in m_waitingOpen. releaseHandle destroys the handle and
 * fails the replies still open, so that no caller waits forever.
 */
#include "mpv_engine.h"

#include <QCoroSignal>
#include <QDebug>
#include <QTimer>
#include <clocale>
#include <cmath>
#include <mpv/client.h>
#include <stdexcept>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zuvo {

// One awaited command or property set.
class MpvReply : public QObject
{
    Q_OBJECT
public:
    // Set before done is emitted, so a caller that comes late sees it and does not wait for a
    // signal already sent.
    bool finished = false;
    // The libmpv code: negative for a failure, otherwise success.
    int error = 0;
    // An open that a later one replaced before it reached libmpv.
    bool replaced = false;
    // Only the first call counts. A refused property set, for example, finishes its reply but
    // leaves it in m_replies, and releaseHandle finishes it again without effect.
    void finish(int code)
    {
        if (finished)
            return;
        finished = true;
        error = code;
        emit done();
    }
    // Code 0 keeps awaitFinished from throwing. The flag has to be set before finish wakes the
    // waiting open, which reads it to leave early.
    void replace()
    {
        replaced = true;
        finish(0);
    }
signals:
    void done();
};

namespace {

// Shared by all observed properties; handleEvent tells them apart by name.
constexpr quint64 kObserveId = 1;

void postWakeup(void *context)
{
    // Runs on an engine thread: only posts.
    QMetaObject::invokeMethod(static_cast<QObject *>(context), "drainEvents", Qt::QueuedConnection);
}

// Rounds to the nearest millisecond: 1.2346 gives 1235. Negative, infinite and NaN values give 0,
// since llround has no usable result for the last two.
std::chrono::milliseconds toMs(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(qint64(std::llround(seconds * 1000.0)));
}

// Three decimals keep every millisecond: 83456 ms gives 83.456. QString::number writes a point in
// any locale.
QString secondsText(std::chrono::milliseconds value)
{
    return QString::number(double(value.count()) / 1000.0, 'f', 3);
}

// Holding the reply by value keeps it alive during the wait, even after handleEvent has taken it
// out of m_replies. A negative code is thrown as a runtime_error that begins with the given text.
QCoro::Task<void> awaitFinished(std::shared_ptr<MpvReply> reply, QString what)
{
    if (!reply->finished)
        co_await qCoro(reply.get(), &MpvReply::done);
    if (reply->error < 0)
        throw std::runtime_error(
            (what + QString::fromLatin1(": ") + QString::fromUtf8(mpv_error_string(reply->error)))
                .toStdString());
}

// A node tree for mpv_command_node_async, kept alive until the call returns (mpv copies it).
class NodeMap
{
public:
    // The key is kept as a bare pointer and must outlive the map, as the literals used here do;
    // the value is held by the map itself.
    void add(const char *key, const QByteArray &value)
    {
        m_keys.push_back(key);
        m_values.push_back(value);
    }
    // The map node; `child` (if any) is appended under `childKey`.
    mpv_node node(const char *childKey = nullptr, mpv_node *child = nullptr)
    {
        // The result points into this object, so the map must live until libmpv has been called,
        // and a second call to node invalidates the first result.
        m_nodes.clear();
        m_keyPointers.clear();
        for (size_t i = 0; i < m_keys.size(); ++i) {
            mpv_node n {};
            n.format = MPV_FORMAT_STRING;
            n.u.string = const_cast<char *>(m_values[i].constData());
            m_nodes.push_back(n);
            m_keyPointers.push_back(const_cast<char *>(m_keys[i]));
        }
        // Only the child's node is copied; its list still belongs to the map that made it, which
        // must stay alive as well.
        if (child) {
            m_nodes.push_back(*child);
            m_keyPointers.push_back(const_cast<char *>(childKey));
        }
        m_list.num = int(m_nodes.size());
        m_list.values = m_nodes.data();
        m_list.keys = m_keyPointers.data();
        mpv_node result {};
        result.format = MPV_FORMAT_NODE_MAP;
        result.u.list = &m_list;
        return result;
    }

private:
    std::vector<const char *> m_keys;
    std::vector<QByteArray> m_values;
    std::vector<mpv_node> m_nodes;
    std::vector<char *> m_keyPointers;
    mpv_node_list m_list {};
};

// A refused option is logged and start-up goes on with libmpv's own value for it.
void setOption(mpv_handle *handle, const char *name, const char *value)
{
    const int error = mpv_set_option_string(handle, name, value);
    if (error < 0)
        qWarning().noquote() << "video engine: option" << name
                             << "refused:" << mpv_error_string(error);
}

} // namespace

MpvEngine::MpvEngine()
{
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    m_handle = mpv_create();
    if (!m_handle)
        throw std::runtime_error("the video playback engine could not be created");
    // Options are set before mpv_initialize because some of them, such as config, have no effect
    // later. The libmpv output draws through the render API instead of opening its own window.
    setOption(m_handle, "vo", "libmpv");
    // The end stays loaded and paused, so the last second can be shown and watched again.
    setOption(m_handle, "keep-open", "yes");
    setOption(m_handle, "idle", "yes");
    setOption(m_handle, "config", "no");
    setOption(m_handle, "input-default-bindings", "no");
    setOption(m_handle, "osc", "no");
    setOption(m_handle, "load-scripts", "no");
    setOption(m_handle, "ytdl", "no");
    setOption(m_handle, "terminal", "no");
    setOption(m_handle, "hwdec", "no");
    const int error = mpv_initialize(m_handle);
    if (error < 0) {
        // A constructor that throws gets no destructor call, so the handle is freed here.
        mpv_terminate_destroy(std::exchange(m_handle, nullptr));
        throw std::runtime_error(
            std::string("the video playback engine could not start: ") + mpv_error_string(error));
    }
    // Asks for log events from warnings upwards, which handleEvent collects for the error text.
    mpv_request_log_messages(m_handle, "warn");
    mpv_observe_property(m_handle, kObserveId, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, kObserveId, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, kObserveId, "paused-for-cache", MPV_FORMAT_FLAG);
    // The duration before the position: a new file's length is known before its first position.
    mpv_observe_property(m_handle, kObserveId, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, kObserveId, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, kObserveId, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, kObserveId, "volume", MPV_FORMAT_DOUBLE);
    // The callback holds a bare pointer to this object, so releaseHandle has to clear it before
    // the engine goes.
    mpv_set_wakeup_callback(m_handle, &postWakeup, this);
}

MpvEngine::~MpvEngine()
{
    releaseHandle();
}

// Creating a handle and dropping it without initializing it shows that the library is usable. The
// numeric locale is set for the whole process, as in the constructor.
void MpvEngine::checkLibrary()
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle)
        throw std::runtime_error("the video playback engine could not be created");
    mpv_destroy(handle);
}

// Kept until releaseHandle runs it once, before the handle is destroyed.
void MpvEngine::setRenderContextRelease(std::function<void()> release)
{
    m_releaseRenderContext = std::move(release);
}

void MpvEngine::setRenderContextReady(bool ready)
{
    m_renderReady = ready;
    // The waiting file is taken out before load runs, because load publishes to streams and a
    // listener may call open again.
    if (ready && m_handle && m_waitingOpen) {
        const WaitingOpen waiting = *std::exchange(m_waitingOpen, std::nullopt);
        load(waiting.item, waiting.reply);
    }
}

void MpvEngine::setHardwareDecoding(bool enabled)
{
    if (!m_handle)
        return;
    // Sent with reply id 0, so a refusal is not reported to the caller.
    const char *value = enabled ? "auto-safe" : "no";
    mpv_set_property_async(m_handle, 0, "hwdec", MPV_FORMAT_STRING, &value);
}

// In plain functions such as seek and setProperty this throws at the call itself; in open, a
// coroutine, the exception comes through the task.
void MpvEngine::requireHandle() const
{
    if (!m_handle)
        throw std::runtime_error("the video playback engine was released");
}

// With m_nextReply at 4 the counter becomes 5 and the id 6. load draws from the same counter, so
// their ids do not collide.
std::shared_ptr<MpvReply> MpvEngine::newReply(quint64 &id)
{
    // Reply id 0 is left to calls nobody waits for.
    id = ++m_nextReply + 1;
    auto reply = std::make_shared<MpvReply>();
    m_replies.insert(id, reply);
    return reply;
}

QCoro::Task<void> MpvEngine::setProperty(const char *name, QString value)
{
    requireHandle();
    quint64 id = 0;
    auto reply = newReply(id);
    // libmpv copies the string before the call returns, so a local buffer is enough. The string
    // format expects the address of the pointer, hence &data below.
    const QByteArray text = value.toUtf8();
    const char *data = text.constData();
    const int error = mpv_set_property_async(m_handle, id, name, MPV_FORMAT_STRING, &data);
    // A refused request gets no reply event, so it is finished here and awaitFinished throws
    // without waiting.
    if (error < 0)
        reply->finish(error);
    return awaitFinished(reply, QString::fromLatin1(name));
}

void MpvEngine::load(const MediaItem &item, std::shared_ptr<MpvReply> reply)
{
    m_loaded = false;
    m_eof = false;
    // Keeps buffering reported as true until playback restarts or a file ends.
    m_awaitingRestart = true;
    // The last file's position and length are not this one's: none until it reports its own.
    m_timePos = 0;
    m_duration = 0;
    m_errorLines.clear();
    publishBuffering();
    publishPlaying();

    // Named arguments: the positional order of loadfile changed between engine versions.
    NodeMap options;
    // A start is passed with every file: 83456 ms becomes 83.456, and a missing one becomes none.
    const QByteArray start = item.start ? secondsText(*item.start).toLatin1() : QByteArray("none");
    options.add("start", start);
    if (!item.hostHeader.isEmpty())
        options.add("http-header-fields", "Host: " + item.hostHeader);
    mpv_node optionsNode = options.node();
    NodeMap command;
    command.add("name", "loadfile");
    command.add("url", item.url.toUtf8());
    command.add("flags", "replace");
    mpv_node commandNode = command.node("options", &optionsNode);

    // Reply id 0 is left to calls nobody waits for.
    const quint64 id = ++m_nextReply + 1;
    m_replies.insert(id, reply);
    const int error = mpv_command_node_async(m_handle, id, &commandNode);
    // No event follows a refused command, so the entry is removed and the waiting open gets the
    // error here.
    if (error < 0) {
        m_replies.remove(id);
        reply->finish(error);
    }
}

QCoro::Task<void> MpvEngine::open(MediaItem item)
{
    requireHandle();
    // The engine can be destroyed during the wait below, so self is checked before a member is
    // used again.
    QPointer<MpvEngine> self(this);
    auto reply = std::make_shared<MpvReply>();
    if (m_renderReady) {
        load(item, reply);
    } else {
        // The video output fails without a render context: the file waits for the view and goes
        // to libmpv the moment the view is ready. A later open replaces it while it waits, so
        // libmpv never fetches a file only to drop it.
        if (m_waitingOpen)
            m_waitingOpen->reply->replace();
        m_waitingOpen = WaitingOpen { std::move(item), reply };
    }
    // The reply says that libmpv accepted the command, not that the file plays. A file that fails
    // to load is reported later through errorStream.
    co_await awaitFinished(reply, QString::fromLatin1("Open failed"));
    if (!self || reply->replaced)
        co_return;
    // Pause survives a new file: the next episode would otherwise start paused.
    co_await self->setProperty("pause", QString::fromLatin1("no"));
}

QCoro::Task<void> MpvEngine::play()
{
    return setProperty("pause", QStringLiteral("no"));
}

QCoro::Task<void> MpvEngine::pause()
{
    return setProperty("pause", QStringLiteral("yes"));
}

// For callers that cannot await: a released engine is ignored and a refused request is only
// logged.
void MpvEngine::pauseUnawaited()
{
    if (!m_handle)
        return;
    const char *yes = "yes";
    const int error = mpv_set_property_async(m_handle, 0, "pause", MPV_FORMAT_STRING, &yes);
    if (error < 0)
        qWarning().noquote() << QStringLiteral("Pause failed: ")
                + QString::fromUtf8(mpv_error_string(error));
}

QCoro::Task<void> MpvEngine::seek(std::chrono::milliseconds position)
{
    requireHandle();
    quint64 id = 0;
    auto reply = newReply(id);
    const QByteArray target = secondsText(position).toLatin1();
    // The exact flag seeks to the given time instead of a nearby keyframe. The null pointer ends
    // the argument list.
    const char *args[] = { "seek", target.constData(), "absolute+exact", nullptr };
    const int error = mpv_command_async(m_handle, id, args);
    if (error < 0)
        reply->finish(error);
    return awaitFinished(reply, QStringLiteral("seek"));
}

// The rate is not clamped; a value that libmpv refuses comes back as an exception.
QCoro::Task<void> MpvEngine::setRate(double rate)
{
    return setProperty("speed", QString::number(rate, 'f', 3));
}

// Limited to 0 through 1, so 1.5 is sent as 1.00.
QCoro::Task<void> MpvEngine::setPanscan(double panscan)
{
    return setProperty("panscan", QString::number(std::clamp(panscan, 0.0, 1.0), 'f', 2));
}

// Limited to 0 through 100, so 150 is sent as 100.00.
QCoro::Task<void> MpvEngine::setVolume(double volume)
{
    return setProperty("volume", QString::number(std::clamp(volume, 0.0, 100.0), 'f', 2));
}

// Unloads the file but keeps the handle; with the idle option set, libmpv stays running and
// another open can follow.
QCoro::Task<void> MpvEngine::stop()
{
    requireHandle();
    quint64 id = 0;
    auto reply = newReply(id);
    const char *args[] = { "stop", nullptr };
    const int error = mpv_command_async(m_handle, id, args);
    if (error < 0)
        reply->finish(error);
    return awaitFinished(reply, QStringLiteral("stop"));
}

// releaseHandle returns at once when the handle is gone, so a second dispose, or the destructor
// afterwards, does nothing.
QCoro::Task<void> MpvEngine::dispose()
{
    releaseHandle();
    co_return;
}

void MpvEngine::releaseHandle()
{
    if (!m_handle)
        return;
    // The render context belongs to the handle and goes first, with its GL context current.
    if (auto release = std::exchange(m_releaseRenderContext, nullptr))
        release();
    // No drainEvents is posted from here on, and one already posted finds m_handle null and stops.
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    const char *args[] = { "stop", nullptr };
    mpv_command_async(m_handle, 0, args);
    mpv_terminate_destroy(std::exchange(m_handle, nullptr));
#ifdef __GLIBC__
    // The engine's buffers go back to the system with it, not at the next allocation's whim.
    malloc_trim(0);
#endif
    m_renderReady = false;
    // finish can resume callers that use the engine again, so the loop runs over a map already
    // moved out of the member. The handle is null by now, so new requests throw instead of joining
    // it.
    const auto pending = std::exchange(m_replies, {});
    for (const auto &reply : pending)
        reply->finish(MPV_ERROR_UNINITIALIZED);
    if (const auto waiting = std::exchange(m_waitingOpen, std::nullopt))
        waiting->reply->finish(MPV_ERROR_UNINITIALIZED);
}

bool MpvEngine::isPlaying() const
{
    requireHandle();
    // The keep-open option leaves a finished file loaded, so the end has to be checked separately.
    return m_loaded && !m_paused && !m_eof;
}

std::chrono::milliseconds MpvEngine::position() const
{
    requireHandle();
    return toMs(m_timePos);
}

std::chrono::milliseconds MpvEngine::duration() const
{
    requireHandle();
    return toMs(m_duration);
}

// Publishes changes only. The new value is stored before it is sent, so a listener that calls back
// in does not cause a repeat.
void MpvEngine::publishPlaying()
{
    const bool playing = m_loaded && !m_paused && !m_eof;
    if (m_publishedPlaying == playing)
        return;
    m_publishedPlaying = playing;
    playingStream.add(playing);
}

void MpvEngine::publishBuffering()
{
    // True from load until playback restarts, and later whenever a loaded file pauses for its
    // cache. A cache pause without a loaded file does not count.
    const bool buffering = m_awaitingRestart || (m_loaded && m_pausedForCache);
    if (m_publishedBuffering == buffering)
        return;
    m_publishedBuffering = buffering;
    bufferingStream.add(buffering);
}

void MpvEngine::drainEvents()
{
    // A listener reached through handleEvent may release or destroy the engine, so both are
    // checked before each read. The timeout of 0 returns MPV_EVENT_NONE on an empty queue instead
    // of blocking.
    QPointer<MpvEngine> self(this);
    while (self && m_handle) {
        mpv_event *event = mpv_wait_event(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
    }
}

void MpvEngine::handleEvent(const mpv_event &event)
{
    QPointer<MpvEngine> self(this);
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY: {
        // take removes the entry, so a reply is finished by one event. Id 0 is not in the map and
        // gives null.
        if (auto reply = m_replies.take(event.reply_userdata))
            reply->finish(event.error);
        return;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        // A failed open logs its cause (an HTTP status) as a warning before the error itself.
        if (message->log_level <= MPV_LOG_LEVEL_WARN) {
            // Lower levels are more severe, so errors are collected along with warnings. Only the
            // last two lines stay: with a and b held, a new c pushes out a.
            m_errorLines.append(QString::fromUtf8(message->prefix) + QStringLiteral(": ")
                + QString::fromUtf8(message->text).trimmed());
            while (m_errorLines.size() > 2)
                m_errorLines.removeFirst();
        }
        return;
    }
    case MPV_EVENT_START_FILE:
        m_loaded = false;
        publishPlaying();
        return;
    case MPV_EVENT_FILE_LOADED:
        m_loaded = true;
        publishPlaying();
        return;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_awaitingRestart = false;
        publishBuffering();
        return;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        m_loaded = false;
        m_awaitingRestart = false;
        publishBuffering();
        // Publishing may have led a listener to destroy the engine.
        if (!self)
            return;
        publishPlaying();
        if (!self)
            return;
        // Stopping or replacing the file is no error.
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            // The cause may still sit in the log behind this event: read on before telling.
            const QString reason = QString::fromUtf8(mpv_error_string(end->error));
            // Passing this as context drops the call if the engine is destroyed first. The text
            // becomes the reason, then a colon and the collected lines joined by semicolons.
            QTimer::singleShot(0, this, [this, reason] {
                drainEvents();
                QString text = reason;
                if (!m_errorLines.isEmpty())
                    text += QStringLiteral(": ") + m_errorLines.join(QStringLiteral("; "));
                errorStream.add(text);
            });
        }
        return;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        const QByteArray name(property->name);
        const bool present = property->format != MPV_FORMAT_NONE && property->data;
        // A property without a value also comes through here, so an unavailable flag counts as
        // false.
        if (property->format == MPV_FORMAT_FLAG || !present) {
            const bool flag = present && *static_cast<int *>(property->data) != 0;
            if (name == "pause") {
                m_paused = flag;
                publishPlaying();
            } else if (name == "eof-reached") {
                // Both edges are worked out before m_eof is overwritten. completedStream gets true
                // on reaching the end and false on leaving it, but nothing for a repeated value.
                const bool rising = flag && !m_eof;
                const bool falling = !flag && m_eof;
                m_eof = flag;
                publishPlaying();
                if (self && (rising || falling))
                    completedStream.add(flag);
            } else if (name == "paused-for-cache") {
                m_pausedForCache = flag;
                publishBuffering();
            }
            // Flags are done here; a property without a value goes on to the reset below.
            if (property->format == MPV_FORMAT_FLAG)
                return;
        }
        if (!present) {
            // Unavailable: no file, or one still loading or failed. What was read before is gone.
            if (name == "time-pos")
                m_timePos = 0;
            else if (name == "duration")
                m_duration = 0;
            return;
        }
        // Only properties observed as doubles, and with a value, get this far, so the cast fits.
        const double value = *static_cast<double *>(property->data);
        if (name == "time-pos") {
            // Compared in whole milliseconds: 12.3401 and 12.3404 both give 12340, so the second
            // is stored but not published.
            const bool changed = toMs(value) != toMs(m_timePos);
            m_timePos = value;
            if (changed)
                positionStream.add(toMs(value));
        } else if (name == "duration") {
            const bool changed = toMs(value) != toMs(m_duration);
            m_duration = value;
            if (changed)
                durationStream.add(toMs(value));
        } else if (name == "speed") {
            m_speed = value;
        } else if (name == "volume") {
            m_volume = value;
        }
        return;
    }
    default:
        return;
    }
}

} // namespace zuvo

#include "mpv_engine.moc"
