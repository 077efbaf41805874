#include "l10n/app_localizations.h"

#include <QObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {
struct Entry
{
    const char *key;
    QString (AppLocalizations::*getter)() const;
};

const std::vector<Entry> &fixedEntries()
{
#define ZUVO_ENTRY(key) Entry { #key, &AppLocalizations::key },
    static const std::vector<Entry> entries = { ZUVO_L10N_FIXED_ENTRIES(ZUVO_ENTRY) };
#undef ZUVO_ENTRY
    return entries;
}

const QChar zwnj(0x200C);
} // namespace

TEST(TextTables, EveryFixedEntryIsFilledInBothLanguages)
{
    const QRegularExpression arabicScript(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    for (const Entry &e : fixedEntries()) {
        const QString english = (AppLocalizations::english().*e.getter)();
        const QString persian = (AppLocalizations::persian().*e.getter)();
        EXPECT_FALSE(english.trimmed().isEmpty()) << e.key;
        EXPECT_FALSE(persian.trimmed().isEmpty()) << e.key;
        EXPECT_FALSE(english.contains(arabicScript)) << e.key;
        // Persian forms use Persian letters, except the product's fixed Latin words.
        EXPECT_TRUE(persian.contains(arabicScript)) << e.key;
    }
}

TEST(TextTables, PersianFormsKeepTheirZeroWidthNonJoiners)
{
    const AppLocalizations &fa = AppLocalizations::persian();
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        { fa.animationFormat3d(), QStringLiteral("سه") + zwnj + QStringLiteral("بعدی") },
        { fa.languageKorean(), QStringLiteral("کره") + zwnj + QStringLiteral("ای") },
        { fa.newUpdateAvailable(), QStringLiteral("به") + zwnj + QStringLiteral("روزرسانی جدید موجود است") },
        { fa.searchSubtitle(), QStringLiteral("خیلی راحت انیمت") + zwnj + QStringLiteral("رو پیدا کن") },
        { fa.searchHint(), QStringLiteral("جستجوی انیمه، دونگهوا، شخصیت") + zwnj + QStringLiteral("ها...") },
        { fa.popularAnimeTitle(),
          QStringLiteral("محبوب") + zwnj + QStringLiteral("ترین انیمه") + zwnj + QStringLiteral("ها") },
        { fa.filterSortBy(), QStringLiteral("مرتب") + zwnj + QStringLiteral("سازی") },
        { fa.sortPopularNow(), QStringLiteral("محبوب") + zwnj + QStringLiteral("ترین") + zwnj + QStringLiteral("ها") },
        { fa.favoritesSubtitle(), QStringLiteral("منتخب") + zwnj + QStringLiteral("های تو، همیشه دم دست") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, c.expected) << c.expected.toStdString();

    // Joins that Persian orthography breaks with a non-joiner must not occur anywhere.
    const QStringList lostJoins = { QStringLiteral("انیمهه"), QStringLiteral("محبوبت"), QStringLiteral("بهروز"),
                                    QStringLiteral("سهب"),    QStringLiteral("کرهای"),  QStringLiteral("منتخبه"),
                                    QStringLiteral("مرتبس"),  QStringLiteral("شخصیته"), QStringLiteral("انیمتر"),
                                    QStringLiteral("علاقهم"), QStringLiteral("مندیه"),  QStringLiteral("ترینه") };
    for (const Entry &e : fixedEntries()) {
        const QString text = (fa.*e.getter)();
        for (const QString &join : lostJoins)
            EXPECT_FALSE(text.contains(join)) << e.key << " contains " << join.toStdString();
    }
    // Texts quoted with a space instead of a non-joiner stay as written.
    EXPECT_EQ(fa.navFavorite(), QStringLiteral("منتخب ها"));
    EXPECT_EQ(fa.homeSubtitle(), QStringLiteral("انیمه های  خفن پیدا کن"));
    EXPECT_EQ(fa.sortRecent(), QStringLiteral("جدیدترین ها"));
}

TEST(TextTables, ParametrisedEntries)
{
    const AppLocalizations &en = AppLocalizations::english();
    const AppLocalizations &fa = AppLocalizations::persian();
    EXPECT_EQ(en.server(3), QStringLiteral("Server 3"));
    EXPECT_EQ(fa.server(3), QStringLiteral("سرور 3"));
    EXPECT_EQ(en.priceTomanMillions("1", "500"), QStringLiteral("1 million 500 thousand Toman"));
    EXPECT_EQ(fa.priceTomanMillionsPerMonth("1", "2"), QStringLiteral("ماهی 1 میلیون 2 هزار تومان"));
    EXPECT_EQ(en.priceTomanMillionsOnlyPerMonth("2"), QStringLiteral("2 million Toman / month"));
    EXPECT_EQ(en.selectMonth("2024"), QStringLiteral("Select month (2024)"));
    EXPECT_EQ(fa.selectMonth("1403"), QStringLiteral("انتخاب ماه (1403)"));
    EXPECT_EQ(en.offlineCountdown("5"), QStringLiteral("Automatically switching to offline mode in 5 seconds"));
    EXPECT_EQ(fa.offlineCountdown("5"), QStringLiteral("انتقال خودکار به حالت آفلاین تا 5 ثانیه دیگر"));
    EXPECT_EQ(en.versionLabel("1.2.0"), QStringLiteral("Version 1.2.0"));
    EXPECT_EQ(en.resultsFor("naruto"), QStringLiteral("Results for \"naruto\""));
    EXPECT_EQ(fa.resultsFor("naruto"), QStringLiteral("نتایج برای \"naruto\""));
}

TEST(TextTables, LookupAndScope)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en"))->localeName(), QStringLiteral("en"));
    EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::Persian, QLocale::Iran))->localeName(), QStringLiteral("fa"));
    try {
        lookupAppLocalizations(QStringLiteral("de"));
        FAIL() << "no error";
    } catch (const UnsupportedLocaleError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale")));
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("de")));
    }
    EXPECT_EQ(resolveLanguageCode(QStringLiteral("de")), QStringLiteral("en"));
    EXPECT_EQ(resolveLanguageCode(QStringLiteral("fa")), QStringLiteral("fa"));
    EXPECT_EQ(AppLocalizations::supportedLanguages(), QStringList({ "en", "fa" }));

    QObject root;
    QObject child(&root);
    EXPECT_EQ(AppLocalizations::of(&child), nullptr);
    setLocalizationScope(&root, QStringLiteral("en"));
    EXPECT_EQ(AppLocalizations::of(&child), &AppLocalizations::english());
    setLocalizationScope(&root, QStringLiteral("fa"));
    EXPECT_EQ(AppLocalizations::of(&child), &AppLocalizations::persian());
}
