// The player screen's chrome and input on a hand-moved clock and a fake engine: auto-hide, the key
// table with auto-repeat, the volume steps, seeks and the time format, fullscreen over fake
// channels and the speed labels.
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/bloc/player_fullscreen.h"
#include "features/player/zuvo_player_entry.h"
#include "player/shown_player.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::test::settle;
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using zuvo::test::FakeEngine;

namespace {

// A system volume driven by hand: the test sets the level it reports, and writes lists what the
// player sets, in order. A write neither changes level nor calls the listener, so the player gets
// no echo of its own changes.
class FakeSystemVolume : public ISystemVolume
{
public:
    double level = 0.5;
    QList<double> writes;
    std::function<void(double)> listener;
    QCoro::Task<double> read() override { co_return level; }
    QCoro::Task<void> set(double value) override
    {
        writes << value;
        co_return;
    }
    // The listener hears the current level before subscribe() returns, so the player has a
    // starting step without calling read(). It is kept so that a test can later report a change
    // made outside the player.
    bool subscribe(std::function<void(double)> onLevel) override
    {
        listener = std::move(onLevel);
        listener(level);
        return true;
    }
};

class PlayerInputTest : public test::ShownPlayerTest
{
protected:
    using ShownPlayerTest::key;

    // Without a system volume the player steps the engine's own volume instead.
    DesktopVideoPlayer &make(std::shared_ptr<ISystemVolume> system = nullptr)
    {
        Setup setup;
        setup.systemVolume = std::move(system);
        return show(std::move(setup));
    }
    // Hides the fixture's play(). The value and the stream change together, so code that reads the
    // engine and code that listens to it see the same state; position and duration stay as the
    // test set them.
    void play(bool playing)
    {
        m_engine->playingValue = playing;
        m_engine->playingStream.add(playing);
        settle();
    }
    // An overload beside the fixture's key(), for repeats, releases, modifiers and scan codes. The
    // event goes straight to the player widget, so keyboard focus plays no part.
    void key(QEvent::Type type, int key, bool autoRepeat = false,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 scanCode = 0)
    {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(m_player.get(), &event);
        settle();
    }
    // The values of the calls with this name, oldest first. Seeks are in milliseconds, rates are
    // plain factors and volumes run from 0 to 100. The list is empty without such a call, so
    // last() needs at least one.
    QList<double> callValues(const QString &name) const
    {
        QList<double> out;
        for (const auto &call : m_engine->calls)
            if (call.name == name)
                out << call.value;
        return out;
    }
    // Feeds in the hover without moving the real pointer, so the delays count from a known moment
    // of the test's clock.
    void sendToBar(QWidget *bar, QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(bar, &event);
        settle();
    }
};

TEST_F(PlayerInputTest, OnlyTheBarsTakeThePointerAndTheyHideOnlyWhilePlaying)
{
    make();
    DesktopPlayerChrome *chrome = m_player->chrome();
    const QRect area = chrome->rect();
    // The middle belongs to the video; the top 44 pixels and the deck to the chrome.
    EXPECT_FALSE(chrome->mask().contains(area.center()));
    // Row 43 is the last of the 44, and row 44 is the first that belongs to the video.
    EXPECT_TRUE(chrome->mask().contains(QPoint(area.center().x(), 43)));
    EXPECT_FALSE(chrome->mask().contains(QPoint(area.center().x(), 44)));
    EXPECT_TRUE(chrome->mask().contains(QPoint(area.center().x(), area.bottom() - 5)));

    // Paused: stays after 3 s.
    state().restartHideTimer();
    advance(3100ms);
    EXPECT_TRUE(state().controlsVisible());

    play(true);
    // Restarted here so that the full 3000 ms count from this point.
    state().restartHideTimer();
    advance(3000ms);
    EXPECT_FALSE(state().controlsVisible());
    EXPECT_FALSE(chrome->barsClickable());

    // A hidden bar swallows a click: its controls are out of the hit test, the bar takes it.
    QWidget *playPause = chrome->playPauseButton();
    // childAt() takes the chrome's coordinates, so the button's centre is mapped into them first.
    const QPoint at = playPause->mapTo(chrome, playPause->rect().center());
    EXPECT_EQ(chrome->childAt(at), chrome->deck());
    // While the video plays, a click that reached the button would pause it, so an unchanged count
    // shows that the bar took the click.
    const int pausesBefore = m_engine->count(QStringLiteral("pause"));
    QTest::mouseClick(
        chrome->deck(), Qt::LeftButton, Qt::NoModifier, chrome->deck()->mapFrom(chrome, at));
    settle();
    EXPECT_EQ(m_engine->count(QStringLiteral("pause")), pausesBefore);
    state().setControlsVisible(true);
    settle();
    EXPECT_EQ(chrome->childAt(at), playPause);
    state().setControlsVisible(false);
    settle();

    // Whatever the window system's pointer did meanwhile, start from no bar under it.
    state().forgetChromeHover();
    // Deck → video: hides 180 ms later while playing.
    sendToBar(chrome->deck(), QEvent::Enter);
    EXPECT_TRUE(state().controlsVisible());
    sendToBar(chrome->deck(), QEvent::Leave);
    // 179 ms and then 1 ms more pin the delay to exactly 180 ms.
    advance(179ms);
    EXPECT_TRUE(state().controlsVisible());
    advance(1ms);
    EXPECT_FALSE(state().controlsVisible());

    // Deck → title bar within the grace: stays.
    sendToBar(chrome->deck(), QEvent::Enter);
    sendToBar(chrome->deck(), QEvent::Leave);
    advance(100ms);
    sendToBar(chrome->titleBar(), QEvent::Enter);
    // The title bar was entered after 100 ms, inside the 180 ms. Waiting 500 ms more goes well
    // past the moment at which the hide would have come.
    advance(500ms);
    EXPECT_TRUE(state().controlsVisible());
    EXPECT_EQ(state().chromeHoverDepth(), 1);
    // A pointer resting on the bar still lets the 3 s timer hide it.
    advance(2600ms);
    // The 500 ms before and the 2600 ms now make 3100 ms since the pointer entered the title bar.
    EXPECT_FALSE(state().controlsVisible());
}

TEST_F(PlayerInputTest, HeldRightBoostsUntilReleaseAndHeldKeysActOnce)
{
    make();
    m_engine->durationValue = 600s;
    m_engine->positionValue = 20s;
    play(true);
    state().setSpeed(1.25);
    advance(900ms);

    key(QEvent::KeyPress, Qt::Key_Right);
    // 20 s plus 10 s, in milliseconds. The first press seeks at once; only a repeat turns the hold
    // into a boost.
    EXPECT_EQ(callValues(QStringLiteral("seek")).last(), 30000);
    EXPECT_FALSE(state().holdBoostActive());
    // X11 pairs each repeat press with a release: those releases must not end the boost.
    key(QEvent::KeyRelease, Qt::Key_Right, true);
    key(QEvent::KeyPress, Qt::Key_Right, true);
    EXPECT_TRUE(state().holdBoostActive());
    EXPECT_EQ(callValues(QStringLiteral("rate")).last(), 2.0);
    key(QEvent::KeyRelease, Qt::Key_Right, true);
    key(QEvent::KeyPress, Qt::Key_Right, true);
    EXPECT_TRUE(state().holdBoostActive());
    // Still the one seek of the first press: the repeats changed the rate and did not seek again.
    EXPECT_EQ(m_engine->count(QStringLiteral("seek")), 1);
    // A release with Shift keeps it; a plain release ends it at the earlier speed.
    key(QEvent::KeyRelease, Qt::Key_Right, false, Qt::ShiftModifier);
    EXPECT_TRUE(state().holdBoostActive());
    key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_FALSE(state().holdBoostActive());
    EXPECT_FALSE(state().speedBadgeVisible());
    // The boost gives back the 1.25 set before the key was held, not the normal speed.
    EXPECT_EQ(callValues(QStringLiteral("rate")).last(), 1.25);
    EXPECT_EQ(state().playbackSpeed(), 1.25);

    struct Case
    {
        int key;
        QString call;
    };
    for (const Case &c : { Case { Qt::Key_Left, QStringLiteral("seek") },
             Case { Qt::Key_J, QStringLiteral("seek") }, Case { Qt::Key_L, QStringLiteral("seek") },
             Case { Qt::Key_Space, QStringLiteral("pause") } }) {
        // Counted afresh for each key, because three of the four share the seek call. One press
        // and two repeats may add only one.
        const int before = m_engine->count(c.call);
        key(QEvent::KeyPress, c.key);
        key(QEvent::KeyPress, c.key, true);
        key(QEvent::KeyPress, c.key, true);
        EXPECT_EQ(m_engine->count(c.call), before + 1) << c.key;
    }
    // M mutes once; held Up keeps stepping.
    state().setVolumeByStepIndex(8);
    key(QEvent::KeyPress, Qt::Key_M);
    key(QEvent::KeyPress, Qt::Key_M, true);
    // Had the repeat toggled too, the volume would be back at step 8.
    EXPECT_EQ(state().volume(), 0.0);
    key(QEvent::KeyPress, Qt::Key_Up);
    key(QEvent::KeyPress, Qt::Key_Up, true);
    key(QEvent::KeyPress, Qt::Key_Up, true);
    // Muted means step 0, so one press and two repeats of Up reach step 3. Counting from the level
    // before the mute would give 11.
    EXPECT_EQ(state().volumeStepIndex(), 3);
    key(QEvent::KeyPress, Qt::Key_Down, true);
    EXPECT_EQ(state().volumeStepIndex(), 2);
    // Keys never reveal the chrome.
    EXPECT_FALSE(state().chromeExitPending());

    // J on a Persian layout arrives as another letter with J's scan code.
    const int seeks = m_engine->count(QStringLiteral("seek"));
    // The key code is not that of J, so only the scan code can lead to the seek.
    key(QEvent::KeyPress, 0x062A, false, Qt::NoModifier, 44);
    EXPECT_EQ(m_engine->count(QStringLiteral("seek")), seeks + 1);
}

TEST_F(PlayerInputTest, EscapeLeavesFullscreenFirstAndFOnceWhenHeld)
{
    make();
    key(QEvent::KeyPress, Qt::Key_F);
    key(QEvent::KeyPress, Qt::Key_F, true);
    // One entry only: if the repeat had toggled as well, a false would follow the true.
    EXPECT_EQ(*m_fullscreenCalls, QList<bool> { true });
    EXPECT_TRUE(state().fullscreen());
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(state().fullscreen());
    EXPECT_FALSE(state().exiting());
    // The same key now closes the player, because there is no fullscreen left to leave.
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(state().closing() || state().exiting());

    // Neither path worked: the state keeps telling the truth.
}

TEST_F(PlayerInputTest, FailedFullscreenLeavesTheFlag)
{
    make();
    *m_fullscreenWorks = false;
    key(QEvent::KeyPress, Qt::Key_F);
    // The attempt was made once and refused. The flag follows the result of the call, not the
    // wish.
    EXPECT_EQ(m_fullscreenCalls->size(), 1);
    EXPECT_FALSE(state().fullscreen());
}

TEST(PlayerVolume, NearestStepTable)
{
    // The steps run from 0 to 15. 0.50 lies halfway between step 7 (47 %) and step 8 (53 %) and
    // goes to the lower one, as 0.10 does between 7 % and 13 %. 0.58 is nearest to step 9 (60 %).
    const QList<std::pair<double, int>> cases { { 0.50, 7 }, { 0.55, 8 }, { 0.10, 1 }, { 1.00, 15 },
        { 0.0, 0 }, { 0.58, 9 } };
    for (const auto &[level, index] : cases)
        EXPECT_EQ(DesktopVideoPlayerState::findNearestStepIndex(level), index) << level;
}

TEST_F(PlayerInputTest, SliderSnapsAndMuteReturnsToTheLastLevel)
{
    make();
    QSlider *slider = m_player->chrome()->volumeSlider();
    // The slider counts in thousandths: 580 is 0.58, which snaps to step 9 and shows as 60 %.
    slider->setValue(580);
    settle();
    EXPECT_DOUBLE_EQ(state().volume(), 0.60);
    EXPECT_EQ(m_player->chrome()->volumeText()->text(), QStringLiteral("60%"));
    // A middle step and the top one: the second toggle must bring back the level from before the
    // mute, whichever it was.
    for (int step : { 8, 15 }) {
        state().setVolumeByStepIndex(step);
        const double level = state().volume();
        state().toggleMute();
        EXPECT_EQ(state().volume(), 0.0);
        state().toggleMute();
        EXPECT_DOUBLE_EQ(state().volume(), level);
    }
}

TEST_F(PlayerInputTest, UpAndDownStepFromTheLevelShown)
{
    struct Case
    {
        const char *name;
        // The sound server's level; none when no server answers.
        std::optional<double> system;
        // Shown at the start, then after Up, a wheel notch up, Down and Down.
        QStringList shown;
    };
    // With the server at 50 % the player starts at step 7 (47 %). Up gives step 8 (53 %), the
    // wheel step 9 (60 %), and the two Downs lead back to 53 % and 47 %. At 100 % the first two
    // moves change nothing, so the Downs give 93 % and 87 %.
    const Case cases[] = {
        { "no sound server", std::nullopt, { "100%", "100%", "100%", "93%", "87%" } },
        { "server at 100 %", 1.0, { "100%", "100%", "100%", "93%", "87%" } },
        { "server at 50 %", 0.5, { "47%", "53%", "60%", "53%", "47%" } },
        { "server at 55 %", 0.55, { "53%", "60%", "67%", "60%", "53%" } },
        { "server at 10 %", 0.1, { "7%", "13%", "20%", "13%", "7%" } },
        { "server at 0 %", 0.0, { "0%", "7%", "13%", "7%", "0%" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stays null when the case has no server, and the player then finds no system volume.
        std::shared_ptr<FakeSystemVolume> system;
        if (c.system) {
            system = std::make_shared<FakeSystemVolume>();
            system->level = *c.system;
        }
        // The previous case's player goes first, so no step or mute carries over.
        m_player.reset();
        make(system);
        EXPECT_EQ(state().systemVolumeAvailable(), c.system.has_value());
        QWidget *page = m_player->page();
        QStringList shown { chrome()->volumeText()->text() };
        key(Qt::Key_Up);
        shown << chrome()->volumeText()->text();
        // 120 is one notch of the wheel in Qt's units.
        wheel(page, page->rect().center(), 120);
        shown << chrome()->volumeText()->text();
        key(Qt::Key_Down);
        shown << chrome()->volumeText()->text();
        key(Qt::Key_Down);
        shown << chrome()->volumeText()->text();
        EXPECT_EQ(shown, c.shown);
        // The level shown is the level played.
        const double played
            = system ? system->writes.last() : callValues(QStringLiteral("volume")).last() / 100;
        // The system volume is written as 0 to 1 and the engine's as 0 to 100, hence the division
        // above. Both are compared as whole percents, the form in which the label shows them.
        EXPECT_EQ(QString::number(qRound(played * 100)) + QLatin1Char('%'), c.shown.last());
    }
}

TEST_F(PlayerInputTest, SystemVolumeStartsTheStepsAndItsChangesAreNotWrittenBack)
{
    auto system = std::make_shared<FakeSystemVolume>();
    system->level = 0.55;
    make(system);
    EXPECT_TRUE(state().systemVolumeAvailable());
    EXPECT_EQ(state().volumeStepIndex(), 8);
    // Step 8 stands for 53 %, yet the server's 55 % is left alone: showing a level must not change
    // it.
    EXPECT_TRUE(system->writes.isEmpty());
    // The engine plays at full once the system volume rules.
    EXPECT_EQ(callValues(QStringLiteral("volume")).last(), 100.0);
    // A change from outside the player: 0.21 is nearest to step 3, which is 0.20.
    system->listener(0.21);
    settle();
    EXPECT_DOUBLE_EQ(state().volume(), 0.20);
    EXPECT_TRUE(system->writes.isEmpty());
    state().nudgeVolume(1);
    settle();
    // One step up from step 3, not from the reported 0.21. The exact comparison holds because a
    // step's level is the two-decimal 0.27, not 4/15.
    EXPECT_EQ(system->writes, QList<double> { 0.27 });
}

TEST_F(PlayerInputTest, SeeksClampAndShowTheHint)
{
    make();
    m_engine->positionValue = 5s;
    m_engine->durationValue = 60s;
    state().seekBySeconds(-10, false);
    // 5 s minus 10 s would be -5 s and is held at the start.
    EXPECT_EQ(state().position(), 0ms);
    EXPECT_TRUE(state().seekFeedbackVisible());
    advance(699ms);
    EXPECT_TRUE(state().seekFeedbackVisible());
    advance(1ms);
    EXPECT_FALSE(state().seekFeedbackVisible());
    // 65 s is cut to the duration of 60 s. With a duration of 0, as below, there is no end to cut
    // to, so 65 s stands.
    EXPECT_EQ(seekTarget(55s, 10, 60s), 60s);
    EXPECT_EQ(seekTarget(55s, 10, 0s), 65s);
    EXPECT_EQ(fmt(3599s), QStringLiteral("59:59"));
    // The hours appear only from 3600 s on.
    EXPECT_EQ(fmt(3600s), QStringLiteral("01:00:00"));
    EXPECT_EQ(fmt(309s), QStringLiteral("05:09"));
}

TEST_F(PlayerInputTest, QuickSeeksAddUpFromTheTargetTheEngineHasNotReached)
{
    make();
    m_engine->durationValue = 600s;
    play(true);
    // Moves the clock by one poll period, so that the state reads the engine's position again.
    const auto poll = [&] { advance(milliseconds(DesktopVideoPlayerState::kPollMs)); };
    struct Case
    {
        const char *name;
        int key;
        milliseconds gap;
        milliseconds landsAt;
    };
    const Case cases[] = {
        { "three Lefts 12 ms apart", Qt::Key_Left, 12ms, 70s },
        { "three Rights 12 ms apart", Qt::Key_Right, 12ms, 130s },
        { "three Lefts, the stale position polled between", Qt::Key_Left, 250ms, 70s },
        { "three Rights, the stale position polled between", Qt::Key_Right, 250ms, 130s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_engine->positionValue = 100s;
        // Brings the state to the starting point, wherever the case before left it.
        poll();
        ASSERT_EQ(state().position(), 100s);
        // The engine reports 01:40 until it has sought.
        for (int press = 0; press < 3; ++press) {
            if (press > 0)
                advance(c.gap);
            key(c.key);
        }
        // Each press counts on from the last target: three Lefts go 90, 80, 70 s. Counted from the
        // engine's position, which stays at 100 s, all three would aim at 90 s.
        EXPECT_EQ(callValues(QStringLiteral("seek")).last(), double(c.landsAt.count()));
        EXPECT_EQ(state().position(), c.landsAt);
        EXPECT_EQ(state().seekFeedbackTarget(), c.landsAt);

        // There, and played on for 5 s: the next seek starts from where it plays.
        m_engine->positionValue = c.landsAt;
        // The engine reports the target here, so the seek counts as done and the position follows
        // the engine again.
        poll();
        m_engine->positionValue = c.landsAt + 5s;
        poll();
        EXPECT_EQ(state().position(), c.landsAt + 5s);
        key(c.key);
        const milliseconds step = c.key == Qt::Key_Left ? -10s : 10s;
        // For Left this is 70 + 5 - 10 = 65 s. Were the old target still held, it would be 60 s.
        EXPECT_EQ(state().position(), c.landsAt + 5s + step);
        // Lets the engine reach this last target too, so no open seek runs into the next case.
        m_engine->positionValue = c.landsAt + 5s + step;
        poll();
    }

    // A seek the engine never makes holds the position no longer than its patience.
    m_engine->positionValue = 100s;
    poll();
    key(Qt::Key_Left);
    EXPECT_EQ(state().position(), 90s);
    // The engine still reports 100 s. Once this time is up, the next poll shows that again instead
    // of the target.
    advance(milliseconds(PlayerSeekChase::kManualSeekPatienceMs));
    poll();
    EXPECT_EQ(state().position(), 100s);
    key(Qt::Key_Left);
    // Counted from 100 s; the abandoned target of 90 s would have led to 80 s.
    EXPECT_EQ(state().position(), 90s);
}

TEST(PlayerSpeed, LabelsAndBadge)
{
    EXPECT_EQ(speedLabel(1.0), QStringLiteral("Normal"));
    EXPECT_EQ(speedLabel(2.0), QStringLiteral("2.0x"));
    EXPECT_EQ(speedLabel(0.75), QStringLiteral("0.75x"));
    // The badge puts the multiplication sign first and drops a trailing zero, where the label for
    // the same speed reads 2.0x.
    EXPECT_EQ(speedBadgeText(2.0), QStringLiteral("\u00d72"));
    EXPECT_EQ(speedBadgeText(1.25), QStringLiteral("\u00d71.25"));
}

// Window-manager and video-output calls answered by a table: method → fails?
struct FakeChannels
{
    QStringList calls;
    QStringList failing;
    bool maximized = false;
};

// A free coroutine with its arguments by value, so its frame keeps the channels and the name alive
// while suspended. The name is noted before the refusal, so calls lists failed attempts too.
QCoro::Task<QVariant> channelCall(std::shared_ptr<FakeChannels> channels, QString method)
{
    channels->calls << method;
    if (channels->failing.contains(method))
        throw std::runtime_error("refused");
    if (method == QLatin1String("isMaximized"))
        co_return QVariant(channels->maximized);
    co_return QVariant(true);
}

TEST(PlayerFullscreenChannels, RestoresMaximizedAndFallsBack)
{
    auto channels = std::make_shared<FakeChannels>();
    channels->maximized = true;
    // Not a coroutine itself: it only hands its capture on as an argument. The first argument and
    // the call's value are dropped, as only the methods and their order are compared.
    PlayerFullscreen fullscreen([channels](QString, QString method, QVariant) {
        return channelCall(channels, std::move(method));
    });
    bool done = false;
    // The inner lambda captures nothing and takes pointers as parameters, because a coroutine's
    // frame keeps its parameters but not the lambda's captures. waitFor() runs the event loop
    // until it ends, so done is set on return.
    auto run = [&](bool on) {
        QCoro::waitFor([](PlayerFullscreen *f, bool on, bool *done) -> QCoro::Task<void> {
            *done = co_await f->setDesktopPlayerFullscreen(on);
        }(&fullscreen, on, &done));
    };
    run(true);
    EXPECT_TRUE(done);
    run(false);
    // A maximized window is unmaximized before it goes fullscreen, and maximized again only after
    // fullscreen has ended.
    EXPECT_EQ(channels->calls,
        (QStringList { QStringLiteral("isMaximized"), QStringLiteral("unmaximize"),
            QStringLiteral("Utils.EnterNativeFullscreen"),
            QStringLiteral("Utils.ExitNativeFullscreen"), QStringLiteral("maximize") }));

    channels->calls.clear();
    channels->maximized = false;
    channels->failing = { QStringLiteral("Utils.EnterNativeFullscreen") };
    run(true);
    EXPECT_TRUE(done);
    // The native call was refused, so the window manager's own fullscreen came last, and the whole
    // still counts as done.
    EXPECT_EQ(channels->calls.last(), QStringLiteral("setFullScreen"));

    channels->failing << QStringLiteral("setFullScreen");
    run(true);
    // With both ways refused the result is false, which lets the caller leave its flag alone.
    EXPECT_FALSE(done);
}

} // namespace

namespace {

TEST_F(PlayerInputTest, UnderTheFloorTheFrameScrollsSideways)
{
    make();
    m_player->resize(400, 600);
    settle();
    EXPECT_TRUE(m_player->frame()->scrolls());
    // 400 pixels is below the floor, so the page keeps its least width and the frame scrolls over
    // it. At 900 the page takes the window's width again.
    EXPECT_EQ(m_player->page()->width(), PlayerPlaybackFrame::kMinWidth);
    m_player->resize(900, 600);
    settle();
    EXPECT_FALSE(m_player->frame()->scrolls());
    EXPECT_EQ(m_player->page()->width(), 900);
}

} // namespace
