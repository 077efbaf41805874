#include "features/player/zuvo_player_entry.h"

#include "core/desktop/platform_services.h"
#include "core/desktop/wake_lock.h"
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "engine/channels.h"
#include "features/player/bloc/playback_module_loader.h"
#include "features/player/bloc/player_watch_progress.h"
#include "features/player/data/repository/player_servers_repository.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "share/download_manager/download_manager.h"

#include <QCoroTimer>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace zuvo {

namespace {

QCoro::Task<void> setMinimumWindowSize(int width, int height)
{
    QVariantMap size;
    size.insert(QString::fromLatin1("width"), double(width));
    size.insert(QString::fromLatin1("height"), double(height));
    co_await Messenger::instance().invokeMethod(
        QString::fromLatin1("window_manager"), QString::fromLatin1("setMinimumSize"), size);
}

QCoro::Task<void> leaveFullscreen()
{
    QVariantMap arguments;
    arguments.insert(QString::fromLatin1("isFullScreen"), false);
    co_await Messenger::instance().invokeMethod(
        QString::fromLatin1("window_manager"), QString::fromLatin1("setFullScreen"), arguments);
}

// The current frame is done once the loop has turned.
QCoro::Task<void> nextFrame()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

template <typename T> std::shared_ptr<T> registered()
{
    try {
        return sl().isRegistered<T>() ? sl().get<T>() : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace

DesktopVideoPlayer::DesktopVideoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader,
    std::optional<DesktopVideoPlayerState::Dependencies> dependencies, QWidget *parent)
    : QWidget(parent)
    , episodeId(std::move(episodeId))
    , info(std::move(info))
    , startPositionSeconds(startPositionSeconds)
    , title(std::move(title))
    , m_loader(std::move(loader))
{
    setObjectName(QStringLiteral("DesktopVideoPlayer"));
    // The video sits on black, left to right in both languages.
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DesktopVideoPlayerState::Dependencies deps
        = dependencies ? std::move(*dependencies) : defaultDependencies();
    deps.loader = m_loader;
    QPointer<DesktopVideoPlayer> self(this);
    deps.leaveRoute = [self] {
        if (!self)
            return;
        if (AppRouter *router = AppRouter::of(self))
            router->popBypassingGuard();
    };
    if (!deps.awaitFrame)
        deps.awaitFrame = [] { return nextFrame(); };
    m_state = std::make_unique<DesktopVideoPlayerState>(
        DesktopVideoPlayerState::RouteInput {
            this->episodeId, this->info, this->startPositionSeconds, this->title },
        std::move(deps));
    connect(m_state.get(), &DesktopVideoPlayerState::videoControllerChanged, this,
        &DesktopVideoPlayer::onVideoControllerChanged);
    m_state->initState();
    if (IPlaybackEngine *engine = m_state->player()) {
        try {
            m_videoView = PlaybackModuleLoader::instance().module().createVideoView(engine, this);
            layout->addWidget(m_videoView);
        } catch (const std::exception &error) {
            qWarning().noquote() << QStringLiteral("Create video view failed: ")
                    + QString::fromUtf8(error.what());
        }
    }
    // After the first frame: keyboard focus to the player.
    QTimer::singleShot(0, this, [this] {
        if (m_state->isLive())
            setFocus();
    });
}

DesktopVideoPlayer::~DesktopVideoPlayer()
{
    // The view's render context goes before the engine it belongs to.
    delete m_videoView.data();
    m_state->dispose();
    m_state.reset();
}

DesktopVideoPlayerState::Dependencies DesktopVideoPlayer::defaultDependencies()
{
    DesktopVideoPlayerState::Dependencies deps;
    deps.createEngine = [] { return PlaybackModuleLoader::instance().module().createEngine(); };
    deps.clock = SystemClock::instance();
    if (PlatformServices::instance().has<IWakeLock>())
        deps.wakeLock = platformService<IWakeLock>();
    deps.setWindowMinimumSize
        = [](int width, int height) { return setMinimumWindowSize(width, height); };
    deps.leaveFullscreen = [] { return leaveFullscreen(); };
    deps.servers = registered<IPlayerServersRepository>();
    if (auto sync = registered<WatchProgressSync>()) {
        deps.watchProgress = std::make_shared<PlayerWatchProgress>(sync, registered<IAuthManager>(),
            registered<IDownloadManager>(), SystemClock::instance());
    }
    return deps;
}

void DesktopVideoPlayer::onVideoControllerChanged()
{
    // The exit takes the video out of the screen before the engine goes.
    if (!m_state->hasVideoController() && m_videoView)
        delete m_videoView.data();
}

void DesktopVideoPlayer::onPopRefused()
{
    detach(m_state->exitPlayer(), "exit player");
}

DesktopVideoPlayer *buildZuvoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader)
{
    return new DesktopVideoPlayer(std::move(episodeId), std::move(info), startPositionSeconds,
        std::move(title), std::move(loader));
}

} // namespace zuvo
