// The cards and panels over the video: their words in either interface language, and the
// buffering ring, which turns only while its card shows.
#include "core/network/zuvo_exception.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "features/player/widgets/player_overlays.h"
#include "features/player/widgets/player_settings_chip.h"
#include "features/player/widgets/player_settings_sheet.h"
#include "features/player/widgets/player_skip_overlays.h"
#include "l10n/app_localizations.h"
#include "player/shown_player.h"

#include <QLabel>

using namespace zuvo;

namespace {

// Takes in labels at every depth below the widget, but not the texts of buttons or the marks of
// chips, which the test reads from those widgets themselves.
QStringList overlayCardLabels(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

TEST(PlayerOverlayCards, TheirWordsFollowTheInterfaceLanguage)
{
    // One row per language, with the words in the order of the fields above. The texts are UTF-8
    // and compared exactly, so the zero-width non-joiner in the Persian half-price mark counts
    // too.
    const struct
    {
        const char *language;
        const char *buffering;
        const char *errorTitle;
        const char *tryAgain;
        const char *settings;
        const char *quality;
        const char *server;
        const char *speed;
        const char *halfPrice;
        const char *nextEpisode;
        const char *watchAgain;
    } cases[] = {
        { "en", "Buffering", "Error playing video", "Try Again", "Player Settings", "Quality",
            "Server", "Playback Speed", "\u00bd price", "Go to Next Episode",
            "Watch This Episode Again" },
        { "fa", "در حال بارگذاری", "خطا در پخش ویدیو", "تلاش مجدد", "تنظیمات پلیر", "کیفیت", "سرور",
            "سرعت پخش", "نیم\u200cبها", "رفتن به قسمت بعد", "تماشای دوباره این قسمت" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QWidget host;
        // Set before any card is built, because the words are read straight after construction.
        // Each card gets the host as its parent.
        setLocalizationScope(&host, QString::fromLatin1(c.language));

        // The host owns this and the widgets below, and deletes them at the end of each round.
        auto *buffering = new BufferingCard(&host);
        EXPECT_EQ(overlayCardLabels(buffering), QStringList { QString::fromUtf8(c.buffering) });

        auto *failed = new SourceErrorView(
            ZuvoException(QStringLiteral("No link"), QString::fromUtf8("لینکی نیست")), {}, &host);
        // Only looked for among the labels, since the view also shows the exception's own message.
        EXPECT_TRUE(overlayCardLabels(failed).contains(QString::fromUtf8(c.errorTitle)));
        EXPECT_EQ(failed->findChild<ZuvoContainedButton *>()->config().text,
            QString::fromUtf8(c.tryAgain));

        // The half-price flag is what gives the chip the mark checked below. The server's own
        // label is plain data and is not translated.
        PlayerServerModel halfPrice;
        halfPrice.id = QStringLiteral("m1");
        halfPrice.order = 1;
        halfPrice.label = QStringLiteral("Iran");
        halfPrice.isAvailable = true;
        halfPrice.isSelectable = true;
        halfPrice.isHalfPrice = true;
        PlayerSettingsSheet::Fields fields;
        fields.qualityLabels = { QStringLiteral("720p") };
        fields.selectedQualityLabel = QStringLiteral("720p");
        fields.servers = QList<PlayerServerModel> { halfPrice };
        fields.selectedServerId = QStringLiteral("m1");
        fields.onServerSelected = [](QString) {};
        auto *sheet = new PlayerSettingsSheet(std::move(fields), &host);
        const QStringList headings = overlayCardLabels(sheet);
        for (const char *heading : { c.settings, c.quality, c.server, c.speed })
            EXPECT_TRUE(headings.contains(QString::fromUtf8(heading))) << heading;
        // Exactly one server went in, so the first chip must be its chip. The assertion also keeps
        // first() from being called on an empty list.
        ASSERT_EQ(sheet->serverChips().size(), 1);
        auto *chip = qobject_cast<SettingsChip *>(sheet->serverChips().first());
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->mark(), QString::fromUtf8(c.halfPrice));

        auto *ended = new EpisodeEndedOverlay(true, {}, {}, {}, &host);
        EXPECT_EQ(ended->nextEpisodeButton()->config().text, QString::fromUtf8(c.nextEpisode));
        EXPECT_EQ(ended->watchAgainButton()->config().text, QString::fromUtf8(c.watchAgain));
    }
}

// Adds nothing to the fixture; it gives the test below a suite name of its own.
class PlayerBufferingRingTest : public test::ShownPlayerTest
{
};

// A ring left turning under a hidden card would repaint for nothing all through playback.
TEST_F(PlayerBufferingRingTest, TurnsOnlyWhileTheCardShows)
{
    show({});
    // The video is playing, so the rounds without buffering stand for ordinary playback.
    play(true);
    auto *card = m_player->findChild<BufferingCard *>();
    ASSERT_TRUE(card);
    auto *ring = card->findChild<ZuvoProgressSpinner *>();
    ASSERT_TRUE(ring);
    // Two rounds, because the ring must also start again after it has been stopped once.
    for (const bool buffering : { true, false, true, false }) {
        state().setBuffering(buffering);
        // The state's change has to reach the card before the card and its ring are read.
        test::settle();
        EXPECT_EQ(card->isVisible(), buffering);
        // Checked apart from visibility, since a hidden ring could still be turning.
        EXPECT_EQ(ring->isTurning(), buffering) << "buffering " << buffering;
    }
}

} // namespace
