// The player screen on the real engine: the generated clip from the build tree, paused on a
// frame a few seconds in, drawn by the software view (the gallery runs without a GPU).
#include "engine/channels.h"
#include "features/player/bloc/playback_module_loader.h"
#include "features/player/zuvo_player_entry.h"
#include "gallery.h"
#include "share/playback/data/model/player_info.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

extern "C" zuvo::IPlaybackModule *zuvo_playback_module();

namespace zuvo::gallery {

namespace {

QString galleryClipPath()
{
    const QString clip = QStringLiteral(ZUVO_GALLERY_CLIP);
    if (!QFile::exists(clip))
        QProcess::execute(QStringLiteral(ZUVO_GALLERY_MAKE_CLIP), { clip });
    return clip;
}

QCoro::Task<QVariant> galleryWindowFloor(QString, QVariant)
{
    co_return QVariant(true);
}

QWidget *playingPlayerScreen()
{
    PlaybackModuleLoader::instance().install(zuvo_playback_module());
    // No host window here: the player's window floor is accepted and ignored.
    Messenger::instance().setMethodHandler(QStringLiteral("window_manager"),
        [](QString method, QVariant args) { return galleryWindowFloor(method, args); });
    return new DesktopVideoPlayer(QStringLiteral("a1-s2-e3"),
        std::make_shared<LocalPlayerInfo>(galleryClipPath()), 42,
        QStringLiteral("Crimson Blade Season 2 Episode 3"),
        // A downloaded file needs no service: the loader only hands its path over.
        std::make_shared<ZuvoPlayerBloc>(nullptr));
}

// Waits for a frame past the start, then pauses on it so the chrome shows its paused form.
void settleOnAFrame(QWidget *page)
{
    auto *player = qobject_cast<DesktopVideoPlayer *>(page);
    if (!player)
        player = page->findChild<DesktopVideoPlayer *>();
    if (!player)
        return;
    DesktopVideoPlayerState *state = player->state();
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()
        && !(state->playing() && state->position() > std::chrono::seconds(43))) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    state->togglePlayPause(true);
    QDeadlineTimer settle(1500);
    while (!settle.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

void appendPlayerScreenEntries(std::vector<Entry> &entries)
{
    entries.push_back({ QStringLiteral("player_screen_playing"), playingPlayerScreen, { 960, 560 },
        settleOnAFrame });
}

} // namespace zuvo::gallery
