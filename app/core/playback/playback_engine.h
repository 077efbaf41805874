#pragma once
// The playback engine as the player sees it. The libmpv engine lives in a library of its own that
// is loaded when first needed, so this interface is plain C++ (no meta-object code) and its
// streams are listener lists that both sides compile from this header. The engine library builds
// against this folder alone, which is why the contract sits below every feature.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace zuvo {

// On a top-level window, how many pages a video is likely to start from (episode lists) it holds:
// while there is one, the window keeps its OpenGL drawing after the video view has left it; it
// goes back to raster once there is none (the property false or 0).
inline constexpr char kKeepVideoDrawingProperty[] = "zuvoKeepVideoDrawing";

// Cancels one stream listener; does nothing once the stream is gone.
using EngineSubscription = std::function<void()>;

template <typename T> class EngineStream
{
public:
    using Listener = std::function<void(const T &)>;

    EngineSubscription listen(Listener listener)
    {
        const quint64 id = ++m_state->next;
        m_state->listeners.emplace_back(id, std::move(listener));
        std::weak_ptr<State> weak = m_state;
        return [weak, id] {
            if (auto state = weak.lock())
                std::erase_if(
                    state->listeners, [id](const auto &entry) { return entry.first == id; });
        };
    }

    // Delivers to the listeners present now; one cancelled meanwhile is skipped.
    void add(const T &value)
    {
        const auto state = m_state;
        std::vector<quint64> ids;
        for (const auto &entry : state->listeners)
            ids.push_back(entry.first);
        for (const quint64 id : ids) {
            for (const auto &entry : state->listeners) {
                if (entry.first == id) {
                    const Listener listener = entry.second;
                    listener(value);
                    break;
                }
            }
        }
    }

    int listenerCount() const { return int(m_state->listeners.size()); }

private:
    struct State
    {
        quint64 next = 0;
        std::vector<std::pair<quint64, Listener>> listeners;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// What to open: an encoded URL (a file URI for a downloaded file) and where to start.
struct MediaItem
{
    QString url;
    std::optional<std::chrono::milliseconds> start;
    // Sent as the Host header of this file's requests when not empty.
    QByteArray hostHeader;
};

// Every call is asynchronous and fails by throwing; reads come from values the engine reported.
class IPlaybackEngine
{
public:
    virtual ~IPlaybackEngine() = default;

    // Opening starts playback. A later open replaces it; one replaced before the engine took it
    // up completes without opening anything.
    virtual QCoro::Task<void> open(MediaItem item) = 0;
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> seek(std::chrono::milliseconds position) = 0;
    virtual QCoro::Task<void> setRate(double rate) = 0;
    // 0 to 100.
    virtual QCoro::Task<void> setVolume(double volume) = 0;
    // 0 fits the whole picture in the view, 1 fills the view cropping the picture.
    virtual QCoro::Task<void> setPanscan(double panscan) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> dispose() = 0;

    // Throw once the engine is disposed.
    virtual bool isPlaying() const = 0;
    virtual std::chrono::milliseconds position() const = 0;
    virtual std::chrono::milliseconds duration() const = 0;

    EngineStream<bool> playingStream;
    EngineStream<bool> bufferingStream;
    EngineStream<std::chrono::milliseconds> positionStream;
    EngineStream<std::chrono::milliseconds> durationStream;
    EngineStream<bool> completedStream;
    EngineStream<QString> errorStream;
};

// The video engine library's offer, found through its one exported entry point.
class IPlaybackModule
{
public:
    virtual ~IPlaybackModule() = default;
    // Proves the engine accepts this process (it refuses a non-C LC_NUMERIC); throws otherwise.
    virtual void checkReady() = 0;
    virtual std::unique_ptr<IPlaybackEngine> createEngine() = 0;
    // A view drawing the engine's video (OpenGL, or software when that is unavailable). The
    // engine must come from this module and outlive the view's use of it; releasing the engine
    // frees the view's render context first.
    virtual QWidget *createVideoView(IPlaybackEngine *engine, QWidget *parent) = 0;
};

} // namespace zuvo

#define ZUVO_PLAYBACK_MODULE_SYMBOL "zuvo_playback_module"
#define ZUVO_PLAYBACK_MODULE_FILE "video_engine.so"
extern "C" {
using ZuvoPlaybackModuleEntry = zuvo::IPlaybackModule *(*)();
}
