// The player's bars under the pointer: the seek and volume bars go where they are pressed and
// follow a drag, a hidden chrome comes back only for the pointer over its bars, and the chrome
// rebuilt under a resting pointer still hides when it leaves.
#include "player/shown_player.h"

#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

class PlayerPointerTest : public test::ShownPlayerTest
{
protected:
    // The point `fraction` of the way along a bar's track, as a user aims at it: the handle's
    // centre travels from half a handle (6 pixels) inside one end to as far inside the other.
    static QPoint along(QWidget *bar, double fraction)
    {
        return QPoint(6 + qRound((bar->width() - 12) * fraction), bar->height() / 2);
    }
    QList<double> seeks() const
    {
        QList<double> out;
        for (const auto &call : m_engine->calls)
            if (call.name == QLatin1String("seek"))
                out << call.value;
        return out;
    }
};

// A bar that tells where it draws its handle.
class ProbedChromeSlider : public ChromeSlider
{
public:
    using ChromeSlider::ChromeSlider;
    QRect handle() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
};

AnimeEpisodeModel pointerEpisode(const char *id, qint64 number)
{
    AnimeEpisodeModel episode;
    episode.id = QString::fromLatin1(id);
    episode.seasonNumber = 1;
    episode.episodeNumber = number;
    episode.jsonPlayer = QStringLiteral("https://m1.zuvo.example/list/") + episode.id;
    return episode;
}

TEST_F(PlayerPointerTest, TheSeekBarJumpsToAPressScrubsADragAndSeeksOnRelease)
{
    show({});
    play(false, 20s, 600s);
    ChromeSlider *bar = chrome()->seekBar();
    const int before = seeks().size();

    // A click at 80 % lands at 80 % of the episode.
    click(bar, along(bar, 0.8));
    ASSERT_EQ(seeks().size(), before + 1);
    EXPECT_NEAR(seeks().last(), 480'000, 6'000);
    EXPECT_EQ(state().position().count(), qint64(seeks().last()));
    EXPECT_FALSE(state().scrubbing());

    // A drag: the shown time follows the pointer, the engine seeks once, where it is let go.
    press(bar, along(bar, 0.2));
    EXPECT_NEAR(double(state().position().count()), 120'000, 6'000);
    moveTo(bar, along(bar, 0.5));
    EXPECT_NEAR(double(state().position().count()), 300'000, 6'000);
    EXPECT_EQ(chrome()->positionText()->text(), fmt(state().position()));
    moveTo(bar, along(bar, 0.6));
    EXPECT_EQ(seeks().size(), before + 1);
    release(bar, along(bar, 0.6));
    ASSERT_EQ(seeks().size(), before + 2);
    EXPECT_NEAR(seeks().last(), 360'000, 6'000);
    EXPECT_FALSE(state().scrubbing());
}

TEST_F(PlayerPointerTest, TheVolumeBarJumpsToAPressAndFollowsADrag)
{
    show({});
    ASSERT_DOUBLE_EQ(state().volume(), 1.0);
    ChromeSlider *bar = chrome()->volumeSlider();
    click(bar, along(bar, 0.6));
    EXPECT_DOUBLE_EQ(state().volume(), 0.60);
    EXPECT_EQ(chrome()->volumeText()->text(), QStringLiteral("60%"));

    press(bar, along(bar, 0.6));
    moveTo(bar, along(bar, 0.4));
    EXPECT_DOUBLE_EQ(state().volume(), 0.40);
    release(bar, along(bar, 0.2));
    EXPECT_DOUBLE_EQ(state().volume(), 0.20);
    EXPECT_EQ(chrome()->volumeText()->text(), QStringLiteral("20%"));
}

// Mirrored right to left, the bar runs from the right: the pressed point still gets the handle.
TEST_F(PlayerPointerTest, ABarMapsThePressedPointInBothDirections)
{
    struct Case
    {
        Qt::LayoutDirection direction;
        double pressedAt;
        double expected;
    };
    const Case cases[] = {
        { Qt::LeftToRight, 0.8, 0.8 },
        { Qt::LeftToRight, 0.25, 0.25 },
        { Qt::RightToLeft, 0.8, 0.2 },
        { Qt::RightToLeft, 0.25, 0.75 },
    };
    for (const Case &c : cases) {
        QWidget window;
        window.setLayoutDirection(c.direction);
        window.resize(420, 60);
        auto *bar = new ProbedChromeSlider(&window);
        bar->setRange(0, 1000);
        bar->setGeometry(10, 20, 400, 24);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint pressed = along(bar, c.pressedAt);
        click(bar, pressed);
        EXPECT_NEAR(bar->value(), c.expected * 1000, 15) << c.direction << " " << c.pressedAt;
        // The handle is drawn under the pointer.
        EXPECT_LE(std::abs(bar->handle().center().x() - pressed.x()), 2)
            << c.direction << " " << c.pressedAt;
    }
}

TEST_F(PlayerPointerTest, AHiddenChromeComesBackForThePointerOverItsBarsOnly)
{
    show({});
    play(true);
    QWidget *page = m_player->page();
    moveTo(page);
    advance(ms(DesktopVideoPlayerState::kHideMs));
    ASSERT_FALSE(state().controlsVisible());

    // Moves and a click over the middle belong to the video: the click takes the keys only.
    for (const QPoint at : { page->rect().center(), QPoint(page->width() / 3, page->height() / 3),
             QPoint(page->width() - 40, page->height() / 2) })
        moveTo(page, at);
    click(page);
    EXPECT_FALSE(state().controlsVisible());
    EXPECT_EQ(QApplication::focusWidget(), m_player.get());

    // Onto the deck: shown; left resting there it hides, and the next move over it shows it.
    QWidget *deck = chrome()->deck();
    moveTo(deck, QPoint(deck->width() / 2, 4));
    EXPECT_TRUE(state().controlsVisible());
    advance(ms(DesktopVideoPlayerState::kHideMs));
    ASSERT_FALSE(state().controlsVisible());
    moveTo(deck, QPoint(deck->width() / 2 + 30, 4));
    EXPECT_TRUE(state().controlsVisible());

    // The same for the title bar, reached from the video.
    moveTo(page);
    advance(ms(DesktopVideoPlayerState::kChromeExitGraceMs));
    ASSERT_FALSE(state().controlsVisible());
    QWidget *titleBar = chrome()->titleBar();
    moveTo(titleBar, QPoint(titleBar->width() / 2, titleBar->height() - 4));
    EXPECT_TRUE(state().controlsVisible());
    advance(ms(DesktopVideoPlayerState::kHideMs));
    ASSERT_FALSE(state().controlsVisible());
    moveTo(titleBar, QPoint(titleBar->width() / 2 + 30, titleBar->height() - 4));
    EXPECT_TRUE(state().controlsVisible());
}

TEST_F(PlayerPointerTest, AChromeRebuiltUnderTheRestingPointerHidesWhenThePointerLeaves)
{
    Setup setup;
    setup.episodes = { pointerEpisode("e1", 1), pointerEpisode("e2", 2), pointerEpisode("e3", 3) };
    show(std::move(setup));
    play(true, 300s, 1440s);
    QPointer<DesktopPlayerChrome> before = chrome();
    QWidget *next = before->nextEpisodeButton();
    ASSERT_TRUE(next);
    moveTo(next);
    click(next);
    ASSERT_EQ(state().episodeId(), QStringLiteral("e2"));
    ASSERT_FALSE(before) << "the move rebuilds the chrome";
    play(true, 0s, 1440s);

    // The pointer goes on over the new deck, then off the bars onto the video.
    moveTo(chrome()->deck(), QPoint(chrome()->deck()->width() / 2, 6));
    EXPECT_TRUE(state().controlsVisible());
    moveTo(m_player->page());
    advance(ms(DesktopVideoPlayerState::kChromeExitGraceMs));
    EXPECT_FALSE(state().controlsVisible());
}

} // namespace
