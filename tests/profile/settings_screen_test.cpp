/*
 * Drives the settings screen against a fake player service and real Hive boxes, checking what its
 * rows show and what its choices store. A test first puts its starting values in the boxes or its
 * entries in the fake's server list, then calls open(), which returns the screen once the servers
 * are in. From there it opens a sheet, taps a tile and compares three things: whether the sheet
 * finished, what the box now holds and what the row reads. Starting values set after open() would
 * come too late for the first display.
 */
#include "profile/profile_fixture.h"

#include "core/db/hive_boxes.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_item_setting.h"
#include "core/widgets/zuvo_switch.h"
#include "core/widgets/zuvo_text.h"
#include "features/settings/data/settings_choices.h"
#include "features/settings/settings_screen.h"
#include "features/settings/widgets/zuvo_flag_language.h"
#include "share/playback/data/datasource/player_servers_datasource.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "style/theme_controller.h"
#include "support/fake_service/player_routes.h"
#include "support/picture_contrast.h"

#include <QVBoxLayout>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// The five flags are positional and easy to swap: half price, available, selectable, default,
// premium-only. So false, true, true, false, true describes a full-price server that is available
// and selectable, is not the default and is for premium users.
QJsonObject entry(const char *id, int order, const char *label, bool halfPrice, bool available,
    bool selectable, bool isDefault, bool vipOnly)
{
    return QJsonObject { { "id", id }, { "order", order }, { "label", label },
        { "is_half_price", halfPrice }, { "is_available", available },
        { "is_selectable", selectable }, { "is_default", isDefault }, { "vip_only", vipOnly } };
}

class SettingsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the steps below already use service and
        // boxes.
        ProfileTest::SetUp();
        player = fake::registerPlayerRoutes(service);
        // These are the boxes the tests read and write by name. Each is opened with the value type
        // that HiveBoxes gives for that name.
        for (const char *name : { HiveBoxNames::themeModeKey, HiveBoxNames::languageKey,
                 HiveBoxNames::playerLastQualityKey, HiveBoxNames::playerLastServerKey })
            boxes.openBox(name, HiveBoxes::valueType(QString::fromLatin1(name), boxes));
        root.resize(720, 1000);
        theme = ThemeController::install(&root);
        theme->set(false, QStringLiteral("en"));
        // The layout installs itself on root, which then owns it; open() relies on root.layout()
        // being there.
        new QVBoxLayout(&root);
    }
    // Builds the screen on a new repository and pumps events until the player section reports its
    // servers applied, so the caller can read the server row straight away. Adding the screen to
    // the layout makes root its parent, so callers must not delete it.
    SettingsScreen *open()
    {
        repository = std::make_shared<PlayerServersRepositoryIMPL>(
            std::make_shared<PlayerServersDatasourceIMPL>(client, CacheOptions {}),
            PlayerServerModel::builtIn());
        auto *screen = new SettingsScreen(repository, &boxes);
        bool applied = false;
        // Set before the event loop runs, so that the first application of the list is not missed.
        screen->playerSection()->setServersAppliedHook([&applied] { applied = true; });
        root.layout()->addWidget(screen);
        root.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return applied; }, 30000));
        // The hook holds a reference to the local flag. Left in place, a later application of
        // servers would write to a variable that is gone once this method returns.
        screen->playerSection()->setServersAppliedHook({});
        return screen;
    }
    // Returns the first sheet that is still open, or null. Finished sheets can remain among root's
    // children, so they are passed over.
    ZuvoBottomSheet *sheet()
    {
        QCoreApplication::processEvents();
        for (ZuvoBottomSheet *s : root.findChildren<ZuvoBottomSheet *>())
            if (!s->isFinished())
                return s;
        return nullptr;
    }
    static QString rowValue(QWidget *row)
    {
        auto *value = row->findChild<ZuvoText *>(QStringLiteral("settingValue"));
        return value ? value->text() : QStringLiteral("<none>");
    }
    // Each choice sits under key 0 of its own box; an invalid QVariant means nothing has been
    // stored.
    QVariant stored(const char *box) { return boxes.box(box).get(0); }

    // Shared with the fake's routes: replacing serverEntries before open() changes the list that
    // the screen receives.
    std::shared_ptr<fake::PlayerFakeState> player;
    std::shared_ptr<PlayerServersRepositoryIMPL> repository;
    QWidget root;
    ThemeController *theme = nullptr;
};

} // namespace

TEST_F(SettingsTest, NothingStoredShowsTheLowestQualityAndTheListsDefault)
{
    SettingsScreen *screen = open();
    PlayerSettingsSection *section = screen->playerSection();
    // U+2066 and U+2069 are the Unicode marks that isolate a left-to-right run, keeping "480p" in
    // order inside right-to-left text. They are part of the row's text, so the comparison needs
    // them.
    EXPECT_EQ(rowValue(section->findChild<QWidget *>("qualityRow")),
        QChar(0x2066) + QStringLiteral("480p") + QChar(0x2069));
    // The fake's default is the unlabelled second mirror.
    EXPECT_EQ(section->selectedServerId(), QStringLiteral("m2"));
    EXPECT_EQ(rowValue(section->findChild<QWidget *>("serverRow")), QStringLiteral("Server 2"));
    QStringList ids;
    for (const PlayerServerModel &s : section->visibleServers())
        ids << s.id;
    // This list has m3 and lacks m4, while the built-in one has m4 and lacks m3, so the ids tell
    // which source was used.
    EXPECT_EQ(ids, QStringList({ "m1", "m2", "m3", "m5" }));
}

TEST_F(SettingsTest, StoredTwoKShowsTwoKThoughTheSheetOffersNone)
{
    boxes.box(HiveBoxNames::playerLastQualityKey).put(0, QStringLiteral("p2k"));
    SettingsScreen *screen = open();
    EXPECT_EQ(screen->playerSection()->qualityLabel(), QStringLiteral("2K"));
    screen->playerSection()->openQualitySheet();
    ZuvoBottomSheet *open = sheet();
    ASSERT_NE(open, nullptr);
    QStringList offered;
    for (auto *tile : open->findChildren<ZuvoFlagLanguage *>())
        offered << tile->objectName();
    EXPECT_EQ(
        offered, QStringList({ "quality_p480", "quality_p720", "quality_p1080", "quality_p4k" }));
    open->findChild<ZuvoFlagLanguage *>("quality_p1080")->tap();
    EXPECT_TRUE(open->isFinished());
    // Read before events run again: the choice is written during the tap itself, while the row
    // below is given a turn of the event loop to refresh.
    EXPECT_EQ(stored(HiveBoxNames::playerLastQualityKey), QStringLiteral("p1080"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowValue(screen->playerSection()->findChild<QWidget *>("qualityRow")),
        QChar(0x2066) + QStringLiteral("1080p") + QChar(0x2069));
}

TEST_F(SettingsTest, NoSelectableServerFallsBackToTheBuiltInMirrors)
{
    // Both servers are available but neither is selectable, and being the default does not save
    // x1, so the whole list gives way to the built-in one.
    player->serverEntries = QJsonArray { entry("x1", 1, "Alpha", false, true, false, true, false),
        entry("x2", 2, "Beta", false, true, false, false, false) };
    SettingsScreen *screen = open();
    PlayerSettingsSection *section = screen->playerSection();
    QStringList ids;
    for (const PlayerServerModel &s : section->visibleServers())
        ids << s.id;
    EXPECT_EQ(ids, QStringList({ "m1", "m2", "m4", "m5" }));
    section->openServerSheet();
    ZuvoBottomSheet *open = sheet();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->findChild<ZuvoFlagLanguage *>("server_m1")->title(),
        QStringLiteral("Server 1  ½ price"));
    EXPECT_EQ(
        open->findChild<ZuvoFlagLanguage *>("server_m2")->title(), QStringLiteral("Server 2"));
    // The half-price mark stays in the sheet.
    EXPECT_FALSE(rowValue(section->findChild<QWidget *>("serverRow")).contains("price"));
}

TEST_F(SettingsTest, PremiumOnlyServerIsFadedAndInertForAFreeUser)
{
    player->serverEntries = QJsonArray { entry("a", 1, "Open", false, true, true, true, false),
        entry("v", 2, "", false, true, true, false, true) };
    SettingsScreen *screen = open();
    PlayerSettingsSection *section = screen->playerSection();
    section->openServerSheet();
    ZuvoBottomSheet *open = sheet();
    ASSERT_NE(open, nullptr);
    auto *vip = open->findChild<ZuvoFlagLanguage *>("server_v");
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->title(), QStringLiteral("Server 2"));
    // The fading is a graphics effect on the tile, so a null effect would mean it is drawn at full
    // strength.
    ASSERT_NE(vip->graphicsEffect(), nullptr);
    vip->tap();
    EXPECT_FALSE(open->isFinished());
    EXPECT_FALSE(stored(HiveBoxNames::playerLastServerKey).isValid());
    // The same sheet still accepts the other server, which shows that the refused tap was down to
    // the premium tile and not to a dead sheet.
    open->findChild<ZuvoFlagLanguage *>("server_a")->tap();
    EXPECT_TRUE(open->isFinished());
    EXPECT_EQ(stored(HiveBoxNames::playerLastServerKey), QStringLiteral("a"));
    EXPECT_EQ(rowValue(section->findChild<QWidget *>("serverRow")), QStringLiteral("Open"));
}

TEST_F(SettingsTest, ResolvedServerOutsideTheVisibleOnesShowsNoName)
{
    // Only a premium-only server is visible, so a free user resolves to none of them.
    player->serverEntries = QJsonArray { entry("v", 1, "Gold", false, true, true, true, true) };
    SettingsScreen *screen = open();
    EXPECT_EQ(screen->playerSection()->currentServerLabel(), QString());
}

TEST_F(SettingsTest, ThemeAndLanguageAreStoredAtOnce)
{
    SettingsScreen *screen = open();
    // The set-up gave the controller false and stored no choice, yet the switch reads on: it does
    // not mirror the controller's flag.
    EXPECT_TRUE(screen->darkModeShown());
    auto *toggle = screen->findChild<ZuvoSwitch *>("darkModeSwitch");
    ASSERT_NE(toggle, nullptr);
    screen->setDarkMode(false);
    // An invalid QVariant does not equal false, so this also proves that a value was written.
    EXPECT_EQ(stored(HiveBoxNames::themeModeKey), false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->darkModeShown());
    screen->openLanguageSheet();
    ZuvoBottomSheet *open = sheet();
    ASSERT_NE(open, nullptr);
    open->findChild<ZuvoFlagLanguage *>("language_fa")->tap();
    EXPECT_TRUE(open->isFinished());
    EXPECT_EQ(stored(HiveBoxNames::languageKey), QStringLiteral("fa"));
    // The root view applies it; here the theme controller stands in for it.
    theme->set(false, QStringLiteral("fa"));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->languageName(), QString::fromUtf8("پارسی"));
    // The numbered server name follows the language after the list has loaded; it is not fixed at
    // load time.
    EXPECT_EQ(rowValue(screen->playerSection()->findChild<QWidget *>("serverRow")),
        QString::fromUtf8("سرور 2"));
}

// A light-theme user sees the dark-mode switch off: its track stands out from the row it lies on
// (3 to 1, as a control's outline wants), in both languages.
class SettingsSwitchLook : public SettingsTest, public ::testing::WithParamInterface<const char *>
{ };

// The generator ends the test names in en and fa instead of an index, so a parameter may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsSwitchLook, ::testing::Values("en", "fa"),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST_P(SettingsSwitchLook, TheOffSwitchStandsOutInTheLightTheme)
{
    // Stored before open() because without a stored choice the switch starts on; the controller
    // call below sets the theme separately.
    SettingsChoices::setDarkMode(false, &boxes);
    theme->set(false, QString::fromLatin1(GetParam()));
    SettingsScreen *screen = open();
    auto *toggle = screen->findChild<ZuvoSwitch *>("darkModeSwitch");
    ASSERT_NE(toggle, nullptr);
    ASSERT_FALSE(toggle->isOn());
    ASSERT_TRUE(QTest::qWaitFor([toggle] { return toggle->isVisible(); }, 30000));
    const test::ShownOverBehind look = test::mostChangedPixel(toggle);
    ASSERT_TRUE(look.shown.isValid());
    EXPECT_GE(test::contrastRatio(look.shown, look.behind), 3.0)
        << look.shown.name().toStdString() << " over " << look.behind.name().toStdString();
}
