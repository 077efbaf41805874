// The filter sheet: its working copy, the year field, the clear button and its answer.
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/search/widgets/search_filters_sheet.h"
#include "l10n/app_localizations.h"
#include "support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Opens filter sheets on a plain host widget, without a bloc or a service.
class SearchFiltersSheetTest : public ::testing::Test
{
protected:
    // The tests find chips and titles by their English text, so the host's language is fixed
    // before any sheet is created.
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        setLocalizationScope(host.get(), QStringLiteral("en"));
        host->resize(800, 900);
    }

    // Creates the sheet directly, without the modal around it, for tests that look at its fields
    // rather than at how it is shown or answered. Without genres the sheet has no genre section.
    SearchFiltersSheet *open(SearchFilters filters, QList<GenreModel> genres = {})
    {
        auto *sheet
            = new SearchFiltersSheet(std::move(genres), std::move(filters), nullptr, host.get());
        sheet->resize(760, 1600);
        return sheet;
    }

    static SearchFilters with(SearchFilters::Changes changes)
    {
        return SearchFilters::empty().copyWith(std::move(changes));
    }

    std::unique_ptr<QWidget> host;
};

// Chips are addressed by section index and label. The index follows the order of the section
// titles: 0 is status, 1 type, 6 airing day, 7 sort and 8 media format.
TEST_F(SearchFiltersSheetTest, ChipsToggleTheirFieldOnACopy)
{
    SearchFilters::Changes start;
    start.sort = QStringLiteral("popular");
    const SearchFilters given = with(start);
    SearchFiltersSheet *sheet = open(given);
    // Tapping the selected sort clears it; no "sort" is sent.
    QTest::mouseClick(sheet->chip(7, QStringLiteral("Popular Now")), Qt::LeftButton);
    EXPECT_FALSE(sheet->workingCopy().sort());
    EXPECT_TRUE(sheet->applied().toQueryParameters().isEmpty());
    // The caller's set is never changed.
    EXPECT_EQ(given.sort(), QStringLiteral("popular"));

    // One choice per single-choice section; sets keep the order of the taps.
    QTest::mouseClick(sheet->chip(0, QStringLiteral("Releasing")), Qt::LeftButton);
    // Status holds a single choice, so "Cancelled" replaces "Releasing" instead of joining it.
    QTest::mouseClick(sheet->chip(0, QStringLiteral("Cancelled")), Qt::LeftButton);
    // "Donghua" is tapped before "Anime", and the joined value keeps that order.
    QTest::mouseClick(sheet->chip(1, QStringLiteral("Donghua")), Qt::LeftButton);
    QTest::mouseClick(sheet->chip(1, QStringLiteral("Anime")), Qt::LeftButton);
    QTest::mouseClick(sheet->chip(8, QStringLiteral("Cinema")), Qt::LeftButton);
    // The second tap takes "Cinema" out again, which leaves the set empty.
    QTest::mouseClick(sheet->chip(8, QStringLiteral("Cinema")), Qt::LeftButton);
    QTest::mouseClick(sheet->chip(6, QStringLiteral("Today")), Qt::LeftButton);
    EXPECT_EQ(sheet->workingCopy().status(), QStringLiteral("cancelled"));
    EXPECT_EQ(sheet->workingCopy().types().joined(), QStringLiteral("donghua,anime"));
    EXPECT_TRUE(sheet->workingCopy().mediaFormats().isEmpty());
    EXPECT_EQ(sheet->workingCopy().airingDay(), QStringLiteral("today"));

    // "Any" after 7 clears the minimum and keeps the maximum.
    sheet->minScoreBox()->setCurrentIndex(7);
    // Index and score coincide, as 0 is "Any" and 7 selects a score of 7. A maximum of 3 below the
    // minimum of 7 is taken as it is; neither box adjusts the other.
    sheet->maxScoreBox()->setCurrentIndex(3);
    EXPECT_EQ(sheet->workingCopy().minScore(), 7);
    EXPECT_EQ(sheet->workingCopy().maxScore(), 3);
    sheet->minScoreBox()->setCurrentIndex(0);
    EXPECT_FALSE(sheet->workingCopy().minScore());
    EXPECT_EQ(sheet->workingCopy().maxScore(), 3);
    EXPECT_EQ(sheet->minScoreBox()->itemText(0), QStringLiteral("Any"));
}

TEST_F(SearchFiltersSheetTest, TheYearIsReadOnlyOnApply)
{
    SearchFilters::Changes withYear;
    withYear.releaseYear = 2011;
    const struct
    {
        QString typed;
        // The year expected from `applied()`; no value means that the filter is dropped.
        std::optional<int> year;
    } cases[]
        = { { " 2019 ", 2019 }, { "20x9", std::nullopt }, { "", std::nullopt }, { "-5", -5 } };
    // " 2019 " is trimmed and read as 2019, and "-5" is read as -5. "20x9" and the empty text are
    // not numbers, so they remove the year instead of falling back to the 2011 the sheet was
    // opened with.
    for (const auto &c : cases) {
        SearchFiltersSheet *sheet = open(with(withYear));
        EXPECT_EQ(sheet->releaseYearController()->text(), QStringLiteral("2011"));
        sheet->releaseYearController()->setText(c.typed);
        // Typing alone changes nothing in the working copy.
        EXPECT_EQ(sheet->workingCopy().releaseYear(), 2011);
        // The text is parsed when the filters are applied, so this is where the typed year first
        // shows.
        EXPECT_EQ(sheet->applied().releaseYear(), c.year) << c.typed.toStdString();
    }
}

TEST_F(SearchFiltersSheetTest, SectionsAndTheClearButton)
{
    SearchFiltersSheet *plain = open(SearchFilters::empty());
    // This order also defines the section indexes passed to `chip()`.
    EXPECT_EQ(plain->sectionTitles(),
        (QStringList { "Status", "Type", "Content language", "Age rating", "Average score",
            "Release year", "Airing day", "Sort by", "Media format" }));
    // The button follows the working copy: it is disabled as long as no filter is active there.
    EXPECT_EQ(plain->clearButton()->config().status, ZuvoContainedStatus::disable);
    // A typed year alone does not count until it is applied.
    plain->releaseYearController()->setText(QStringLiteral("2020"));
    EXPECT_EQ(plain->clearButton()->config().status, ZuvoContainedStatus::disable);
    QTest::mouseClick(plain->chip(3, QStringLiteral("13+")), Qt::LeftButton);
    EXPECT_EQ(plain->clearButton()->config().status, ZuvoContainedStatus::Default);
    plain->clear();
    EXPECT_FALSE(plain->workingCopy().hasActiveFilters());
    // The year text is kept apart from the working copy, so `clear()` has to empty both; a
    // leftover "2020" would come back on apply.
    EXPECT_TRUE(plain->releaseYearController()->text().isEmpty());
    EXPECT_EQ(plain->clearButton()->config().status, ZuvoContainedStatus::disable);

    // Genres add a tenth section at the end, so the other indexes stay the same.
    SearchFiltersSheet *withGenres
        = open(SearchFilters::empty(), { { "12", "Supernatural" }, { "3", "Comedy" } });
    EXPECT_EQ(withGenres->sectionTitles().size(), 10);
    EXPECT_EQ(withGenres->sectionTitles().last(), QStringLiteral("Genres"));
    QTest::mouseClick(withGenres->chip(9, QStringLiteral("Comedy")), Qt::LeftButton);
    QTest::mouseClick(withGenres->chip(9, QStringLiteral("Supernatural")), Qt::LeftButton);
    // Ids are sent, not labels, in the order of the taps: "Comedy" (3) was tapped before
    // "Supernatural" (12), although the list has them the other way round.
    EXPECT_EQ(withGenres->applied().toQueryParameters().value(0).second, QStringLiteral("3,12"));
}

TEST_F(SearchFiltersSheetTest, AiringDaysSendEnglishNamesUnderPersianLabels)
{
    const auto options = SearchFilterChoices::airingDayOptions(AppLocalizations::persian());
    // "Today" plus the seven weekdays, starting with Monday.
    ASSERT_EQ(options.size(), 8);
    EXPECT_EQ(options.at(0).value, QStringLiteral("today"));
    // The value is what a search sends, so it stays English whatever the language of the label.
    EXPECT_EQ(options.at(1).value, QStringLiteral("Monday"));
    EXPECT_EQ(options.at(1).label, QStringLiteral("دوشنبه"));
    EXPECT_EQ(options.at(7).value, QStringLiteral("Sunday"));
    EXPECT_EQ(SearchFilterChoices::airingDayOptions(AppLocalizations::english()).at(7).label,
        QStringLiteral("Sunday"));
}

TEST_F(SearchFiltersSheetTest, ApplyAnswersTheFiltersAndDismissingAnswersNothing)
{
    host->show();
    // Dismissing comes first, so the second round also shows that the modal can be opened again
    // afterwards.
    for (const bool dismiss : { true, false }) {
        // The task stays pending while the sheet is open and ends with the chosen filters or with
        // nothing.
        QCoro::Task<std::optional<SearchFilters>> pending
            = showSearchFiltersModal(host.get(), {}, SearchFilters::empty());
        SearchFiltersSheet *sheet = nullptr;
        // The sheet may not exist yet when the call returns, so the test polls for it; the
        // condition also stores the pointer it finds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (sheet = host->window()->findChild<SearchFiltersSheet *>()) != nullptr; },
            30000));
        // Tapped in both rounds, so dismissing has a real choice to throw away.
        QTest::mouseClick(sheet->chip(1, QStringLiteral("Anime")), Qt::LeftButton);
        if (dismiss)
            host->window()->findChild<ZuvoBottomSheet *>()->dismiss();
        else
            QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        const std::optional<SearchFilters> answer = wait(std::move(pending));
        if (dismiss) {
            EXPECT_FALSE(answer);
        } else {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->types().joined(), QStringLiteral("anime"));
        }
        // The old sheet has to be gone before the next round, or the search for a sheet there
        // could find this one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !host->window()->findChild<SearchFiltersSheet *>(); }, 30000));
    }
}

// The widget a user's click at the widget's centre lands on, and that point in it.
std::pair<QWidget *, QPoint> sheetHitAt(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPoint atWindow = widget->mapTo(window, widget->rect().center());
    // `childAt()` gives the topmost visible child at that point. If the widget is covered or
    // scrolled out of view, the result is another widget or null, and callers compare it with the
    // one they expected.
    QWidget *hit = window->childAt(atWindow);
    return { hit, hit ? hit->mapFrom(window, atWindow) : QPoint() };
}

TEST_F(SearchFiltersSheetTest, OnASmallWindowOnlyTheSectionsScroll)
{
    // A window 720 high with 24 genres makes the sections taller than the room they have, so they
    // need scrolling.
    host->resize(1280, 720);
    host->show();
    QList<GenreModel> genres;
    for (int i = 1; i <= 24; ++i)
        genres.append({ QString::number(i), QStringLiteral("Genre number %1").arg(i) });
    QCoro::Task<std::optional<SearchFilters>> pending
        = showSearchFiltersModal(host.get(), genres, SearchFilters::empty());
    SearchFiltersSheet *sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (sheet = host->window()->findChild<SearchFiltersSheet *>()) != nullptr; },
        30000));
    ASSERT_EQ(sheet->sectionTitles().size(), 10);
    auto *title = sheet->findChild<ZuvoText *>(QStringLiteral("searchFiltersTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->text(), QStringLiteral("Filters"));
    QWidget *window = host->window();
    // The visible region leaves out whatever a parent clips or another widget covers, so it equals
    // the full rectangle only if nothing is cut off.
    auto whollyShown = [](QWidget *widget) {
        return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
    };
    auto shownAt = [window](QWidget *widget) { return widget->mapTo(window, QPoint(0, 0)); };
    // Positions are recorded below only once the apply button is completely in view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return whollyShown(sheet->applyButton()); }, 30000));
    EXPECT_TRUE(whollyShown(sheet->clearButton()));
    EXPECT_TRUE(whollyShown(title));
    const QPoint applyAt = shownAt(sheet->applyButton());
    const QPoint titleAt = shownAt(title);

    // The wheel runs the list down to the genres; title and buttons stay where they were.
    QScrollBar *bar = sheet->sectionsScroll()->verticalScrollBar();
    // Without anything to scroll, the checks on the fixed title and buttons would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    // Sends one wheel notch downwards (an angle delta of -120) straight to the given widget; it
    // has been handled when the call returns.
    auto wheelDown = [](QWidget *target) {
        const QPointF at = target->rect().center();
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    // A score box the wheel passes over keeps its score (the wheel is the list's).
    wheelDown(sheet->minScoreBox());
    // A plain combo box would move its selection with the wheel, so index 0 shows that the event
    // was not used to change the score.
    EXPECT_EQ(sheet->minScoreBox()->currentIndex(), 0);
    QWidget *viewport = sheet->sectionsScroll()->viewport();
    // The limit of 100 turns ends the loop if the list stops moving, and the assertion below then
    // reports it.
    for (int turn = 0; turn < 100 && bar->value() < bar->maximum(); ++turn)
        wheelDown(viewport);
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(shownAt(sheet->applyButton()), applyAt);
    EXPECT_EQ(shownAt(title), titleAt);
    EXPECT_TRUE(whollyShown(sheet->applyButton()));
    EXPECT_TRUE(whollyShown(title));

    QWidget *genre = sheet->chip(9, QStringLiteral("Genre number 24"));
    ASSERT_NE(genre, nullptr);
    // `QTest::mouseClick()` would reach the chip even if it were covered. Looking up the widget
    // under its centre first shows that a user could really click it after scrolling.
    const auto [chipHit, chipPoint] = sheetHitAt(genre);
    ASSERT_EQ(chipHit, genre);
    QTest::mouseClick(chipHit, Qt::LeftButton, {}, chipPoint);
    const auto [applyHit, applyPoint] = sheetHitAt(sheet->applyButton());
    ASSERT_EQ(applyHit, sheet->applyButton());
    QTest::mouseClick(applyHit, Qt::LeftButton, {}, applyPoint);
    const std::optional<SearchFilters> answer = wait(std::move(pending));
    ASSERT_TRUE(answer);
    // The last genre was out of reach before scrolling, so its id in the answer ties scrolling,
    // tapping and applying together.
    EXPECT_EQ(answer->genreIds().joined(), QStringLiteral("24"));
}

} // namespace
} // namespace zuvo::test
