// The settings panel's chips: which servers show, how they read and which can be chosen.
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/widgets/player_settings_chip.h"
#include "features/player/widgets/player_settings_sheet.h"
#include "l10n/app_localizations.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// Feeds a fixed list of servers to the settings panel and checks which chips come out, how they
// read, and whether they are enabled, checked or locked. Each test builds a Sheet, whose
// constructor fills the fields and creates the panel, then reads the chip lists by index. The rows
// in kServers and the indexes in the tests depend on each other, so a row added or moved shifts
// what the tests look at.
PlayerServerModel server(const char *id, qint64 order, const char *label, bool available = true,
    bool vipOnly = false, bool halfPrice = false, bool selectable = true)
{
    PlayerServerModel s;
    s.id = QString::fromLatin1(id);
    s.order = order;
    s.label = QString::fromUtf8(label);
    s.isAvailable = available;
    s.vipOnly = vipOnly;
    s.isHalfPrice = halfPrice;
    s.isSelectable = selectable;
    return s;
}

// The panel under a parent that carries the language. It is created with root as its parent and is
// not deleted here, so the pointer is good only while the Sheet lives.
struct Sheet
{
    QWidget root;
    PlayerSettingsSheet *sheet = nullptr;
    Sheet(const QString &language, bool vip, std::optional<QList<PlayerServerModel>> servers,
        QString selected = QStringLiteral("m2"))
    {
        // Set before the panel is constructed, so the language is already there for whatever the
        // constructor reads.
        setLocalizationScope(&root, language);
        PlayerSettingsSheet::Fields fields;
        fields.qualityLabels = { QStringLiteral("1080p"), QStringLiteral("720p") };
        fields.selectedQualityLabel = QStringLiteral("720p");
        fields.speed = 1.0;
        fields.servers = servers;
        fields.selectedServerId = selected;
        fields.isVip = vip;
        fields.onServerSelected = [](QString) {};
        sheet = new PlayerSettingsSheet(std::move(fields), &root);
    }
};

// Rows 0 to 4 become chips 0 to 4. The two left out stand last, so the chip indexes equal the row
// indexes.
const QList<PlayerServerModel> kServers {
    server("m1", 1, "Iran"),
    server("m2", 2, "Europe", false), // current but unavailable
    server("m3", 3, "  "),
    server("m4", 4, "Premium", true, true),
    server("m5", 5, "Half", true, false, true),
    server("", 6, "No id"),
    server("m7", 7, "Hidden", true, false, false, false),
};

TEST(PlayerSettingsSheet, ServerChipTable)
{
    struct Case
    {
        QString language;
        bool vip;
        // Position among the chips shown. Row 2 has a blank label, so its text is made from its
        // order: "Server 3".
        int index;
        QString label;
        bool enabled;
        bool selected;
    } cases[] = {
        { QStringLiteral("en"), false, 0, QStringLiteral("Iran"), true, false },
        { QStringLiteral("en"), false, 1, QStringLiteral("Europe"), false, true },
        { QStringLiteral("en"), false, 2, QStringLiteral("Server 3"), true, false },
        { QStringLiteral("fa"), false, 2, QString::fromUtf8("سرور 3"), true, false },
        { QStringLiteral("en"), false, 3, QStringLiteral("Premium"), false, false },
        { QStringLiteral("en"), true, 3, QStringLiteral("Premium"), true, false },
        { QStringLiteral("en"), false, 4, QStringLiteral("Half"), true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        Sheet s(c.language, c.vip, kServers);
        // Seven rows less two. The assertion also stops the test before an index could run past
        // the list.
        ASSERT_EQ(s.sheet->serverChips().size(), 5); // no id and not selectable are left out
        QAbstractButton *chip = s.sheet->serverChips()[c.index];
        EXPECT_EQ(chip->text(), c.label);
        EXPECT_EQ(chip->isEnabled(), c.enabled);
        EXPECT_EQ(chip->isChecked(), c.selected);
        // The lock marks only a premium server out of reach.
        EXPECT_EQ(!chip->icon().isNull(), c.index == 3 && !c.vip);
    }
}

TEST(PlayerSettingsSheet, NoServerSectionForAFileAndSpeedReadsOnePointZero)
{
    // No list at all, as opposed to a list of servers, drops the whole section.
    Sheet file(QStringLiteral("en"), false, std::nullopt, QString());
    EXPECT_FALSE(file.sheet->showServers());
    EXPECT_TRUE(file.sheet->serverChips().isEmpty());
    EXPECT_EQ(file.sheet->speedChips()[2]->text(), QStringLiteral("1.0x"));
    EXPECT_TRUE(file.sheet->speedChips()[2]->isChecked());
    EXPECT_TRUE(file.sheet->qualityChips()[1]->isChecked());
    // The chip writes the number, while speedLabel has a word for the same speed.
    EXPECT_EQ(speedLabel(1.0), QStringLiteral("Normal"));
}

TEST(PlayerSettingsSheet, SelectedChipsEaseToCoralAndTheHalfPriceMarkStays)
{
    // Chip 4 is m5, the half-price server: first selected, then not, with the same mark both
    // times.
    for (const char *selected : { "m5", "m1" }) {
        Sheet s(QStringLiteral("en"), false, kServers, QString::fromLatin1(selected));
        auto *half = qobject_cast<SettingsChip *>(s.sheet->serverChips()[4]);
        ASSERT_TRUE(half);
        EXPECT_EQ(half->mark(), QString::fromUtf8("\u00bd price"));
    }
    Sheet s(QStringLiteral("en"), false, kServers, QStringLiteral("m1"));
    auto *chosen = qobject_cast<SettingsChip *>(s.sheet->serverChips()[0]);
    auto *other = qobject_cast<SettingsChip *>(s.sheet->serverChips()[2]);
    ASSERT_TRUE(chosen && other);
    EXPECT_EQ(chosen->textColor(), QColor(0xFF, 0x6B, 0x6B));
    EXPECT_NE(other->textColor(), QColor(0xFF, 0x6B, 0x6B));
    // A change of look is eased, not switched at once.
    other->setChecked(true);
    // Read before the event loop runs again, so the easing cannot have finished yet.
    EXPECT_LT(other->selectedness(), 1.0);
    // The 30 seconds are only an upper limit; the wait ends once the easing reaches exactly 1.0.
    EXPECT_TRUE(QTest::qWaitFor([other] { return other->selectedness() == 1.0; }, 30000));
    EXPECT_EQ(other->textColor(), QColor(0xFF, 0x6B, 0x6B));
}

} // namespace
