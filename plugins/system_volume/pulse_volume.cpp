/*
 * Reads, sets and watches the volume of the default PulseAudio sink without blocking, on a GLib
 * main loop. Requests pass through whenReady(), which runs them at once on a live connection or
 * queues them while one is made. Server calls are tracked as Request objects until their callback
 * reaches finish(), which hands the result to a continuation and so to the caller's future. When
 * the connection fails or the object goes, failPending() completes what is still waiting with no
 * value. The state has no lock, so calls have to come from the thread that runs the loop.
 */
#ifndef _WIN32
#include "plugins/system_volume/pulse_volume.h"

#include <QPromise>

#include "plugins/system_volume/pulse_library.h"

#include <algorithm>
#include <cmath>

namespace zuvo {

namespace {

// The sound server resolves this name to whatever output is the default at the time.
const char kPulseDefaultSink[] = "@DEFAULT_SINK@";

// Only called once a loop or context exists, that is once the library has loaded.
const PulseLibrary &pulse()
{
    return *pulseLibrary();
}

void completePulsePromise(QPromise<std::optional<double>> &promise, std::optional<double> value)
{
    promise.addResult(value);
    promise.finish();
}

} // namespace

// One outstanding server operation. It stays listed until the server has answered it, so a
// late answer after a failure still finds it (and is then dropped).
struct PulseVolume::Request
{
    PulseVolume *owner = nullptr;
    std::function<void(std::optional<double>, int)> done;
    // For a query this collects the reply until the end marker; for a change it holds the level
    // asked for, reported once the server confirms.
    std::optional<double> level;
    int channels = 0;
    bool answered = false;
};

PulseVolume::PulseVolume() = default;

// Every waiting connection attempt and unanswered request hears that the sound server is gone.
void PulseVolume::failPending()
{
    // The list is moved out first because a continuation may call whenReady() again, which could
    // otherwise append to the list being walked.
    auto waiting = std::move(m_waiting);
    for (auto &next : waiting)
        next(false);
    for (auto &request : m_requests) {
        if (!request->answered) {
            // The flag is set while the entry stays listed, so finish() recognises a late reply
            // and does not deliver a second result.
            request->answered = true;
            request->done(std::nullopt, 0);
        }
    }
}

PulseVolume::~PulseVolume()
{
    // The order matters: the level callback is cleared first so that nothing is published during
    // teardown, waiting callers are answered while their requests still exist, and the loop is
    // freed last because the context runs on its API.
    m_onLevel = nullptr;
    failPending();
    dropContext();
    if (m_loop)
        pulse().pa_glib_mainloop_free(m_loop);
}

void PulseVolume::dropContext()
{
    if (m_context) {
        // Disconnecting itself reports a state change, and both callbacks carry a pointer to this
        // object, so they are removed first.
        pulse().pa_context_set_state_callback(m_context, nullptr, nullptr);
        pulse().pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pulse().pa_context_disconnect(m_context);
        pulse().pa_context_unref(m_context);
        m_context = nullptr;
    }
    // Nothing answers once the context is gone.
    m_requests.clear();
    m_subscribed = false;
}

void PulseVolume::whenReady(std::function<void(bool)> next)
{
    switch (m_link) {
    case Link::ready:
        next(true);
        return;
    case Link::connecting:
        m_waiting.push_back(std::move(next));
        return;
    case Link::idle:
    case Link::failed:
        // The continuation is queued before connectServer() runs, because that call may fail
        // immediately and then has to answer it with false.
        m_waiting.push_back(std::move(next));
        connectServer();
        return;
    }
}

void PulseVolume::connectServer()
{
    // A failed link is retried at the next call: the sound server may have come back.
    dropContext();
    if (!m_loop && pulseLibrary())
        m_loop = pulse().pa_glib_mainloop_new(nullptr);
    m_link = Link::connecting;
    m_context = m_loop ? pulse().pa_context_new(pulse().pa_glib_mainloop_get_api(m_loop), "zuvo")
                       : nullptr;
    if (m_context) {
        pulse().pa_context_set_state_callback(
            m_context,
            [](pa_context *, void *self) { static_cast<PulseVolume *>(self)->onContextState(); },
            this);
        // Never start a sound server of our own: without one the engine's volume is used.
        if (pulse().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0)
            return;
    }
    // Reached when the library, the loop, the context or the connection attempt is not to be had.
    // The callers hear it now, and the failed link makes the next call try again.
    m_link = Link::failed;
    auto waiting = std::move(m_waiting);
    for (auto &next : waiting)
        next(false);
}

void PulseVolume::onContextState()
{
    const pa_context_state_t state = pulse().pa_context_get_state(m_context);
    if (state == PA_CONTEXT_READY) {
        m_link = Link::ready;
        // A new context has no subscription, so a stored callback is subscribed again after a
        // reconnection, ahead of the queued work. The link is already ready, so watch() gets
        // through whenReady() without queueing.
        if (m_onLevel && !m_subscribed)
            watch(m_onLevel);
        auto waiting = std::move(m_waiting);
        for (auto &next : waiting)
            next(true);
        return;
    }
    if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
        return;
    m_link = Link::failed;
    m_subscribed = false;
    failPending();
}

PulseVolume::Request *PulseVolume::track(std::function<void(std::optional<double>, int)> done)
{
    auto request = std::make_unique<Request>();
    request->owner = this;
    request->done = std::move(done);
    m_requests.push_back(std::move(request));
    // Each request has its own allocation, so the pointer given to the server stays valid while
    // other entries come and go.
    return m_requests.back().get();
}

void PulseVolume::finish(Request *request, std::optional<double> level, int channels)
{
    auto it = std::find_if(m_requests.begin(), m_requests.end(),
        [request](const std::unique_ptr<Request> &r) { return r.get() == request; });
    if (it == m_requests.end())
        return;
    // The request leaves the list before its continuation runs, since set() tracks a second
    // request from inside one and so changes m_requests.
    std::unique_ptr<Request> owned = std::move(*it);
    m_requests.erase(it);
    if (!owned->answered) {
        owned->answered = true;
        owned->done(level, channels);
    }
}

void PulseVolume::queryDefaultSink(std::function<void(std::optional<double>, int)> done)
{
    Request *request = track(std::move(done));
    pa_operation *operation = pulse().pa_context_get_sink_info_by_name(
        m_context, kPulseDefaultSink,
        [](pa_context *, const pa_sink_info *info, int eol, void *data) {
            auto *request = static_cast<Request *>(data);
            // The callback comes with the sink's data and once more with eol above 0; a negative
            // eol means failure. The values are copied into the request because info is valid only
            // during the call, and the end marker then completes it.
            if (eol < 0) {
                request->owner->finish(request, std::nullopt, 0);
                return;
            }
            if (info) {
                // The channel average is divided by PA_VOLUME_NORM, 65536: 32768 gives 0.5, while
                // a boosted 98304 would be 1.5 and is reported as 1.0.
                request->level = std::clamp(
                    double(pulse().pa_cvolume_avg(&info->volume)) / double(PA_VOLUME_NORM), 0.0,
                    1.0);
                request->channels = info->volume.channels;
            }
            if (eol > 0)
                request->owner->finish(request, request->level, request->channels);
        },
        request);
    if (!operation)
        finish(request, std::nullopt, 0);
    else
        pulse().pa_operation_unref(operation);
}

QFuture<std::optional<double>> PulseVolume::read()
{
    // The promise is shared because std::function needs copyable captures and a QPromise can only
    // be moved.
    auto promise = std::make_shared<QPromise<std::optional<double>>>();
    promise->start();
    QFuture<std::optional<double>> future = promise->future();
    whenReady([this, promise](bool ok) {
        if (!ok) {
            completePulsePromise(*promise, std::nullopt);
            return;
        }
        queryDefaultSink(
            [promise](std::optional<double> level, int) { completePulsePromise(*promise, level); });
    });
    return future;
}

// The sink is queried first to learn its channel count, which the volume structure needs. The
// future yields the requested level after clamping, not one read back, or nothing if a step fails.
QFuture<std::optional<double>> PulseVolume::set(double level)
{
    auto promise = std::make_shared<QPromise<std::optional<double>>>();
    promise->start();
    QFuture<std::optional<double>> future = promise->future();
    level = std::clamp(level, 0.0, 1.0);
    whenReady([this, promise, level](bool ok) {
        if (!ok) {
            completePulsePromise(*promise, std::nullopt);
            return;
        }
        // Every channel of the default sink gets the level.
        queryDefaultSink([this, promise, level](std::optional<double> current, int channels) {
            if (!current || channels <= 0 || !m_context) {
                completePulsePromise(*promise, std::nullopt);
                return;
            }
            pa_cvolume volume;
            // With two channels and level 0.3, both get lround(19660.8) = 19661.
            pulse().pa_cvolume_set(&volume, unsigned(channels),
                pa_volume_t(std::lround(level * double(PA_VOLUME_NORM))));
            Request *request = track([promise](std::optional<double> done, int) {
                completePulsePromise(*promise, done);
            });
            request->level = level;
            pa_operation *operation = pulse().pa_context_set_sink_volume_by_name(
                m_context, kPulseDefaultSink, &volume,
                [](pa_context *, int success, void *data) {
                    auto *request = static_cast<Request *>(data);
                    request->owner->finish(request, success ? request->level : std::nullopt, 0);
                },
                request);
            if (!operation)
                finish(request, std::nullopt, 0);
            else
                pulse().pa_operation_unref(operation);
        });
    });
    return future;
}

void PulseVolume::watch(std::function<void(double)> onLevel)
{
    m_onLevel = std::move(onLevel);
    whenReady([this](bool ok) {
        // The flag prevents a second subscription when onContextState() has already made one ahead
        // of this queued continuation. On a live subscription a repeated watch() only replaces the
        // callback.
        if (!ok || m_subscribed || !m_context)
            return;
        m_subscribed = true;
        pulse().pa_context_set_subscribe_callback(
            m_context,
            [](pa_context *, pa_subscription_event_type_t type, uint32_t, void *self) {
                const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
                if (facility == PA_SUBSCRIPTION_EVENT_SINK
                    || facility == PA_SUBSCRIPTION_EVENT_SERVER)
                    static_cast<PulseVolume *>(self)->onServerEvent();
            },
            this);
        pa_operation *operation = pulse().pa_context_subscribe(m_context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr);
        if (operation)
            pulse().pa_operation_unref(operation);
        // The stream starts with the level as it is now.
        m_lastPublished.reset();
        onServerEvent();
    });
}

void PulseVolume::onServerEvent()
{
    // An event carries no volume, so the sink is queried again. Readings of 0.5, 0.5 and 0.6
    // publish just 0.5 and 0.6.
    if (!m_context || m_link != Link::ready)
        return;
    queryDefaultSink([this](std::optional<double> level, int) {
        // Other sinks and state changes also raise events: only a new level is news.
        if (!level || level == m_lastPublished)
            return;
        m_lastPublished = level;
        if (m_onLevel)
            m_onLevel(*level);
    });
}

} // namespace zuvo
#endif
