// Skip offers, the end of an episode and the move to the next one, on a fake engine and a clock
// moved by hand.
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/widgets/zuvo_contained_button.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/widgets/player_skip_overlays.h"
#include "features/player/zuvo_player_entry.h"
#include "support/fake_engine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using zuvo::test::FakeEngine;

namespace {

// Checks when the player offers to skip a segment, where the skip lands, and when it moves to the
// next episode by itself. The fixture's make builds a player state around a fake engine; play,
// moveTo and playOn then set the engine's position, move the manual clock so the state polls it,
// and run the event loop through skipSettle, since one handled event may queue another. Engine
// values must therefore be set before the clock moves. Tests read the offer, the episode and the
// engine's recorded calls. Some tests call the offer functions directly, and the last one clicks
// through the real widget.
void skipSettle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Times are whole seconds from the start of the episode, while the engine works in milliseconds.
EpisodeSegmentModel skipSegment(
    EpisodeSegmentType type, qint64 start, qint64 end, std::optional<QString> title = {})
{
    EpisodeSegmentModel s;
    s.type = type;
    s.title = std::move(title);
    s.startTime = start;
    s.endTime = end;
    return s;
}

// With links false the episode has no list address, which makes it unplayable as a next episode.
AnimeEpisodeModel skipEpisode(const char *id, qint64 number, bool links = true)
{
    AnimeEpisodeModel e;
    e.id = QString::fromLatin1(id);
    e.seasonNumber = 1;
    e.episodeNumber = number;
    if (links)
        e.jsonPlayer = QStringLiteral("https://m1.zuvo.example/list/") + e.id;
    return e;
}

// Against the 1440 s the tests play, this leaves a gap between the two windows and 50 s after the
// ending that belong to no window.
const QList<EpisodeSegmentModel> kOpeningAndEnding {
    skipSegment(EpisodeSegmentType::opening, 0, 90),
    skipSegment(EpisodeSegmentType::ending, 1300, 1390),
};

// Members are destroyed in reverse order, so the state goes first, while the clock, the store and
// the store's directory still exist. Keep m_state last.
class PlayerSkipTest : public ::testing::Test
{
protected:
    // Builds and starts a state for the episode `current`. The reference returned is good until
    // m_state is reset or make is called again. A test that needs a loader must set m_loader
    // beforehand, because it is handed over here.
    DesktopVideoPlayerState &make(QList<EpisodeSegmentModel> segments,
        QList<AnimeEpisodeModel> episodes = { skipEpisode("e1", 1), skipEpisode("e2", 2) },
        QString current = QStringLiteral("e1"), std::optional<qint64> start = {})
    {
        // Taken from the current episode's own entry; they stay at their defaults if no id
        // matches.
        EpisodeVideoQualities qualities;
        for (const AnimeEpisodeModel &episode : std::as_const(episodes))
            if (episode.id == current)
                qualities = episode.qualities;
        auto info = std::make_shared<HardSubPlayerInfo>(qualities,
            QStringLiteral("https://m1.zuvo.example/list/") + current, std::nullopt,
            std::move(segments), std::nullopt, std::nullopt, QStringLiteral("Show"),
            std::move(episodes));
        DesktopVideoPlayerState::Dependencies deps;
        deps.createEngine = [this] {
            auto engine = std::make_unique<FakeEngine>();
            // The raw pointer is taken before ownership passes to the state. Tests steer the
            // engine through it, but the state owns it.
            m_engine = engine.get();
            return std::unique_ptr<IPlaybackEngine>(std::move(engine));
        };
        deps.clock = m_clock;
        deps.boxStore = &m_store;
        deps.loader = m_loader;
        m_state = std::make_unique<DesktopVideoPlayerState>(
            DesktopVideoPlayerState::RouteInput { current, info, start, QString() },
            std::move(deps));
        m_state->initState();
        skipSettle();
        return *m_state;
    }

    // Loaded, playing and polled at `at`.
    void play(milliseconds duration, milliseconds at)
    {
        // The length goes both into the value that can be read and onto the stream that announces
        // it, and the same is done for playing, so the two ways of learning it agree.
        m_engine->durationValue = duration;
        m_engine->durationStream.add(duration);
        m_engine->positionValue = at;
        m_engine->playingValue = true;
        m_engine->playingStream.add(true);
        poll();
    }
    // Moves the clock by exactly one poll period, so the state reads the engine's current values
    // once more.
    void poll()
    {
        m_clock->advance(milliseconds(DesktopVideoPlayerState::kPollMs));
        skipSettle();
    }
    // A jump, not playback: the position changes at once while the clock moves by a single poll
    // period. Use playOn when elapsed time matters.
    void moveTo(milliseconds at)
    {
        m_engine->positionValue = at;
        poll();
    }
    // Plays on second by second, calling `each` before every step.
    void playOn(int seconds, const std::function<void()> &each = {})
    {
        // Position and clock go forward together by a second. The callback runs first, so a hover
        // in it keeps the chrome up for the second that follows.
        for (int i = 0; i < seconds; ++i) {
            if (each)
                each();
            m_engine->positionValue += 1s;
            m_clock->advance(1s);
            skipSettle();
        }
    }
    // The English text of the current offer, or an empty string when there is none.
    QString label() const
    {
        const auto offer = m_state->skipOffer();
        return offer ? labelForPlayerSkipCta(false, *offer) : QString();
    }
    // Seeks are recorded in milliseconds: 90000 reads as 90. A fraction of a second is cut off,
    // not rounded. Tests clear the calls first to see only the seeks they cause.
    QList<qint64> seekSeconds() const
    {
        QList<qint64> out;
        for (const auto &call : m_engine->calls)
            if (call.name == QLatin1String("seek"))
                out << qint64(call.value / 1000);
        return out;
    }

    QTemporaryDir m_dir;
    BoxStore m_store { m_dir.path() };
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    // Filled in when the state asks for its engine, and valid no longer than that state's hold on
    // it.
    FakeEngine *m_engine = nullptr;
    // The sources' loader, when a test follows the move to the next file.
    std::shared_ptr<ZuvoPlayerBloc> m_loader;
    // Loops reset this before the next make. A plain assignment would construct the new state
    // while the old one was still alive on the same clock and store.
    std::unique_ptr<DesktopVideoPlayerState> m_state;
};

} // namespace

// With a next episode, both the ending and the preview lead to it, while an opening is still only
// skipped. Without one, an ending depends on the first window after it: a preview is offered by
// name, another kind gives a plain skip, and nothing after it gives no offer.
TEST(PlayerSkipOffer, ResolveCtaForWindow)
{
    using T = EpisodeSegmentType;
    auto window = [](T type, qint64 start, qint64 end) {
        return EpisodeSkipWindow { type, std::nullopt, start, end, true };
    };
    const EpisodeSkipWindow ending = window(T::ending, 1300, 1390);
    const EpisodeSkipWindow preview = window(T::preview, 1400, 1430);
    // Starts at 1395, between the ending's close at 1390 and the preview's start at 1400, so it is
    // the first later window.
    const EpisodeSkipWindow recap = window(T::recap, 1395, 1400);
    struct Case
    {
        const char *name;
        EpisodeSkipWindow current;
        QList<EpisodeSkipWindow> windows;
        bool next;
        std::optional<PlayerSkipCtaKind> kind;
        // Only showing the preview carries a target, here the preview's start at 1400. The other
        // kinds leave it empty.
        std::optional<qint64> seekTo {};
    } cases[] = {
        { "ending, next", ending, { ending, preview }, true, PlayerSkipCtaKind::goToNextEpisode },
        { "preview, next", preview, { ending, preview }, true, PlayerSkipCtaKind::goToNextEpisode },
        { "ending, nothing after", ending, { window(T::opening, 0, 90), ending }, false, {} },
        { "ending, a preview after", ending, { ending, preview }, false,
            PlayerSkipCtaKind::showPreview, 1400 },
        // Only the first later window counts.
        { "ending, a recap before the preview", ending, { ending, recap, preview }, false,
            PlayerSkipCtaKind::seekToEnd },
        { "preview, no next", preview, { ending, preview }, false, PlayerSkipCtaKind::seekToEnd },
        { "opening, next", window(T::opening, 0, 90), {}, true, PlayerSkipCtaKind::seekToEnd },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto offer = resolveCtaForWindow(c.current, c.windows, c.next);
        // Compares presence first, so that the row expecting no offer can stop here and the others
        // can read the offer's fields.
        ASSERT_EQ(offer.has_value(), c.kind.has_value());
        if (!offer)
            continue;
        EXPECT_EQ(offer->kind, *c.kind);
        EXPECT_EQ(offer->window, c.current);
        EXPECT_EQ(offer->seekToSeconds, c.seekTo);
    }
}

// A title is trimmed before it is used, and one made only of spaces counts as no title, so the
// segment's type names the button.
TEST(PlayerSkipOffer, SkipLabelsInBothLanguages)
{
    using T = EpisodeSegmentType;
    struct Case
    {
        T type;
        std::optional<QString> title;
        const char *english;
        const char *persian;
    } cases[] = {
        { T::opening, {}, "Skip Opening", "رد کردن تیتراژ" },
        { T::ending, {}, "Skip Ending", "رد کردن تیتراژ پایانی" },
        { T::recap, {}, "Skip Recap", "رد کردن خلاصه" },
        { T::preview, {}, "Skip Preview", "رد کردن پیش‌نمایش" },
        { T::ad, {}, "Skip Ad", "رد کردن تبلیغ" },
        { T::insertSong, {}, "Skip Song", "رد کردن آهنگ" },
        { T::custom, {}, "Skip", "رد کردن" },
        { T::custom, QStringLiteral("  Cold Open \n"), "Skip Cold Open", "رد کردن Cold Open" },
        { T::opening, QStringLiteral("   "), "Skip Opening", "رد کردن تیتراژ" },
    };
    for (const Case &c : cases) {
        // The times play no part in the label; the first argument of the calls below picks Persian
        // when true.
        const EpisodeSkipWindow window { c.type, c.title, 0, 10, true };
        EXPECT_EQ(skipLabelForWindow(false, window), QString::fromUtf8(c.english));
        EXPECT_EQ(skipLabelForWindow(true, window), QString::fromUtf8(c.persian));
    }
    // The kind of offer decides the text before the window does: the same ending window gives
    // three different labels, and only seekToEnd falls back to the window's own.
    const EpisodeSkipWindow ending { T::ending, {}, 0, 10, true };
    EXPECT_EQ(labelForPlayerSkipCta(false, { ending, PlayerSkipCtaKind::goToNextEpisode, {} }),
        QStringLiteral("Go to Next Episode"));
    EXPECT_EQ(labelForPlayerSkipCta(true, { ending, PlayerSkipCtaKind::showPreview, 20 }),
        QString::fromUtf8("نمایش پیش‌نمایش"));
    EXPECT_EQ(labelForPlayerSkipCta(false, { ending, PlayerSkipCtaKind::seekToEnd, {} }),
        QStringLiteral("Skip Ending"));
}

// The list is deliberately out of order. By position e3 would be followed by e1, so expecting none
// after e3 shows that the episode numbers decide.
TEST(PlayerSkipOffer, NextEpisodeAfter)
{
    auto idOf = [](const std::optional<AnimeEpisodeModel> &e) {
        return e ? e->id : QStringLiteral("none");
    };
    HardSubPlayerInfo info;
    info.episodes = { skipEpisode("e3", 3), skipEpisode("e1", 1), skipEpisode("e2", 2) };
    EXPECT_EQ(idOf(info.nextEpisodeAfter(QStringLiteral("e1"))), "e2");
    EXPECT_EQ(idOf(info.nextEpisodeAfter(QStringLiteral("e3"))), "none") << "the last";
    EXPECT_EQ(idOf(info.nextEpisodeAfter(QStringLiteral("missing"))), "none");
    EXPECT_EQ(idOf(info.nextEpisodeAfter(std::nullopt)), "none");
    // Index 2 is e2, now without links. e3 is still playable, yet nothing is returned after e1.
    info.episodes[2] = skipEpisode("e2", 2, false);
    EXPECT_EQ(idOf(info.nextEpisodeAfter(QStringLiteral("e1"))), "none")
        << "an unplayable next episode is not skipped over";
    // Looking up by id does not ask whether the episode can be played.
    EXPECT_EQ(idOf(info.episodeById(QStringLiteral("e2"))), "e2");
    EXPECT_EQ(idOf(info.episodeById(QString())), "none");
}

TEST_F(PlayerSkipTest, SkipOpeningThenGoToNextEpisodeFromTheEnding)
{
    auto &state = make(kOpeningAndEnding);
    play(1440s, 3s);
    EXPECT_EQ(label(), "Skip Opening");
    // Drops the calls made while starting, so that the one seek checked below comes from the
    // press.
    m_engine->calls.clear();
    // Runs the event loop until the press has been carried out, so its seek is recorded on return.
    QCoro::waitFor(state.onSkipCtaPressed(*state.skipOffer()));
    EXPECT_EQ(seekSeconds(), QList<qint64> { 90 });
    // The offer goes with the press itself; the clock has not moved since.
    EXPECT_FALSE(state.skipOffer());
    moveTo(90s);
    EXPECT_FALSE(state.skipOffer()) << "the window's end is not inside it";
    moveTo(40s);
    EXPECT_EQ(label(), "Skip Opening") << "seeking back offers it again";
    moveTo(600s);
    EXPECT_FALSE(state.skipOffer());
    // A window includes its start, so the offer is there at exactly 1300, and the countdown to the
    // next episode begins with it.
    moveTo(1300s);
    EXPECT_EQ(label(), "Go to Next Episode");
    EXPECT_TRUE(state.autoNextPending());
}

TEST_F(PlayerSkipTest, WithTheChromeHiddenTheOfferLeavesAfterFiveSecondsAndNothingMoves)
{
    auto &state = make(kOpeningAndEnding);
    // One second short of the ending, so the chrome can hide before the window opens.
    play(1440s, 1299s);
    // Only the clock moves here. The engine's position stays at 1299, so no offer appears early.
    m_clock->advance(4s); // the chrome hides 3 s after playback starts
    skipSettle();
    ASSERT_FALSE(state.controlsVisible());
    moveTo(1300s);
    EXPECT_EQ(label(), "Go to Next Episode");
    // From 1300 to 1304 the offer holds; the next second reaches 1305 and takes it away.
    playOn(4);
    EXPECT_TRUE(state.skipOffer());
    playOn(1);
    EXPECT_FALSE(state.skipOffer()) << "5 s into the window";
    EXPECT_FALSE(state.autoNextPending());
    // Now at 1315, beyond the ten seconds after which a shown offer would have moved on. The
    // countdown ended with the offer.
    playOn(10);
    EXPECT_EQ(state.episodeId(), "e1");
    // Showing the chrome inside the window brings the offer back.
    state.onPlayerChromeHover();
    EXPECT_EQ(label(), "Go to Next Episode");
}

// The countdown runs for ten seconds of clock time as long as the offer stays up, and the offer
// stays up with the chrome. Both ways of keeping the chrome shown are tried: steady hovering and a
// pause.
TEST_F(PlayerSkipTest, TheMoveComesTenSecondsAfterTheOfferWhileTheChromeShows)
{
    struct Case
    {
        const char *name;
        bool paused;
    } cases[] = { { "pointer moving over the chrome", false }, { "paused, chrome shown", true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &state = make(kOpeningAndEnding);
        play(1440s, 1300s);
        ASSERT_EQ(label(), "Go to Next Episode");
        if (c.paused) {
            // The value changes before the stream announces it, so a reader of either sees the
            // pause. The hide timer is then restarted in the paused state.
            m_engine->playingValue = false;
            m_engine->playingStream.add(false);
            state.restartHideTimer();
        }
        playOn(9, [&] {
            // A hover each second comes well inside the three seconds after which the chrome would
            // hide.
            if (!c.paused)
                state.onPlayerChromeHover();
        });
        EXPECT_EQ(state.episodeId(), "e1");
        // Nine seconds have passed without a move; the tenth makes it.
        playOn(1);
        EXPECT_EQ(state.episodeId(), "e2");
        EXPECT_EQ(state.hardSubInfo()->jsonPlayer, "https://m1.zuvo.example/list/e2");
        m_state.reset();
    }
}

// A source that cannot load stops buffering with an error and never plays: its error stays on
// screen for the viewer, with no offer and no move on by itself.
TEST_F(PlayerSkipTest, ASourceThatNeverPlaysOffersNothingAndStays)
{
    AnimeEpisodeModel second = skipEpisode("e2", 2);
    // Starts at 0, so a position of 0 from an engine that has loaded nothing would already lie
    // inside a window.
    second.segments = { skipSegment(EpisodeSegmentType::opening, 0, 80) };
    const QList episodes { skipEpisode("e1", 1), second, skipEpisode("e3", 3) };
    struct Case
    {
        const char *name;
        // 1350 lies inside the ending, 1300 to 1390, so the start position alone could bring up an
        // offer.
        std::optional<qint64> start;
        bool playFirst;
        const char *failingEpisode;
    } cases[] = {
        { "resuming inside the ending", 1350, false, "e1" },
        { "the next episode, its opening at 0", std::nullopt, true, "e2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &state = make(kOpeningAndEnding, episodes, QStringLiteral("e1"), c.start);
        if (c.playFirst) {
            // Reaches e2 by the automatic move, ten seconds after the offer, so the failure
            // strikes an episode nobody chose by hand.
            play(1440s, 1300s);
            ASSERT_EQ(label(), "Go to Next Episode");
            playOn(10, [&] { state.onPlayerChromeHover(); });
            ASSERT_EQ(state.episodeId(), "e2");
            // The engine has stopped the old file: nothing of it is left to read.
            m_engine->playingValue = false;
            m_engine->durationValue = 0ms;
            m_engine->positionValue = 0ms;
        }
        // The fixture has no loader in this test, so the file is opened directly.
        state.open(QStringLiteral("https://m1.zuvo.example/media/%1.mp4")
                       .arg(QString::fromLatin1(c.failingEpisode)));
        skipSettle();
        // Buffering starts and stops without playback ever being announced. The end of buffering
        // must not be taken for a loaded file.
        m_engine->bufferingStream.add(true);
        m_engine->bufferingStream.add(false);
        m_engine->errorStream.add(QStringLiteral("loading failed"));
        poll();
        ASSERT_EQ(state.playbackError(), "loading failed");
        EXPECT_FALSE(state.skipOffer()) << label().toStdString();
        EXPECT_FALSE(state.autoNextPending());
        // One second more than the countdown, so a move wrongly started would have happened by
        // now.
        m_clock->advance(11s);
        skipSettle();
        EXPECT_EQ(state.episodeId(), c.failingEpisode);
        EXPECT_EQ(state.playbackError(), "loading failed");
        m_state.reset();
    }
}

// The segment runs to 1500 but the file ends at 1440, so the skip seeks to the smaller of the two.
TEST_F(PlayerSkipTest, AWindowEndingPastTheDurationSkipsToTheDuration)
{
    auto &state
        = make({ skipSegment(EpisodeSegmentType::custom, 1400, 1500, QStringLiteral(" Outro ")) });
    play(1440s, 1410s);
    EXPECT_EQ(label(), "Skip Outro");
    m_engine->calls.clear();
    QCoro::waitFor(state.onSkipCtaPressed(*state.skipOffer()));
    EXPECT_EQ(seekSeconds(), QList<qint64> { 1440 });
}

TEST_F(PlayerSkipTest, TheLastEpisodeShowsThePreviewAndOffersNothingAfterABareEnding)
{
    using T = EpisodeSegmentType;
    auto &state = make({ skipSegment(T::ending, 1300, 1390), skipSegment(T::preview, 1400, 1430) },
        { skipEpisode("e1", 1), skipEpisode("e2", 2) }, QStringLiteral("e2"));
    // e2 is the last in the list, which rules out the next-episode offer in everything below.
    EXPECT_FALSE(state.hasNextEpisode());
    play(1440s, 1310s);
    EXPECT_EQ(label(), "Show Preview");
    m_engine->calls.clear();
    QCoro::waitFor(state.onSkipCtaPressed(*state.skipOffer()));
    EXPECT_EQ(seekSeconds(), QList<qint64> { 1400 });
    // Inside the preview with no next episode, the offer becomes a plain skip of the preview.
    moveTo(1401s);
    EXPECT_EQ(label(), "Skip Preview");
    m_state.reset();

    // The earlier reference died with the reset above, so the second state gets its own name. Its
    // ending has no window after it and therefore no offer.
    auto &bare = make({ skipSegment(T::ending, 1300, 1390) },
        { skipEpisode("e1", 1), skipEpisode("e2", 2) }, QStringLiteral("e2"));
    play(1440s, 1310s);
    EXPECT_FALSE(bare.skipOffer());
}

// The countdown at the end starts from the engine's completion and needs no visible chrome. A
// window that touches the end must neither bring its own offer back nor stop the countdown.
TEST_F(PlayerSkipTest, TheEndMovesOnAfterTenSecondsEvenWhenAWindowReachesTheEnd)
{
    auto &state = make({ skipSegment(EpisodeSegmentType::custom, 1400, 1440) });
    play(1440s, 1430s);
    // The position is in place before completion is announced, so whoever handles the event reads
    // the end.
    m_engine->positionValue = 1440s;
    m_engine->completedStream.add(true);
    skipSettle();
    ASSERT_TRUE(state.episodeEnded());
    EXPECT_FALSE(state.controlsVisible());
    // The engine rests a second before the end, inside the window, and the poll goes on.
    m_engine->positionValue = 1439s;
    m_clock->advance(9s);
    skipSettle();
    EXPECT_FALSE(state.skipOffer());
    EXPECT_TRUE(state.autoNextPending());
    // Nine seconds and one make the ten counted from completion.
    m_clock->advance(1s);
    skipSettle();
    EXPECT_EQ(state.episodeId(), "e2");
    EXPECT_FALSE(state.episodeEnded());
}

TEST_F(PlayerSkipTest, WatchThisEpisodeAgainPlaysFromTheStartWithTheChrome)
{
    auto &state = make(kOpeningAndEnding);
    // 1435 is past the ending's close at 1390, so no segment offer is involved, only the end of
    // the episode.
    play(1440s, 1435s);
    m_engine->positionValue = 1440s;
    m_engine->completedStream.add(true);
    skipSettle();
    ASSERT_TRUE(state.episodeEnded());
    m_engine->calls.clear();
    QCoro::waitFor(state.watchEpisodeAgain());
    // The seek comes before the play, so playback resumes from the start and not from the end.
    EXPECT_EQ(m_engine->names(), (QStringList { "seek", "play" }));
    EXPECT_EQ(seekSeconds(), QList<qint64> { 0 });
    EXPECT_FALSE(state.episodeEnded());
    EXPECT_TRUE(state.controlsVisible());
    EXPECT_EQ(state.position(), 0ms);
    EXPECT_FALSE(state.autoNextPending());
    // Twice the countdown, to show that watching again has called the move off.
    m_clock->advance(20s);
    EXPECT_EQ(state.episodeId(), "e1");
}

TEST_F(PlayerSkipTest, TheMoveKeepsThePlayersSettingsAndStartsWhereTheEpisodeWasLeft)
{
    AnimeEpisodeModel second = skipEpisode("e2", 2);
    // Ten minutes watched earlier. The checks below expect the next episode to take this as its
    // start.
    second.watchProgress = EpisodeWatchProgressModel { 600, {} };
    second.segments = { skipSegment(EpisodeSegmentType::opening, 0, 80) };
    auto &state = make(kOpeningAndEnding, { skipEpisode("e1", 1), second, skipEpisode("e3", 3) });
    // Only the label can carry over, since the address belongs to the old file. The new episode's
    // sources are matched by "720p" later, which is why carriedQualityLabel is checked below.
    state.selection()->setSelectedQuality(std::make_shared<QualityEntry>(
        QualityEntry { QStringLiteral("720p"), QStringLiteral("https://s1.example/720.mp4") }));
    state.selection()->currentServerId = QStringLiteral("s7");
    state.setPlaybackSpeed(1.5);
    state.setVolume(0.2);
    state.setVideoFit(VideoFit::cover);
    state.toggleVideoEnhance();
    state.setFullscreen(true);
    play(1440s, 700s);
    m_engine->calls.clear();
    QCoro::waitFor(state.goToNextEpisode());
    // No open follows, because this test has no loader to supply the next file.
    EXPECT_EQ(m_engine->names(), (QStringList { "pause", "stop" }));
    EXPECT_EQ(state.episodeId(), "e2");
    EXPECT_FALSE(state.switchingEpisode());
    // The segments are replaced by those of e2, while the show's title and the full episode list
    // stay.
    EXPECT_EQ(state.hardSubInfo()->segments, second.segments);
    EXPECT_EQ(state.hardSubInfo()->animeTitle, "Show");
    EXPECT_EQ(state.hardSubInfo()->episodes.size(), 3);
    // Its saved position, as its row in the list would start it.
    EXPECT_EQ(state.hardSubInfo()->startPositionSeconds, 600);
    // The saved start waits as a pending seek: the engine has been sent no seek, yet the position
    // already reads 600 s.
    EXPECT_EQ(state.pendingSeek(), std::optional<milliseconds>(600s));
    EXPECT_EQ(state.position(), 600s);
    EXPECT_EQ(state.selection()->carriedQualityLabel, "720p");
    EXPECT_TRUE(state.selection()->reloadOnSources);
    EXPECT_TRUE(state.selection()->serverForced);
    EXPECT_EQ(state.selection()->currentServerId, "s7");
    EXPECT_EQ(state.playbackSpeed(), 1.5);
    EXPECT_EQ(state.volume(), 0.2);
    EXPECT_EQ(state.videoFit(), VideoFit::cover);
    EXPECT_TRUE(state.videoEnhanceEnabled());
    EXPECT_TRUE(state.fullscreen());
    EXPECT_TRUE(state.controlsVisible());
    EXPECT_TRUE(state.hasNextEpisode()) << "e3 follows";
}

// The engine answers nothing until the next file is asked for: the move waits for none of its
// replies, and the engine takes the pause and the stop ahead of the next file.
TEST_F(PlayerSkipTest, TheMoveAsksForTheNextFileWithoutWaitingForTheEngine)
{
    AnimeEpisodeModel first = skipEpisode("e1", 1);
    // Both episodes need a quality with an address of its own, so that the file opened can be told
    // apart as e1's or e2's.
    first.qualities.video720p = QStringLiteral("https://m1.zuvo.example/media/e1-720.mp4");
    AnimeEpisodeModel second = skipEpisode("e2", 2);
    second.qualities.video720p = QStringLiteral("https://m1.zuvo.example/media/e2-720.mp4");
    // Set before make, which passes it on to the state. With a loader the move goes as far as
    // opening a file.
    m_loader = std::make_shared<ZuvoPlayerBloc>(nullptr);
    auto &state = make(kOpeningAndEnding, { first, second });
    play(1440s, 700s);
    // Turned off only after playback is running, so the calls made from here on stay unanswered
    // until the test completes them.
    m_engine->autoComplete = false;
    m_engine->calls.clear();
    // Kept and not waited for yet: the task must stay alive while the event loop below carries it
    // forward.
    auto move = state.goToNextEpisode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->count("open") == 1; }, 30000))
        << m_engine->names().join(u',').toStdString();
    EXPECT_EQ(m_engine->names(), (QStringList { "pause", "stop", "open" }));
    EXPECT_EQ(m_engine->calls.at(2).item.url, "https://m1.zuvo.example/media/e2-720.mp4");
    // The move finishes although every engine call is still open.
    QCoro::waitFor(std::move(move));
    EXPECT_EQ(state.episodeId(), "e2");
    // Answers the held calls one by one while the state still exists, so nothing is left waiting
    // on them.
    for (int i = 0; i < m_engine->calls.size(); ++i)
        m_engine->complete(i);
    skipSettle();
    // The state's release on destruction must not wait on calls nobody completes.
    m_engine->autoComplete = true;
}

// The screen: the button under the title bar at the right, the ended overlay's buttons, and both
// going away once used.
TEST(PlayerSkipScreen, TheButtonAndTheEndedOverlayOnTheScreen)
{
    auto clock = std::make_shared<ManualClock>();
    // Filled by the factory below, which captures it by reference; the player keeps ownership of
    // the engine.
    FakeEngine *engine = nullptr;
    DesktopVideoPlayerState::Dependencies deps;
    deps.createEngine = [&engine] {
        auto created = std::make_unique<FakeEngine>();
        engine = created.get();
        return std::unique_ptr<IPlaybackEngine>(std::move(created));
    };
    deps.clock = clock;
    // Answers false without touching a window, so no real fullscreen change takes place during the
    // test.
    deps.setFullscreen = [](bool) -> QCoro::Task<bool> { co_return false; };
    DesktopVideoPlayer player(QStringLiteral("e1"),
        std::make_shared<HardSubPlayerInfo>(EpisodeVideoQualities {},
            QStringLiteral("https://m1.zuvo.example/list/e1"), std::nullopt, kOpeningAndEnding,
            std::nullopt, std::nullopt, QStringLiteral("Show"),
            QList { skipEpisode("e1", 1), skipEpisode("e2", 2) }),
        std::nullopt, QStringLiteral("Show"), nullptr, std::move(deps));
    player.resize(900, 600);
    player.show();
    skipSettle();
    // The engine is made by the player, not by the test, so it has to exist before it can be
    // steered.
    ASSERT_TRUE(engine);
    engine->durationValue = 1440s;
    engine->durationStream.add(1440s);
    engine->positionValue = 10s;
    engine->playingValue = true;
    engine->playingStream.add(true);
    // Lets the state poll the position of 10 s, which lies inside the opening.
    clock->advance(250ms);
    skipSettle();
    PlayerSkipSegmentButton *button = player.skipButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QString::fromUtf8("رد کردن تیتراژ")) << "Persian by default";
    EXPECT_EQ(button->geometry().top(), PlayerSkipSegmentButton::kTop);
    // QRect::right() is the last pixel inside the rectangle, so one more is taken off to get the
    // real gap to the page's edge.
    EXPECT_EQ(
        player.page()->width() - button->geometry().right() - 1, PlayerSkipSegmentButton::kRight);
    engine->calls.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    skipSettle();
    EXPECT_EQ(engine->names(), QStringList { "seek" });
    // Asked of the player afresh: after the press the old pointer may no longer be valid.
    EXPECT_FALSE(player.skipButton());

    engine->positionValue = 1440s;
    engine->completedStream.add(true);
    skipSettle();
    EpisodeEndedOverlay *ended = player.endedOverlay();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->geometry(), player.page()->rect());
    // Present because e2 follows e1 in the list.
    ASSERT_TRUE(ended->nextEpisodeButton());
    EXPECT_EQ(ended->closeButton()->toolTip(), "Esc");
    engine->calls.clear();
    QTest::mouseClick(ended->watchAgainButton(), Qt::LeftButton);
    skipSettle();
    EXPECT_EQ(engine->names(), (QStringList { "seek", "play" }));
    EXPECT_FALSE(player.endedOverlay());
    EXPECT_TRUE(player.state()->controlsVisible());

    // The chrome's next-episode button moves on and the chrome is rebuilt for episode 2, the last.
    ASSERT_TRUE(player.chrome()->nextEpisodeButton());
    // The chrome is fetched anew for each use, since the move replaces it and a kept pointer would
    // refer to the old one.
    QTest::mouseClick(player.chrome()->nextEpisodeButton(), Qt::LeftButton);
    skipSettle();
    EXPECT_EQ(player.state()->episodeId(), "e2");
    EXPECT_FALSE(player.chrome()->nextEpisodeButton());
}
