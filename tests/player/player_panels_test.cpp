// The speed menu and the settings panel over the player: while open they hold the keyboard and
// the wheel, Escape closes only them, and they lie above every overlay of the player.
#include "features/player/widgets/player_overlays.h"
#include "features/player/widgets/player_settings_sheet.h"
#include "features/player/widgets/player_skip_overlays.h"
#include "player/shown_player.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

using namespace zuvo;
using namespace std::chrono_literals;

namespace {

EpisodeVideoQualities panelLinks()
{
    EpisodeVideoQualities links;
    links.video1080p = QStringLiteral("https://m1.zuvo.example/media/e1-1080.mp4");
    links.video720p = QStringLiteral("https://m1.zuvo.example/media/e1-720.mp4");
    links.video480p = QStringLiteral("https://m1.zuvo.example/media/e1-480.mp4");
    return links;
}

EpisodeSegmentModel panelOpening()
{
    EpisodeSegmentModel opening;
    opening.type = EpisodeSegmentType::opening;
    opening.startTime = 0;
    opening.endTime = 90;
    return opening;
}

class PlayerPanelsTest : public test::ShownPlayerTest
{
protected:
    // A streamed episode with its qualities: the title bar has its settings button.
    void showStream(QSize size = { 900, 600 }, QList<EpisodeSegmentModel> segments = {})
    {
        Setup setup;
        setup.qualities = panelLinks();
        setup.segments = std::move(segments);
        setup.size = size;
        show(std::move(setup));
        ASSERT_TRUE(test::waitUntil([&] { return chrome()->settingsButton() != nullptr; }));
    }
    PlayerModal *openPanel(bool settings)
    {
        click(settings ? (QWidget *)chrome()->settingsButton() : chrome()->speedButton());
        return settings ? m_player->settingsDialog() : (PlayerModal *)m_player->speedDialog();
    }
    bool panelOpen(bool settings) const
    {
        QWidget *panel
            = settings ? (QWidget *)m_player->settingsDialog() : (QWidget *)m_player->speedDialog();
        return panel && panel->isVisible();
    }
    QStringList videoCalls() const
    {
        QStringList out;
        for (const QString &name : m_engine->names())
            if (name != QLatin1String("open") && name != QLatin1String("volume"))
                out << name;
        return out;
    }
};

TEST_F(PlayerPanelsTest, AnOpenPanelTakesTheKeysAndEscapeClosesOnlyIt)
{
    for (bool settings : { true, false }) {
        SCOPED_TRACE(settings ? "settings panel" : "speed menu");
        showStream();
        play(true);
        m_engine->calls.clear();
        PlayerModal *panel = openPanel(settings);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->isVisible());
        const double volume = state().volume();
        for (int k : { Qt::Key_Space, Qt::Key_K, Qt::Key_Left, Qt::Key_Right, Qt::Key_J, Qt::Key_L,
                 Qt::Key_Up, Qt::Key_Down, Qt::Key_F, Qt::Key_M, Qt::Key_Tab, Qt::Key_Space })
            key(k);
        EXPECT_TRUE(videoCalls().isEmpty()) << videoCalls().join(u' ').toStdString();
        EXPECT_TRUE(m_fullscreenCalls->isEmpty());
        EXPECT_DOUBLE_EQ(state().volume(), volume);
        EXPECT_TRUE(panelOpen(settings));

        key(Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return !panelOpen(settings); }));
        EXPECT_FALSE(state().exiting());
        EXPECT_FALSE(state().closing());
        EXPECT_EQ(QApplication::focusWidget(), m_player.get());
        // The keys reach the video again.
        key(Qt::Key_Space);
        EXPECT_EQ(videoCalls(), QStringList { QStringLiteral("pause") });
        m_player.reset();
    }
}

TEST_F(PlayerPanelsTest, TheWheelOverTheSettingsPanelScrollsItAndNeverTheVolume)
{
    // Short enough that the panel's content scrolls.
    showStream({ 900, 360 });
    const double volume = state().volume();
    auto *panel = qobject_cast<PlayerSettingsSheet *>(openPanel(true)->panel());
    ASSERT_TRUE(panel);
    QScrollBar *scroll = panel->scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    ASSERT_EQ(scroll->value(), 0);

    const QPoint middle = panel->rect().center();
    wheel(panel, middle, -120);
    EXPECT_GT(scroll->value(), 0);
    for (int turn = 0; turn < 10; ++turn)
        wheel(panel, middle, -120); // past its end
    wheel(panel, middle, 120);
    EXPECT_LT(scroll->value(), scroll->maximum());
    // Over the veil beside the panel.
    wheel(m_player->page(), QPoint(60, 200), 120);
    EXPECT_DOUBLE_EQ(state().volume(), volume);

    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !panelOpen(true); }));
    wheel(m_player->page(), QPoint(60, 200), -120);
    EXPECT_LT(state().volume(), volume) << "without a panel the wheel turns the volume";
}

TEST_F(PlayerPanelsTest, TheSettingsPanelLiesAboveTheSkipOffer)
{
    showStream({ 900, 600 }, { panelOpening() });
    play(true, 10s, 1440s);
    ASSERT_TRUE(m_player->skipButton());
    m_engine->calls.clear();

    // Opened while the offer shows.
    PlayerModal *panel = openPanel(true);
    ASSERT_TRUE(panel);
    click(m_player->skipButton());
    EXPECT_FALSE(m_engine->names().contains(QStringLiteral("seek")));
    EXPECT_TRUE(panelOpen(true));
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !panelOpen(true); }));

    // The offer comes while the panel is open.
    play(true, 100s, 1440s);
    ASSERT_FALSE(m_player->skipButton());
    ASSERT_TRUE(openPanel(true));
    play(true, 20s, 1440s);
    ASSERT_TRUE(m_player->skipButton());
    m_engine->calls.clear();
    click(m_player->skipButton());
    EXPECT_FALSE(m_engine->names().contains(QStringLiteral("seek")));
    EXPECT_TRUE(panelOpen(true));
}

// The menus over the player are dialogs, not part of its left-to-right screen: in a
// right-to-left interface their chips start at the right, while the deck below stays as it is.
TEST_F(PlayerPanelsTest, TheMenusReadInTheInterfacesDirection)
{
    const struct
    {
        bool settings;
        const char *first;
        const char *last;
    } menus[] = { { false, "0.5x", "2.0x" }, { true, "1080p", "480p" } };
    // The interface's direction goes back for the next test, whatever this one ends with.
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        QApplication::setLayoutDirection(direction);
        for (const auto &menu : menus) {
            showStream();
            PlayerModal *panel = openPanel(menu.settings);
            ASSERT_TRUE(panel);
            QMap<QString, int> centreX;
            for (QAbstractButton *chip : panel->findChildren<QAbstractButton *>())
                centreX[chip->text()] = test::pointInWindow(chip).x();
            const QString first = QString::fromLatin1(menu.first);
            const QString last = QString::fromLatin1(menu.last);
            ASSERT_TRUE(centreX.contains(first) && centreX.contains(last)) << menu.first;
            if (direction == Qt::RightToLeft)
                EXPECT_GT(centreX[first], centreX[last]) << menu.first << " right to left";
            else
                EXPECT_LT(centreX[first], centreX[last]) << menu.first << " left to right";
            // The deck keeps its order: back 15 s before the play button.
            EXPECT_LT(test::pointInWindow(chrome()->findChild<QWidget *>(QStringLiteral("seekBack"))).x(),
                test::pointInWindow(chrome()->playPauseButton()).x());
            key(Qt::Key_Escape);
        }
    }
}

} // namespace
