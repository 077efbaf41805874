/*
 * Assembles the player screen: it gathers the dependencies, creates the playback state, puts the
 * video view on one page widget and stacks the chrome, cards and overlays over it. The state
 * signals what has changed, the screen answers by rebuilding or moving widgets, and presses travel
 * back as calls on the state. The rebuilding methods all end in layoutStack, which sets both the
 * positions and the stacking order. The state has to exist before the stack is built, and the
 * video view has to be gone before the state is disposed of.
 */
#include "features/player/zuvo_player_entry.h"

#include "core/desktop/platform_services.h"
#include "core/desktop/wake_lock.h"
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "engine/channels.h"
#include "features/player/bloc/channel_system_volume.h"
#include "features/player/bloc/playback_module_loader.h"
#include "features/player/bloc/player_fullscreen.h"
#include "features/player/bloc/player_watch_progress.h"
#include "features/player/data/watch_progress/watch_progress_sync.h"
#include "features/player/widgets/desktop_player_chrome.h"
#include "features/player/widgets/player_overlays.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "share/download_manager/download_manager.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "share/playback/spare_playback_engine.h"

#include <QApplication>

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

// The current frame is done once the loop has turned.
QCoro::Task<void> nextFrame()
{
    // The timer lives in the coroutine's own frame, so it stays valid while the task is suspended
    // and goes when the task ends.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

// Makes a service optional: a lookup that fails with a standard exception becomes a null pointer,
// which the caller has to allow for.
template <typename T> std::shared_ptr<T> registered()
{
    try {
        return sl().find<T>();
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
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("playerPage"));
    m_page->setAutoFillBackground(true);
    m_page->setPalette(palette);
    m_frame = new PlayerPlaybackFrame(m_page, this);
    layout->addWidget(m_frame);
    // The page's overlays are placed by hand, so its resize has to reach layoutStack. The filter
    // on the application is what lets the wheel act over any child widget; the destructor takes it
    // off again.
    m_page->installEventFilter(this);
    qApp->installEventFilter(this);

    DesktopVideoPlayerState::Dependencies deps
        = dependencies ? std::move(*dependencies) : defaultDependencies();
    // The two fullscreen calls are filled in as a pair. A caller that supplies setFullscreen keeps
    // both of its own, even when leaveFullscreen is empty.
    if (!deps.setFullscreen) {
        m_fullscreen = std::make_shared<PlayerFullscreen>(
            [](QString channel, QString method, QVariant arguments) {
                return Messenger::instance().invokeMethod(
                    std::move(channel), std::move(method), std::move(arguments));
            });
        // The screen owns the fullscreen helper and the closures only watch it. Once it is gone,
        // switching answers false and leaving does nothing.
        std::weak_ptr<PlayerFullscreen> weak = m_fullscreen;
        deps.setFullscreen = [weak](bool on) -> QCoro::Task<bool> {
            // The coroutine takes its values as parameters because those are copied into its
            // frame. Captures would stay in the closure object, which may be gone by the time the
            // coroutine resumes.
            return [](std::weak_ptr<PlayerFullscreen> weak, bool on) -> QCoro::Task<bool> {
                // The locked pointer is held across the await, so the helper cannot be destroyed
                // in the middle of a switch.
                auto fullscreen = weak.lock();
                if (!fullscreen)
                    co_return false;
                co_return co_await fullscreen->setDesktopPlayerFullscreen(on);
            }(weak, on);
        };
        deps.leaveFullscreen = [weak]() -> QCoro::Task<void> {
            return [](std::weak_ptr<PlayerFullscreen> weak) -> QCoro::Task<void> {
                if (auto fullscreen = weak.lock())
                    co_await fullscreen->setDesktopPlayerFullscreen(false);
            }(weak);
        };
    }
    // The loader and leaveRoute are set even when the caller passed dependencies, since both
    // belong to this very screen.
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
    // The route input is read from the members because the parameters for the id, the info and the
    // title have been moved from.
    m_state = std::make_unique<DesktopVideoPlayerState>(
        DesktopVideoPlayerState::RouteInput {
            this->episodeId, this->info, this->startPositionSeconds, this->title },
        std::move(deps));
    // Connected before initState, so a change signalled while it runs is not missed.
    connect(m_state.get(), &DesktopVideoPlayerState::videoControllerChanged, this,
        &DesktopVideoPlayer::onVideoControllerChanged);
    m_state->initState();
    // The view needs the engine, so it can only follow initState. Without an engine, or when
    // creation throws, m_videoView stays null and the rest of the screen is still built; later
    // uses test the pointer.
    if (IPlaybackEngine *engine = m_state->player()) {
        try {
            m_videoView = PlaybackModuleLoader::instance().module().createVideoView(engine, m_page);
            m_videoView->setFocusPolicy(Qt::NoFocus);
            m_videoView->installEventFilter(this);
        } catch (const std::exception &error) {
            qWarning().noquote() << QStringLiteral("Create video view failed: ")
                    + QString::fromUtf8(error.what());
        }
    }
    buildStack();
    // After the first frame: keyboard focus to the player.
    QTimer::singleShot(0, this, [this] {
        if (m_state->isLive())
            setFocus();
    });
}

// The order matters: first no more filtered events and no pending long press, both of which would
// use the state, then the view, then the state with its engine.
DesktopVideoPlayer::~DesktopVideoPlayer()
{
    qApp->removeEventFilter(this);
    m_longPress.reset();
    // The view's render context goes before the engine it belongs to.
    delete m_videoView.data();
    m_state->dispose();
    // Child widgets are destroyed later, by the QWidget base. Callbacks holding a QPointer to the
    // state find it null from here on, which is why they test it.
    m_state.reset();
}

// Collects what the state needs when the caller brings nothing. createEngine is only a factory, so
// no engine is taken or made here. Wake lock, servers, system volume and watch progress are
// optional and stay empty where the platform or the registry has none.
DesktopVideoPlayerState::Dependencies DesktopVideoPlayer::defaultDependencies()
{
    DesktopVideoPlayerState::Dependencies deps;
    deps.createEngine = []() -> std::unique_ptr<IPlaybackEngine> {
        // The one made while the list was shown, when there is one: libmpv has started already.
        if (auto spare = SparePlaybackEngine::instance().take())
            return spare;
        return PlaybackModuleLoader::instance().module().createEngine();
    };
    deps.clock = SystemClock::instance();
    if (PlatformServices::instance().has<IWakeLock>())
        deps.wakeLock = platformService<IWakeLock>();
    deps.setWindowMinimumSize
        = [](int width, int height) { return setMinimumWindowSize(width, height); };
    deps.servers = registered<IPlayerServersRepository>();
    if (ChannelSystemVolume::present())
        deps.systemVolume = std::make_shared<ChannelSystemVolume>();
    // Watch progress hangs on the sync service alone; the auth and download managers passed along
    // with it may be null.
    if (auto sync = registered<WatchProgressSync>()) {
        deps.watchProgress = std::make_shared<PlayerWatchProgress>(sync, registered<IAuthManager>(),
            registered<IDownloadManager>(), SystemClock::instance());
    }
    return deps;
}

// Deleting the view clears the QPointer, so a repeated signal or the destructor finds nothing left
// to delete.
void DesktopVideoPlayer::onVideoControllerChanged()
{
    // The exit takes the video out of the screen before the engine goes.
    if (!m_state->hasVideoController() && m_videoView)
        delete m_videoView.data();
}

// The guard's call returns at once while the exit is a coroutine, so the exit is started here and
// left to finish by itself.
void DesktopVideoPlayer::onPopRefused()
{
    detach(m_state->exitPlayer(), "exit player");
}

namespace {

void centreAt(QWidget *child, const QWidget *area, qreal fx, qreal fy)
{
    if (!child)
        return;
    const QSize size = child->sizeHint().boundedTo(child->maximumSize()).boundedTo(area->size());
    child->setGeometry(qRound(area->width() * fx - size.width() / 2.0),
        qRound(area->height() * fy - size.height() / 2.0), size.width(), size.height());
}

} // namespace

// Meant to run once per screen: a second run would connect the state's signals again. The cards
// are made before the chrome because layoutStack takes an existing chrome as proof that they are
// there.
void DesktopVideoPlayer::buildStack()
{
    DesktopVideoPlayerState *state = m_state.get();
    m_enhanceBand = new EnhanceRevealBand(m_page);
    wrapVideoWithEnhanceFilter(state, m_videoView, m_enhanceBand);
    m_speedBadge = new SpeedBadge(state, m_page);
    m_seekHint = new SeekHint(state, m_page);
    m_buffering = new BufferingCard(m_page);
    m_buffering->setVisible(state->buffering());
    // Buffering may go on while the sources have failed; the card then stays hidden so that it
    // does not cover the source error.
    connect(state, &DesktopVideoPlayerState::bufferingChanged, m_buffering,
        [this](bool on) { m_buffering->setVisible(on && !m_sourceError); });
    m_errorOverlay = new ErrorOverlay(state, m_page);
    classicChrome();
    // The skip offer and the episode-ended overlay join here, above the chrome.
    connect(state, &DesktopVideoPlayerState::skipOfferChanged, this,
        &DesktopVideoPlayer::skipSegmentOverlay);
    connect(state, &DesktopVideoPlayerState::episodeEndedChanged, this,
        &DesktopVideoPlayer::episodeEndedOverlay);
    // Queued: the move may have started from the chrome's own next-episode button.
    connect(state, &DesktopVideoPlayerState::episodeSwitched, this,
        &DesktopVideoPlayer::classicChrome, Qt::QueuedConnection);
    // Signals only report changes, so the handlers are run once by hand to pick up an offer or an
    // ended episode that is already there.
    skipSegmentOverlay();
    episodeEndedOverlay();
    // These changes need no rebuild, only a new layout, which measures the cards again and asks
    // whether the error card is wanted.
    for (auto signal : { &DesktopVideoPlayerState::speedBadgeVisibleChanged,
             &DesktopVideoPlayerState::seekFeedbackVisibleChanged })
        connect(state, signal, this, &DesktopVideoPlayer::layoutStack);
    connect(state, &DesktopVideoPlayerState::seekFeedbackTargetChanged, this,
        &DesktopVideoPlayer::layoutStack);
    connect(state, &DesktopVideoPlayerState::playbackErrorChanged, this,
        &DesktopVideoPlayer::layoutStack);
    connect(
        state, &DesktopVideoPlayerState::playingChanged, this, &DesktopVideoPlayer::layoutStack);
    if (m_loader)
        connect(m_loader.get(), &ZuvoPlayerBloc::changed, this, &DesktopVideoPlayer::onLoaderState);
    connect(state->selection(), &ServerQualitySelection::selectedQualityChanged, this,
        &DesktopVideoPlayer::onLoaderState);
    onLoaderState();
}

// The title, the next-episode flag and the settings flag are copied into the chrome when it is
// built, so a change in them needs a new one. That happens after an episode switch and when a
// quality choice appears or goes.
void DesktopVideoPlayer::classicChrome()
{
    DesktopVideoPlayerState *state = m_state.get();
    QPointer<DesktopVideoPlayerState> s(state);
    DesktopPlayerChrome::Fields fields;
    fields.source = state;
    fields.title = state->playbackTitle();
    fields.hasNextEpisode = state->hasNextEpisode();
    fields.canOpenSettings = state->selection()->selectedQuality() != nullptr;
    fields.formatTime = [](std::chrono::milliseconds d) { return fmt(d); };
    fields.onBack = [s] {
        if (s)
            detach(s->exitPlayer(), "exit player");
    };
    fields.onToggleEnhance = [s] {
        if (s)
            s->toggleVideoEnhance();
    };
    fields.onOpenSettings = [this] { openSettings(); };
    fields.onPlayPause = [s] {
        if (s)
            s->togglePlayPause(true);
    };
    fields.onSeekBack = [s] {
        // The chrome's buttons step 15 seconds either way, while the bare arrow keys step 10.
        if (s)
            s->seekBySeconds(-15, true);
    };
    fields.onSeekForward = [s] {
        if (s)
            s->seekBySeconds(15, true);
    };
    fields.onScrub = [s](double v) {
        if (s)
            s->onScrub(v);
    };
    fields.onScrubEnd = [s](double) {
        if (s)
            s->onScrubEnd();
    };
    fields.onVolumeChanged = [s](double v) {
        if (s)
            s->onVolumeSlider(v);
    };
    fields.onOpenSpeedMenu = [this] { openSpeedMenu(); };
    fields.onToggleFit = [s] {
        if (s)
            s->changeFit();
    };
    fields.onToggleFullscreen = [s] {
        if (s)
            detach(s->toggleFullscreen(true), "toggle fullscreen");
    };
    fields.onNextEpisode = [s] {
        if (s)
            detach(s->goToNextEpisode(), "go to next episode");
    };
    fields.onPointerEnter = [s] {
        if (s)
            s->onPlayerChromeEnter();
    };
    fields.onPointerHover = [s] {
        if (s)
            s->onPlayerChromeHover();
    };
    fields.onPointerExit = [s] {
        if (s)
            s->onPlayerChromeExit();
    };
    if (m_chrome) {
        // The old bars go without a pointer exit; the new ones count their own entries.
        delete m_chrome.data();
        state->forgetChromeHover();
    }
    m_chrome = new DesktopPlayerChrome(std::move(fields), m_page);
    // A child created under a parent that is already visible stays hidden until it is shown, which
    // is the case for every rebuild during playback.
    m_chrome->show();
    layoutStack();
}

// Brings the screen in line with the loader and the quality choice; a screen without a loader
// never counts as failed. The chrome is rebuilt only when the presence of its settings button
// disagrees with the choice, so that ordinary loader updates leave the bars alone.
void DesktopVideoPlayer::onLoaderState()
{
    const bool failed = m_loader && m_loader->state().error.has_value();
    // Only the step into failure builds the view and only the step out of it removes it; further
    // updates during one failure leave it in place.
    if (failed && !m_sourceError) {
        QPointer<DesktopVideoPlayerState> s(m_state.get());
        m_sourceError = new SourceErrorView(
            *m_loader->state().error,
            [s] {
                if (s)
                    s->requestSources();
            },
            m_page);
        m_sourceError->show();
    } else if (!failed && m_sourceError) {
        delete m_sourceError.data();
    }
    // Without sources the video and its cards step aside for the source error.
    if (m_videoView)
        m_videoView->setVisible(!failed);
    m_buffering->setVisible(!failed && m_state->buffering());
    m_errorOverlay->setVisible(!failed && m_errorOverlay->wanted());
    // The settings button follows the quality choice.
    if (m_chrome
        && (m_state->selection()->selectedQuality() != nullptr)
            != (m_chrome->settingsButton() != nullptr))
        classicChrome();
    layoutStack();
}

void DesktopVideoPlayer::layoutStack()
{
    // A resize can come in through the event filter while the constructor is still at work. The
    // chrome is created after the cards, so testing it also covers the card pointers used below
    // without a test.
    if (!m_page || !m_chrome)
        return;
    const QRect area = m_page->rect();
    if (m_videoView)
        m_videoView->setGeometry(area);
    if (m_enhanceBand)
        m_enhanceBand->setGeometry(area);
    m_errorOverlay->setVisible(!m_sourceError && m_errorOverlay->wanted());
    for (QWidget *card : { m_speedBadge, m_seekHint, m_buffering, (QWidget *)m_errorOverlay })
        card->adjustSize();
    centreAt(m_speedBadge, m_page, 0.5, 0.5);
    centreAt(m_seekHint, m_page, 0.5, 0.65);
    centreAt(m_buffering, m_page, 0.5, 0.5);
    centreAt(m_errorOverlay, m_page, 0.5, 0.5);
    m_chrome->setGeometry(area);
    if (m_skipSegmentOverlay) {
        // The right edge is held and the width follows the label: on a page 1280 wide a 136 px
        // button starts at 1280 - 16 - 136 = 1128.
        const QSize size = m_skipSegmentOverlay->sizeHint();
        m_skipSegmentOverlay->setGeometry(
            area.width() - PlayerSkipSegmentButton::kRight - size.width(),
            PlayerSkipSegmentButton::kTop, size.width(), size.height());
    }
    if (m_episodeEndedOverlay)
        m_episodeEndedOverlay->setGeometry(area);
    centreAt(m_sourceError, m_page, 0.5, 0.5);
    // Bottom layer first.
    if (m_videoView)
        m_videoView->lower();
    // The open panels and their veils lie above every overlay, whichever was built last.
    for (QWidget *layer : { (QWidget *)m_enhanceBand.data(), m_speedBadge, m_seekHint, m_buffering,
             (QWidget *)m_errorOverlay, (QWidget *)m_chrome.data(), m_skipSegmentOverlay.data(),
             m_episodeEndedOverlay.data(), m_sourceError.data(), (QWidget *)m_speedDialog.data(),
             (QWidget *)m_settingsDialog.data() }) {
        // Each raise puts the layer above those before it, so the order of the list is the
        // stacking order from bottom to top. Absent layers are null and skipped.
        if (layer)
            layer->raise();
    }
    if (m_speedDialog)
        m_speedDialog->setGeometry(area);
    if (m_settingsDialog)
        m_settingsDialog->setGeometry(area);
}

void DesktopVideoPlayer::skipSegmentOverlay()
{
    // Its own button may be the one being pressed: it goes once the press has returned.
    if (QWidget *old = std::exchange(m_skipSegmentOverlay, nullptr)) {
        // Deletion waits for the event loop, so the old button is hidden now; otherwise it would
        // show together with its successor.
        old->hide();
        old->deleteLater();
    }
    const std::optional<PlayerSkipCta> offer = m_state->skipOffer();
    if (offer) {
        QPointer<DesktopVideoPlayerState> s(m_state.get());
        // The press carries a copy of the offer shown on the button, so it acts on what the viewer
        // saw even if the state has moved on.
        const PlayerSkipCta pressed = *offer;
        m_skipSegmentOverlay = new PlayerSkipSegmentButton(
            *offer,
            [s, pressed] {
                if (s)
                    detach(s->onSkipCtaPressed(pressed), "skip offer");
            },
            m_page);
        m_skipSegmentOverlay->show();
    }
    layoutStack();
}

void DesktopVideoPlayer::episodeEndedOverlay()
{
    // Its own button may be the one being pressed: it goes once the press has returned.
    if (QWidget *old = std::exchange(m_episodeEndedOverlay, nullptr)) {
        old->hide();
        old->deleteLater();
    }
    if (m_state->episodeEnded()) {
        QPointer<DesktopVideoPlayerState> s(m_state.get());
        // Whether there is a next episode is read once, when the overlay is built.
        m_episodeEndedOverlay = new EpisodeEndedOverlay(
            m_state->nextEpisode().has_value(),
            [s] {
                if (s)
                    detach(s->exitPlayer(), "exit player");
            },
            [s] {
                if (s)
                    detach(s->goToNextEpisode(), "go to next episode");
            },
            [s] {
                if (s)
                    detach(s->watchEpisodeAgain(), "watch episode again");
            },
            m_page);
        m_episodeEndedOverlay->show();
    }
    layoutStack();
}

// The screen is made without a parent, so the caller has to take ownership, and without
// dependencies, so it uses the default ones.
DesktopVideoPlayer *buildZuvoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader)
{
    return new DesktopVideoPlayer(std::move(episodeId), std::move(info), startPositionSeconds,
        std::move(title), std::move(loader));
}

} // namespace zuvo
