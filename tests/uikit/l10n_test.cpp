/*
 * Guards the English and Persian text tables: entries must be filled in, agree on their
 * placeholders, and in Persian keep the zero-width non-joiners that hold a suffix or compound
 * apart without a space. The fixed entries come from one macro list, so a new entry is checked
 * without any change here. missingNonJoiners does the spelling work; it is tested on known good
 * and bad words first, then run over the Persian table and over string literals in the
 * application's sources. The last tests cover entries with arguments, language lookup, and the
 * language scope attached to a QObject tree.
 */
#include "l10n/app_localizations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {
// Pairs an entry's name with a pointer to its getter, so one loop can read the same entry from
// either table and name it when a check fails.
struct Entry
{
    const char *key;
    QString (AppLocalizations::*getter)() const;
};

const std::vector<Entry> &fixedEntries()
{
// The list macro applies ZUVO_ENTRY to each entry name: #key turns the name into text for
// messages, and &AppLocalizations::key takes the getter. The helper macro is undefined right
// after, so it cannot clash with later code.
#define ZUVO_ENTRY(key) Entry { #key, &AppLocalizations::key },
    static const std::vector<Entry> entries = { ZUVO_L10N_FIXED_ENTRIES(ZUVO_ENTRY) };
#undef ZUVO_ENTRY
    return entries;
}

// The character is invisible in an editor, so expected texts are joined from visible pieces with
// this constant between them.
const QChar zwnj(0x200C);
} // namespace

TEST(TextTables, EveryFixedEntryIsFilledInBothLanguages)
{
    // The block covers Persian letters and also Persian digits and punctuation, so a single such
    // character in an English text is enough to fail it.
    const QRegularExpression arabicScript(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    for (const Entry &e : fixedEntries()) {
        const QString english = (AppLocalizations::english().*e.getter)();
        const QString persian = (AppLocalizations::persian().*e.getter)();
        // Trimmed first, so an entry made of spaces counts as empty.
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
    // These texts are compared in full, which proves that each non-joiner sits in the right place
    // and not merely that one exists.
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
    // The fragments are spelled without a non-joiner. A correct text has U+200C between the two
    // letters, so the plain search does not find the fragment in it.
    for (const Entry &e : fixedEntries()) {
        const QString text = (fa.*e.getter)();
        for (const QString &join : lostJoins)
            EXPECT_FALSE(text.contains(join)) << e.key << " contains " << join.toStdString();
    }
    // A plural suffix is joined by a non-joiner, never set off by a space.
    EXPECT_EQ(fa.navFavorite(), QStringLiteral("منتخب") + zwnj + QStringLiteral("ها"));
    EXPECT_EQ(fa.homeSubtitle(), QStringLiteral("انیمه") + zwnj + QStringLiteral("های  خفن پیدا کن"));
    EXPECT_EQ(fa.todayAiringSubtitle(), QStringLiteral("انیمه") + zwnj + QStringLiteral("های امروز"));
    EXPECT_EQ(fa.sortRecent(), QStringLiteral("جدیدترین") + zwnj + QStringLiteral("ها"));
}

namespace {

// Persian letters that join the next letter: a suffix or a second stem written straight after
// one of them fuses into the word unless a non-joiner stands between.
const QString l10nJoiningLetters = QStringLiteral("بپتثجچحخسشصضطظعغفقکگلمنهیئ");

// Where a Persian text lost its non-joiners, as a reader would notice: an empty result is a
// well-written text.
QStringList missingNonJoiners(const QString &text)
{
    // Words that merely look like a prefix or a suffix.
    static const QStringList words = { QStringLiteral("میانگین"), QStringLiteral("میلیون"),
        QStringLiteral("میان"), QStringLiteral("میزان"), QStringLiteral("تنها"), QStringLiteral("بها") };
    // Stems that Persian keeps apart inside a compound.
    static const QStringList compounds = { QStringLiteral("بهروز"), QStringLiteral("علاقهمند"),
        QStringLiteral("یکبار"), QStringLiteral("بهصورت"), QStringLiteral("پیشفرض"),
        QStringLiteral("پیشنمایش"), QStringLiteral("پسزمینه"), QStringLiteral("هیچکدام"),
        QStringLiteral("اشتراکگذار"), QStringLiteral("ذخیرهساز"), QStringLiteral("مرتبساز"),
        QStringLiteral("دستهبند"), QStringLiteral("تازهتر"), QStringLiteral("محبوبتر"),
        QStringLiteral("افزودهشده"), QStringLiteral("نیمبها") };
    // Two more letters are required after the prefix, so the prefix standing alone, as it does
    // before a non-joiner, is accepted.
    static const QRegularExpression verbPrefix(QStringLiteral("^ن?می.."));
    // The letter before the suffix is captured because the check below needs to know whether it
    // connects to the next one.
    static const QRegularExpression plural(QStringLiteral("(.)(ها|های|هایی)$"));
    static const QRegularExpression afterSilentHe(QStringLiteral("..ه(اید|ایم|اند|ام)$"));
    // The lookahead demands that the suffix ends there, so a longer word that merely begins with
    // the same letters is not reported.
    static const QRegularExpression spacedPlural(QStringLiteral("\\S (ها|های|هایی)(?=$|[^\\x{0600}-\\x{06FF}])"));
    // The non-joiner is outside these ranges, so it splits a word: a well-written compound arrives
    // as separate harmless parts, while a fused one arrives whole and can be recognized. Persian
    // digits and punctuation split words as well.
    static const QRegularExpression persianWord(QStringLiteral("[\\x{0620}-\\x{064A}\\x{0671}-\\x{06D3}]+"));

    QStringList found;
    // This check needs the whole text, since the space it looks for is gone once the text is cut
    // into words. It reports the first hit.
    if (const auto m = spacedPlural.match(text); m.hasMatch())
        found << QStringLiteral("spaced suffix: ") + m.captured(0);
    auto it = persianWord.globalMatch(text);
    while (it.hasNext()) {
        const QString part = it.next().captured(0);
        // A listed word skips the remaining checks. The word for "average", for example, starts
        // with the same letters as the verb prefix.
        if (words.contains(part))
            continue;
        if (verbPrefix.match(part).hasMatch())
            found << QStringLiteral("verb prefix: ") + part;
        // At least two letters must precede the suffix, and the last of them must be one that
        // connects. The word for "servers" passes because its final letter never joins the next,
        // so nothing fuses there.
        if (const auto m = plural.match(part);
            m.hasMatch() && part.size() > m.capturedLength(2) + 1 && l10nJoiningLetters.contains(m.captured(1)))
            found << QStringLiteral("suffix: ") + part;
        if (afterSilentHe.match(part).hasMatch())
            found << QStringLiteral("ending after he: ") + part;
        // Searched anywhere in the word, so longer forms built on a compound are caught too. One
        // word may be reported under several headings.
        for (const QString &compound : compounds)
            if (part.contains(compound))
                found << QStringLiteral("compound: ") + part;
    }
    return found;
}

} // namespace

// The finder itself: each kind of lost non-joiner is caught, the well-written forms pass.
TEST(TextTables, TheNonJoinerFinderTellsLostJoinsFromWrittenOnes)
{
    // Wrong and right spellings mostly come in pairs. The others are exceptions: a stem ending in
    // a letter that does not connect, words that only look prefixed, and a short word that ends
    // like a plural.
    const struct {
        QString text;
        bool faulty;
    } cases[] = {
        { QStringLiteral("نمیشود"), true },
        { QStringLiteral("نمی") + zwnj + QStringLiteral("شود"), false },
        { QStringLiteral("تیکتهای من"), true },
        { QStringLiteral("تیکت") + zwnj + QStringLiteral("های من"), false },
        { QStringLiteral("سرورهای پخش"), false },
        { QStringLiteral("کد را وارد کردهاید"), true },
        { QStringLiteral("بهروزرسانی"), true },
        { QStringLiteral("علاقه") + zwnj + QStringLiteral("مندی") + zwnj + QStringLiteral("ها"), false },
        { QStringLiteral("منتخب ها"), true },
        { QStringLiteral("میانگین امتیاز، ۲ میلیون تومان"), false },
        { QStringLiteral("نیم") + zwnj + QStringLiteral("بها"), false },
    };
    // Just the presence of findings is compared, so the wording of the messages may change freely.
    for (const auto &c : cases)
        EXPECT_EQ(!missingNonJoiners(c.text).isEmpty(), c.faulty) << c.text.toStdString();
}

TEST(TextTables, ThePersianTableKeepsEveryNonJoiner)
{
    const AppLocalizations &fa = AppLocalizations::persian();
    for (const Entry &e : fixedEntries()) {
        const QStringList found = missingNonJoiners((fa.*e.getter)());
        EXPECT_TRUE(found.isEmpty()) << e.key << ": " << found.join(QStringLiteral(", ")).toStdString();
    }
}

// Persian written beside its English in the screens' own code reads the same way.
TEST(TextTables, PersianTextsInTheSourcesKeepEveryNonJoiner)
{
    // The application's sources are found relative to the assets directory, whose path is compiled
    // in as a string.
    const QString sources = QDir(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR "/../app")).absolutePath();
    // Accepts an escaped character as a unit, so \" inside a literal does not end it. Matching
    // runs line by line, and adjacent literals are judged one by one.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    // With a wrong directory the iterator would find no files and the test would pass without
    // checking anything. Requiring one known file rules that out.
    ASSERT_TRUE(QFile::exists(sources + QStringLiteral("/l10n/app_localizations_fa.cpp"))) << sources.toStdString();
    QDirIterator it(sources, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            auto texts = literal.globalMatch(lines.at(i));
            while (texts.hasNext()) {
                QString text = texts.next().captured(1);
                // The file is read as text, so an escape is still six characters here. Replacing
                // it gives the finder the character the running program would have; only the
                // spelling with a capital C is converted.
                text.replace(QStringLiteral("\\u200C"), zwnj);
                const QStringList found = missingNonJoiners(text);
                // The message shows the path below the source root and a line number counted from
                // 1, so the literal can be found directly.
                EXPECT_TRUE(found.isEmpty())
                    << file.fileName().mid(sources.size()).toStdString() << ":" << i + 1 << ": "
                    << found.join(QStringLiteral(", ")).toStdString();
            }
        }
    }
}

// A value an entry carries (`%1`, filled in by its caller) reaches the reader in either language
// only when both forms name it.
TEST(TextTables, BothLanguagesCarryTheSamePlaceholders)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // Sorting lets each language put its placeholders in its own order: "%2 … %1" and "%1 … %2"
    // both become "%1 %2". Repeats are kept, so using a placeholder twice in one language and once
    // in the other fails.
    const auto placeholders = [](const QString &text) {
        QStringList found;
        auto it = placeholder.globalMatch(text);
        while (it.hasNext())
            found << it.next().captured(0);
        found.sort();
        return found.join(QLatin1Char(' ')).toStdString();
    };
    for (const Entry &e : fixedEntries())
        EXPECT_EQ(placeholders((AppLocalizations::english().*e.getter)()),
            placeholders((AppLocalizations::persian().*e.getter)()))
            << e.key;
}

TEST(TextTables, ParametrisedEntries)
{
    const AppLocalizations &en = AppLocalizations::english();
    const AppLocalizations &fa = AppLocalizations::persian();
    // Getters with arguments do not fit the Entry pointer type, so they are checked by hand.
    // Arguments go in as given: the Persian text keeps the Latin 3, so Persian digits have to be
    // produced outside the table.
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
    // The address is part of the message in both languages, so the reader can still use it when
    // opening failed.
    EXPECT_EQ(en.linkNotOpened("https://t.me/x"),
        QStringLiteral("The link could not be opened. You can open it yourself: https://t.me/x"));
    EXPECT_EQ(fa.linkNotOpened("https://t.me/x"),
        QString::fromUtf8("لینک باز نشد. می\u200Cتوانید خودتان آن را باز کنید: https://t.me/x"));
    EXPECT_EQ(en.resultsFor("naruto"), QStringLiteral("Results for \"naruto\""));
    EXPECT_EQ(fa.resultsFor("naruto"), QStringLiteral("نتایج برای \"naruto\""));
}

TEST(TextTables, LookupAndScope)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en"))->localeName(), QStringLiteral("en"));
    // The region does not matter: Persian for Iran gives the plain "fa" table.
    EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::Persian, QLocale::Iran))->localeName(), QStringLiteral("fa"));
    try {
        lookupAppLocalizations(QStringLiteral("de"));
        // Reached when nothing was thrown; without it a lookup that quietly accepts "de" would
        // pass.
        FAIL() << "no error";
    } catch (const UnsupportedLocaleError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale")));
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("de")));
    }
    // Unlike the lookup above, this falls back to English instead of throwing, so a code from
    // outside can be passed through it before a table is requested.
    EXPECT_EQ(resolveLanguageCode(QStringLiteral("de")), QStringLiteral("en"));
    EXPECT_EQ(resolveLanguageCode(QStringLiteral("fa")), QStringLiteral("fa"));
    EXPECT_EQ(AppLocalizations::supportedLanguages(), QStringList({ "en", "fa" }));

    QObject root;
    // Declared after its parent so that it is destroyed first and detaches itself; in the reverse
    // order the parent would try to delete an object on the stack.
    QObject child(&root);
    // Without a scope on the object or its parent the result is null, not a default language.
    EXPECT_EQ(AppLocalizations::of(&child), nullptr);
    // Set on the root but read through the child, which shows that the search climbs the parent
    // chain. Setting it again below replaces the language, and the child sees the change at once.
    setLocalizationScope(&root, QStringLiteral("en"));
    EXPECT_EQ(AppLocalizations::of(&child), &AppLocalizations::english());
    setLocalizationScope(&root, QStringLiteral("fa"));
    EXPECT_EQ(AppLocalizations::of(&child), &AppLocalizations::persian());
}
