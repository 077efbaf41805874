#pragma once
#include "core/utils/clock.h"
#include "features/search/bloc/search_bloc.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>
#include <tuple>

class QLineEdit;

namespace zuvo {

class AnimeGridAnimationTracker;
class AnimeGridSliver;
class PaginationWidget;
class SearchAnimeGridShimmerSliver;
class SearchFieldBar;
class SearchGenresSlot;
class SearchHomeErrorSlot;
class SearchTrendingSlot;
class SearchSwitchSliver;
class SearchSlotSliver;
class ZuvoSliver;
class ZuvoAppBar;

// The Search tab: trending titles and genre chips with nothing to search, otherwise the results
// of the debounced query and the filter set, paged as the list scrolls.
class SearchScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds debounce { 350 };

    SearchScreen(std::shared_ptr<SearchBloc> bloc,
        std::shared_ptr<IClock> clock = SystemClock::instance(), QWidget *parent = nullptr);
    ~SearchScreen() override;

    SearchBloc *bloc() const { return m_bloc.get(); }
    QLineEdit *field() const;
    QWidget *clearButton() const;
    QWidget *filterButton() const;
    QWidget *filterBadge() const;
    PaginationWidget *list() const { return m_list; }
    ZuvoAppBar *appBar() const { return m_appBar; }
    // True while the results view shows; the home view otherwise.
    bool showsResults() const { return m_resultsShown; }
    QWidget *trendingSection() const;
    QWidget *genresSection() const;
    // The home view's error state while its lists failed to load.
    QWidget *homeErrorView() const;
    // The results' status area (error state, header text, progress bar) when it shows anything.
    QWidget *statusView() const;
    AnimeGridSliver *grid() const { return m_grid; }
    bool showsPlaceholderGrid() const;
    bool showsGrid() const;
    // The header text of the results as shown.
    QString resultsHeader() const;
    const AnimeGridAnimationTracker *tracker() const { return m_tracker; }

    // The filter sheet's answer, as the filter button hands it over.
    void onFiltersChosen(const SearchFilters &filters);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onDependenciesChanged();
    void rebuildTexts();
    void onSearchQueryChanged(const QString &text);
    void onDebounced();
    void clearSearchQuery();
    void clearFilters();
    void onGenreSelected(const GenreModel &genre);
    void onTrendingSelected(const AnimeModel &anime);
    void onRetry();
    void retryHomeLists();
    void beginFilterSearch();
    void setPendingResults(bool pending);
    void requestSearch(const QString &text);
    void resetAnimations();
    QCoro::Task<void> openFiltersModal();
    QCoro::Task<void> refresh();
    QString languageCode() const;
    QString text() const;
    int columns() const;

    bool showSearchResults() const;
    bool isAwaitingResults() const;
    void onStateChanged();
    void syncAnimationTracker(const SearchState &next);
    // Everything again: the theme, the language or the grid's metrics changed.
    void render();
    // The home or the results view with the list around it; the status and the grid again when
    // the screen's own flags or text moved them (not when `drawn` says they were just drawn).
    void renderView(bool drawn);
    void renderStatus();
    void renderGrid();
    void renderList();
    // The grid, or the placeholder grid while the first results are awaited.
    ZuvoSliver *showsGridFor(bool awaiting);
    QWidget *makeCell(const AnimeModel &anime, int index);

    std::shared_ptr<SearchBloc> m_bloc;
    std::shared_ptr<IClock> m_clock;
    std::unique_ptr<ITimer> m_debounce;
    QString m_pendingText;
    bool m_queryPresent = false;
    bool m_pendingResults = false;
    bool m_resultsShown = false;
    AnimeGridAnimationTracker *m_tracker;
    SearchState m_trackedState;
    int m_appendStart = 0;
    std::optional<QString> m_language;
    // Whether the results view was shown when last drawn.
    std::optional<bool> m_drawnResults;
    // The screen's own inputs the status was last drawn from: results view, text, awaiting.
    std::tuple<bool, QString, bool> m_statusDrawnFrom;

    ZuvoAppBar *m_appBar = nullptr;
    SearchFieldBar *m_fieldBar;
    PaginationWidget *m_list;
    SearchSwitchSliver *m_body;
    SearchTrendingSlot *m_trendingSlot;
    SearchGenresSlot *m_genresSlot;
    SearchHomeErrorSlot *m_homeErrorSlot;
    SearchSlotSliver *m_trendingSliver;
    SearchSlotSliver *m_homeErrorSliver;
    SearchSlotSliver *m_genresSliver;
    SearchSlotSliver *m_statusSliver;
    AnimeGridSliver *m_grid;
    SearchAnimeGridShimmerSliver *m_placeholder = nullptr;
};

} // namespace zuvo
