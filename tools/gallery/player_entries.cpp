// Gallery sheets of the player screen: chrome, buffering, error overlay, source error and the
// speed dialog, over a still engine.
#include "core/network/zuvo_exception.h"
#include "features/player/widgets/player_settings_sheet.h"
#include "features/player/zuvo_player_entry.h"
#include "gallery.h"

#include <QVBoxLayout>

namespace zuvo::gallery {

namespace {

// An engine that answers every call at once and plays nothing.
class StillEngine : public IPlaybackEngine
{
public:
    // Each command finishes without suspending, so a caller that awaits it carries on at once.
    // None of them changes anything: after play() the engine still reports that it is not playing.
    QCoro::Task<void> open(MediaItem) override { co_return; }
    QCoro::Task<void> play() override { co_return; }
    QCoro::Task<void> pause() override { co_return; }
    QCoro::Task<void> seek(std::chrono::milliseconds) override { co_return; }
    QCoro::Task<void> setRate(double) override { co_return; }
    QCoro::Task<void> setVolume(double) override { co_return; }
    QCoro::Task<void> setPanscan(double) override { co_return; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> dispose() override { co_return; }
    bool isPlaying() const override { return false; }
    // Fixed at 12:34 of 23:42. stillPlayer() gives the state the same two values, so the picture
    // does not depend on which of them is read; change them together.
    std::chrono::milliseconds position() const override { return std::chrono::seconds(754); }
    std::chrono::milliseconds duration() const override { return std::chrono::seconds(1422); }
};

// Builds a player that has no real engine, sources or segments, then brings its state to a known
// starting point. The parent owns the player. The dependencies are moved into it and must not be
// used afterwards.
DesktopVideoPlayer *stillPlayer(
    const std::function<void(DesktopVideoPlayerState &)> &setUp, QWidget *parent)
{
    DesktopVideoPlayerState::Dependencies deps;
    // A factory and not an engine, so each request gets an engine of its own, owned by the caller.
    deps.createEngine = [] { return std::unique_ptr<IPlaybackEngine>(new StillEngine); };
    // Nothing here moves this clock forward, so whatever the player times by it stays put while
    // the picture is taken.
    deps.clock = std::make_shared<ManualClock>();
    auto *player = new DesktopVideoPlayer(QStringLiteral("e1"),
        std::make_shared<HardSubPlayerInfo>(
            EpisodeVideoQualities {}, std::nullopt, std::nullopt, QList<EpisodeSegmentModel> {}),
        std::nullopt, QStringLiteral("The Clockmaker's Last Winter — Episode 12"), nullptr,
        std::move(deps), parent);
    DesktopVideoPlayerState &state = *player->state();
    state.setDuration(std::chrono::seconds(1422));
    state.setPosition(std::chrono::seconds(754));
    state.setBuffering(false);
    // Runs last so that an entry can override the values above, as the buffering sheet does when
    // it turns buffering back on.
    setUp(state);
    return player;
}

// The player reads the interface language when it is built, so it is built into the page once
// the page is shown.
Entry playerEntry(QString name, std::function<void(DesktopVideoPlayerState &)> setUp,
    std::function<void(DesktopVideoPlayer *)> then = {})
{
    // Three stages run in a fixed order: the builder makes an empty page, the step then creates
    // the player with setUp applied, and "then" follows once the player is visible. Both functions
    // are captured by value because the entry outlives this call.
    return { std::move(name),
        [] {
            auto *page = new QWidget;
            (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
            return page;
        },
        { 960, 560 },
        [setUp, then](QWidget *page) {
            DesktopVideoPlayer *player = stillPlayer(setUp, page);
            page->layout()->addWidget(player);
            // The page is already on screen, and a child created after that starts hidden. Showing
            // it here makes it visible before "then" opens a menu or panel on it.
            player->show();
            // Most entries pass nothing here, and calling an empty std::function would throw.
            if (then)
                then(player);
        } };
}

QWidget *sourceError()
{
    auto *page = new QWidget;
    // Without this flag a plain widget does not paint the palette's window colour, and the black
    // behind the error would be missing.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::black);
    page->setPalette(palette);
    auto *layout = new QVBoxLayout(page);
    // Carries the message in English and in Persian, since the sheet is drawn in both languages.
    ZuvoException error(QStringLiteral("The episode's links could not be loaded."),
        QString::fromUtf8("لینک‌های این قسمت دریافت نشد."));
    layout->addWidget(new SourceErrorView(
                          error, [] {}, page),
        0, Qt::AlignCenter);
    return page;
}

// Each server is marked selectable, even the unavailable and the VIP one, so differences between
// the rows come from the other flags and the label.
PlayerServerModel galleryServer(
    const char *id, qint64 order, const char *label, bool available, bool vip, bool half)
{
    PlayerServerModel s;
    s.id = QString::fromLatin1(id);
    s.order = order;
    s.label = QString::fromUtf8(label);
    s.isAvailable = available;
    s.isSelectable = true;
    s.vipOnly = vip;
    s.isHalfPrice = half;
    return s;
}

// Makes just the dark backdrop and its layout. addSettingsSheet() fills it later and relies on
// that layout being a QVBoxLayout.
QWidget *settingsPanel()
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    page->setPalette(palette);
    new QVBoxLayout(page);
    return page;
}

// Built once the page is shown, so the sheet reads the sheet's interface language.
void addSettingsSheet(QWidget *page)
{
    PlayerSettingsSheet::Fields fields;
    fields.qualityLabels
        = { QStringLiteral("1080p"), QStringLiteral("720p"), QStringLiteral("480p") };
    // Has to match one of the labels above, just as the selected server below has to be an id from
    // the list.
    fields.selectedQualityLabel = QStringLiteral("720p");
    fields.speed = 1.0;
    // One server for each look: an ordinary one, one without a label at half price, one that is
    // unavailable and one for VIPs. The selected one, m2, is the one without a label, so the sheet
    // shows how a missing name is handled there.
    fields.servers
        = QList<PlayerServerModel> { galleryServer("m1", 1, "Tehran", true, false, false),
              galleryServer("m2", 2, "", true, false, true),
              galleryServer("m3", 3, "Frankfurt", false, false, false),
              galleryServer("m4", 4, "Premium", true, true, false) };
    fields.selectedServerId = QStringLiteral("m2");
    fields.onServerSelected = [](QString) {};
    // The cast is not checked: this step may be paired with settingsPanel() or another page that
    // has a QVBoxLayout, but not with a page that has none.
    static_cast<QVBoxLayout *>(page->layout())
        ->addWidget(new PlayerSettingsSheet(std::move(fields), page), 0, Qt::AlignCenter);
}

} // namespace

// Adds to the caller's list and builds nothing yet. Entries made by playerEntry() share its size
// of 960 by 560; "size" repeats it for the source error, which has no player.
void appendPlayerEntries(std::vector<Entry> &entries)
{
    const QSize size { 960, 560 };
    entries.push_back(playerEntry(QStringLiteral("player_chrome"), [](DesktopVideoPlayerState &s) {
        s.setSpeed(1.25);
        s.setVideoEnhanceEnabled(true);
        // Comes after the speed is set, so the badge is hidden in the picture whatever setting the
        // speed does to it.
        s.setSpeedBadgeVisible(false);
    }));
    entries.push_back(
        playerEntry(QStringLiteral("player_buffering"), [](DesktopVideoPlayerState &s) {
            // Replaces the starting value from stillPlayer(). The jump goes 15 seconds back from
            // 754, which is 739 or 12:19.
            s.setBuffering(true);
            s.seekBySeconds(-15, false);
        }));
    entries.push_back(
        playerEntry(QStringLiteral("player_error_overlay"), [](DesktopVideoPlayerState &s) {
            s.setPlaybackError(QStringLiteral("Failed to open https://m1.example/e/720.mp4"));
        }));
    entries.push_back({ QStringLiteral("player_source_error"), sourceError, size });
    entries.push_back(
        { QStringLiteral("player_settings_panel"), settingsPanel, { 520, 520 }, addSettingsSheet });
    // Needs no special state; the menu is opened in the last stage, when the player is already
    // visible.
    entries.push_back(playerEntry(
        QStringLiteral("player_speed_dialog"), [](DesktopVideoPlayerState &) {},
        [](DesktopVideoPlayer *player) { player->openSpeedMenu(); }));
    // Opened over a skip offer: the panel and its veil lie above it.
    entries.push_back(playerEntry(
        QStringLiteral("player_settings_open"),
        [](DesktopVideoPlayerState &s) {
            EpisodeVideoQualities links;
            links.video1080p = QStringLiteral("https://m1.zuvo.example/media/e12-1080.mp4");
            links.video720p = QStringLiteral("https://m1.zuvo.example/media/e12-720.mp4");
            links.video480p = QStringLiteral("https://m1.zuvo.example/media/e12-480.mp4");
            // The player is built with no qualities at all, so they are supplied here to give the
            // settings panel something to list.
            s.selection()->onPlaybackSourcesLoaded(links);
            PlayerSkipCta opening;
            opening.window.type = EpisodeSegmentType::opening;
            opening.window.end = 90;
            // The offer is set directly. At 754 seconds the position is long past the window's end
            // of 90, so it would not come from playback.
            s.setSkipOffer(opening);
        },
        [](DesktopVideoPlayer *player) { player->openSettings(); }));
}

} // namespace zuvo::gallery
