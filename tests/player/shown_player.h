#pragma once
// A player screen in a window of its own, on a fake engine and a clock moved by hand, driven the
// way a person drives it: the pointer goes through the window, whose own hit test picks the widget
// under it, and keys go to the focused widget.
#include "core/db/box_store.h"
#include "features/player/bloc/zuvo_player_bloc.h"
#include "features/player/zuvo_player_entry.h"
#include "support/click_in_window.h"
#include "support/fake_engine.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace zuvo::test {

class ShownPlayerTest : public ::testing::Test
{
protected:
    using ms = std::chrono::milliseconds;

    struct Setup
    {
        // Links the loader hands over as they are: the settings button shows.
        EpisodeVideoQualities qualities;
        std::optional<QString> linkList;
        QList<EpisodeSegmentModel> segments;
        QList<AnimeEpisodeModel> episodes;
        std::shared_ptr<ZuvoPlayerBloc> loader;
        std::shared_ptr<ISystemVolume> systemVolume;
        QSize size { 900, 600 };
    };

    DesktopVideoPlayer &show(Setup setup)
    {
        auto engine = std::make_unique<FakeEngine>();
        m_engine = engine.get();
        DesktopVideoPlayerState::Dependencies deps;
        deps.createEngine = [raw = engine.release()]() mutable {
            return std::unique_ptr<IPlaybackEngine>(std::exchange(raw, nullptr));
        };
        deps.clock = m_clock;
        deps.boxStore = &m_store;
        deps.systemVolume = std::move(setup.systemVolume);
        auto calls = m_fullscreenCalls;
        auto works = m_fullscreenWorks;
        deps.setFullscreen
            = [calls, works](bool on) { return recordFullscreen(calls, on, *works); };
        // Direct links need no link list, so the loader needs no repository.
        std::shared_ptr<ZuvoPlayerBloc> loader = setup.loader;
        if (!loader && setup.qualities.hasAny())
            loader = std::make_shared<ZuvoPlayerBloc>(nullptr);
        m_player = std::make_unique<DesktopVideoPlayer>(QStringLiteral("e1"),
            std::make_shared<HardSubPlayerInfo>(setup.qualities, setup.linkList, std::nullopt,
                setup.segments, std::nullopt, std::nullopt, QStringLiteral("Show"), setup.episodes),
            std::nullopt, QStringLiteral("Show — Episode 1"), loader, std::move(deps));
        m_player->resize(setup.size);
        m_player->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_player.get()));
        settle();
        return *m_player;
    }

    DesktopVideoPlayerState &state() { return *m_player->state(); }
    DesktopPlayerChrome *chrome() { return m_player->chrome(); }

    // The engine has the episode loaded and plays (or not) at `position`.
    void play(bool playing, ms position = std::chrono::seconds(20),
        ms duration = std::chrono::seconds(600))
    {
        m_engine->durationValue = duration;
        m_engine->durationStream.add(duration);
        m_engine->positionValue = position;
        m_engine->playingValue = playing;
        m_engine->playingStream.add(playing);
        advance(ms(DesktopVideoPlayerState::kPollMs));
    }
    void advance(ms by)
    {
        m_clock->advance(by);
        settle();
    }

    QWindow *window(QWidget *widget) const { return widget->window()->windowHandle(); }
    void click(QWidget *widget, std::optional<QPoint> local = {})
    {
        clickInWindow(widget, local);
        settle();
    }
    void press(QWidget *widget, QPoint local)
    {
        QTest::mousePress(
            window(widget), Qt::LeftButton, Qt::NoModifier, pointInWindow(widget, local));
        settle();
    }
    void moveTo(QWidget *widget, std::optional<QPoint> local = {})
    {
        QTest::mouseMove(window(widget), pointInWindow(widget, local));
        settle();
    }
    void release(QWidget *widget, QPoint local)
    {
        QTest::mouseRelease(
            window(widget), Qt::LeftButton, Qt::NoModifier, pointInWindow(widget, local));
        settle();
    }
    // A key pressed and let go on whatever holds the keyboard focus.
    void key(int key)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key(key));
        settle();
    }
    // A wheel turn over a point of the window, delivered to the widget under it as the window
    // system delivers it (the parents get what it leaves).
    void wheel(QWidget *widget, QPoint local, int angleY)
    {
        wheelInWindow(widget, local, angleY);
        settle();
    }

    QTemporaryDir m_dir;
    BoxStore m_store { m_dir.path() };
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<QList<bool>> m_fullscreenCalls = std::make_shared<QList<bool>>();
    // What the window answers to a fullscreen request.
    std::shared_ptr<bool> m_fullscreenWorks = std::make_shared<bool>(true);
    FakeEngine *m_engine = nullptr;
    std::unique_ptr<DesktopVideoPlayer> m_player;

private:
    static QCoro::Task<bool> recordFullscreen(
        std::shared_ptr<QList<bool>> calls, bool on, bool works)
    {
        calls->append(on);
        co_return works;
    }
};

} // namespace zuvo::test
