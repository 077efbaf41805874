#pragma once
// The default output's master volume through the sound server, driven from the application's
// GLib-based event loop.
#ifndef _WIN32
#include <QFuture>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <optional>

struct pa_context;
struct pa_glib_mainloop;

namespace zuvo {

class PulseVolume
{
public:
    PulseVolume();
    ~PulseVolume();
    PulseVolume(const PulseVolume &) = delete;
    PulseVolume &operator=(const PulseVolume &) = delete;

    // The default sink's level 0 to 1 (mean of its channels), or nothing without a server.
    QFuture<std::optional<double>> read();
    // Answers a level (the one set) or nothing when the server refused or is missing.
    QFuture<std::optional<double>> set(double level);
    // Delivers the current level, then every later change of the default sink's level.
    void watch(std::function<void(double)> onLevel);

private:
    struct Request;
    enum class Link { idle, connecting, ready, failed };

    void whenReady(std::function<void(bool)> next);
    void connectServer();
    void dropContext();
    void failPending();
    void onContextState();
    void queryDefaultSink(std::function<void(std::optional<double>, int channels)> done);
    void onServerEvent();
    Request *track(std::function<void(std::optional<double>, int)> done);
    void finish(Request *request, std::optional<double> level, int channels);

    pa_glib_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    Link m_link = Link::idle;
    std::list<std::function<void(bool)>> m_waiting;
    std::list<std::unique_ptr<Request>> m_requests;
    std::function<void(double)> m_onLevel;
    std::optional<double> m_lastPublished;
    bool m_subscribed = false;
};

} // namespace zuvo
#endif
