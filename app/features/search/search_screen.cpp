/*
 * Drives a search page that swaps between a home view (trending titles, genre chips) and a results
 * view inside one scrolling list. Input from the field, the filter sheet, the chips and the
 * trending rows becomes events on the SearchBloc, with typed text held back by a debounce. The
 * bloc's state changes come back through the subscriptions made in the constructor and redraw the
 * page. Which view shows depends on that state together with flags the screen keeps itself, so an
 * input handler that changes a flag ends with renderView(false).
 */
#include "features/search/search_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/utils/settle.h"
#include "core/widgets/anime_grid/anime_grid_animation_tracker.h"
#include "core/widgets/anime_grid/anime_grid_item.h"
#include "core/widgets/anime_grid/anime_grid_shimmer.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/pagination/zuvo_sliver.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/search/widgets/search_controls.h"
#include "features/search/widgets/search_field_bar.h"
#include "features/search/widgets/search_filters_sheet.h"
#include "features/search/widgets/search_home_slots.h"
#include "features/search/widgets/search_result_widgets.h"
#include "features/search/widgets/search_slivers.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"
#include "style/app_gradient_colors.h"
#include "style/app_insets.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr qreal kSide = 16;

} // namespace

SearchScreen::SearchScreen(
    std::shared_ptr<SearchBloc> bloc, std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_clock(std::move(clock))
    , m_tracker(new AnimeGridAnimationTracker(this))
{
    setObjectName(QStringLiteral("searchScreen"));
    // The timer, the field bar and the slivers are this screen's: their callbacks cannot
    // outlive it.
    m_debounce = m_clock->createTimer(false, [this] { onDebounced(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SearchFieldBar::Actions actions;
    actions.onEdited = [this](const QString &text) { onSearchQueryChanged(text); };
    actions.onClear = [this] { clearSearchQuery(); };
    actions.onFilters = [this] { detach(openFiltersModal(), "search filters"); };
    actions.onClearFilters = [this] { clearFilters(); };
    m_fieldBar = new SearchFieldBar(m_bloc.get(), std::move(actions), this);

    // The list carries this one sliver for good. Changing view swaps the active children inside
    // it, so the list and its scroll view stay in place.
    m_body = new SearchSwitchSliver;
    m_trendingSlot = new SearchTrendingSlot(
        m_bloc.get(), this, [this](const AnimeModel &anime) { onTrendingSelected(anime); });
    m_genresSlot = new SearchGenresSlot(
        m_bloc.get(), [this](const GenreModel &genre) { onGenreSelected(genre); });
    m_homeErrorSlot = new SearchHomeErrorSlot(m_bloc.get(), [this] { retryHomeLists(); });
    m_trendingSliver = new SearchSlotSliver(m_trendingSlot);
    m_homeErrorSliver = new SearchSlotSliver(m_homeErrorSlot);
    m_genresSliver = new SearchSlotSliver(m_genresSlot);
    // Starts with an empty slot; renderStatus() fills it later with an error state or a header.
    m_statusSliver = new SearchSlotSliver(new SearchSlotWidget);
    m_grid = new AnimeGridSliver(AnimeGridMetrics {},
        [this](const AnimeModel &anime, int index) { return makeCell(anime, index); });
    for (SearchSlotSliver *sliver :
        { m_trendingSliver, m_homeErrorSliver, m_genresSliver, m_statusSliver })
        m_body->adopt(sliver);
    m_body->adopt(m_grid);
    PaginationWidget::Config config;
    config.slivers << m_body;
    config.loadingMoreView = [] { return new SearchShimmerRows(1); };
    m_list = new PaginationWidget(std::move(config), this);
    m_list->setObjectName(QStringLiteral("searchList"));

    // Needs the layout and the field bar to exist already. Run before the other two widgets are
    // added, it puts the app bar at index 0, above them.
    rebuildTexts();
    column->addWidget(m_fieldBar);
    column->addWidget(m_list, 1);
    // The baseline that syncAnimationTracker() compares the first state change with: no titles,
    // nothing loading.
    m_trackedState = SearchState {};
    // In this order on every change: the tracker first (the cells drawn next ask it whether
    // they animate), then the status and the grid, then the view around them.
    m_bloc->selectWith(
        [](const SearchState &s) {
            return std::tuple(s.loading, s.loadingMore, s.error, s.anime, s.filters);
        },
        this, [this](const auto &) { onStateChanged(); });
    m_bloc->selectWith(
        [](const SearchState &s) {
            return std::tuple(s.anime, s.loading, s.refreshing, s.error, s.query);
        },
        this, [this](const auto &) { renderStatus(); });
    m_bloc->selectWith(
        [](const SearchState &s) {
            return std::tuple(s.anime, s.loading, s.loadingMore, s.error, s.query);
        },
        this, [this](const auto &) { renderGrid(); });
    connect(m_bloc.get(), &BlocBase::changed, this, [this] { renderView(false); });
    // Passing true leaves the status and the grid undrawn here; the first showEvent draws them
    // through render().
    renderView(true);
}

SearchScreen::~SearchScreen()
{
    // The timer goes first, as its callback uses this screen. The tracker is a child widget's
    // object, deleted by the base class after this body, so it can still be reset here.
    m_debounce.reset();
    m_tracker->reset();
    // The holder belongs to the tab; answers still in flight are discarded.
    m_bloc->close();
}

QWidget *SearchScreen::makeCell(const AnimeModel &anime, int index)
{
    AnimeGridItemConfig config;
    config.anime = anime;
    config.index = index;
    config.columns = columns();
    config.animate = m_tracker->shouldAnimate(anime.id);
    config.registeredAt = m_tracker->registeredAt(anime.id);
    // The cell's callback can fire after the tracker is gone, so it holds a guarded pointer and a
    // copy of the identifier instead of the screen.
    QPointer<AnimeGridAnimationTracker> tracker(m_tracker);
    const QString id = anime.id;
    config.onPlayed = [tracker, id] {
        if (tracker)
            tracker->markPlayed(id);
    };
    return new AnimeGridItem(std::move(config));
}

QLineEdit *SearchScreen::field() const
{
    return m_fieldBar->edit();
}

QWidget *SearchScreen::clearButton() const
{
    return m_fieldBar->clearButton();
}

QWidget *SearchScreen::filterButton() const
{
    return m_fieldBar->filterButton();
}

QWidget *SearchScreen::filterBadge() const
{
    return m_fieldBar->badge();
}

QWidget *SearchScreen::trendingSection() const
{
    return m_trendingSlot->child();
}

QWidget *SearchScreen::genresSection() const
{
    return m_genresSlot->child();
}

QWidget *SearchScreen::homeErrorView() const
{
    return m_homeErrorSlot->child();
}

QWidget *SearchScreen::statusView() const
{
    return m_statusSliver->slot()->child();
}

bool SearchScreen::showsPlaceholderGrid() const
{
    // Once made, the placeholder is kept for reuse, so its existence alone does not mean that it
    // shows.
    return m_placeholder && m_body->active().contains(m_placeholder);
}

bool SearchScreen::showsGrid() const
{
    return m_body->active().contains(m_grid);
}

QString SearchScreen::languageCode() const
{
    return StyledCVontext(this).languageCode();
}

QString SearchScreen::text() const
{
    return m_fieldBar->edit()->text();
}

int SearchScreen::columns() const
{
    return AnimeGridMetrics::forFormFactor(StyledCVontext(this).fromFactory()).columns;
}

QString SearchScreen::resultsHeader() const
{
    // Makes the same choice between the two texts as renderStatus() does for the drawn header;
    // change them together.
    const AppLocalizations &t = StyledCVontext(this).texts();
    return text().isEmpty() ? t.filters() : t.resultsFor(text());
}

void SearchScreen::showEvent(QShowEvent *event)
{
    // The first show is also what asks for the home lists, because m_language is unset until then.
    QWidget::showEvent(event);
    followTheme(this, [this] { onDependenciesChanged(); });
    onDependenciesChanged();
}

// Runs on each show and each followed theme change, yet requests lists only when the language
// differs from the last one seen. Going from unset to "en" sends both requests with force false,
// "en" to "en" sends none, and "en" to "uk" sends both with force true.
void SearchScreen::onDependenciesChanged()
{
    const QString language = languageCode();
    rebuildTexts();
    if (m_language != language) {
        // A change of language reloads the home view's lists; results stay as loaded.
        const bool force = m_language.has_value();
        m_language = language;
        m_bloc->add(SearchGenresRequestEvent { language, force });
        m_bloc->add(SearchPopularRequestEvent { language, force });
    }
    render();
}

// Replaces the app bar with a new one, since its title, subtitle and gradient are handed over in
// the constructor's config, and restyles the field bar in place.
void SearchScreen::rebuildTexts()
{
    const StyledCVontext context(this);
    const AppLocalizations &t = context.texts();
    ZuvoAppBarConfig bar;
    bar.title = t.navSearch();
    bar.subtitle = t.searchSubtitle();
    bar.titleGradient = AppGradientColors::blue();
    auto *appBar = new ZuvoAppBar(std::move(bar), this);
    appBar->setFixedHeight(dynamic_cast<const LargeInsets *>(&context.insets()) ? 64 : 56);
    // Relies on the constructor having installed a QVBoxLayout on this widget.
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (m_appBar) {
        // replaceWidget() returns the old bar's layout item, which the caller owns and deletes;
        // the bar itself is a separate object and goes through deleteLater().
        delete column->replaceWidget(m_appBar, appBar);
        m_appBar->deleteLater();
    } else {
        column->insertWidget(0, appBar);
    }
    m_appBar = appBar;
    m_fieldBar->setTexts(t);
    m_fieldBar->restyle();
}

void SearchScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

void SearchScreen::mousePressEvent(QMouseEvent *event)
{
    // A tap outside the field lets go of its focus.
    m_fieldBar->edit()->clearFocus();
    QWidget::mousePressEvent(event);
}

void SearchScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize leads to a full redraw only when the grid reports that its metrics changed.
    // render() then also replaces a placeholder grid that has the wrong number of columns.
    const AnimeGridMetrics metrics = SearchAnimeGridShimmer::gridDelegate(this, columns());
    if (m_grid->setMetrics(metrics))
        render();
}

// ---- input ----

void SearchScreen::onSearchQueryChanged(const QString &text)
{
    // Set at once, not after the debounce, so the results view opens on the first character.
    // Emptying the field leads back to the home view unless filters or a pending filter search
    // hold the results open.
    m_queryPresent = !text.isEmpty();
    m_pendingText = text;
    // Each edit restarts the 350 ms wait: edits at 0, 200 and 400 ms lead to one call of
    // onDebounced(), at 750 ms.
    m_debounce->stop();
    m_debounce->start(debounce);
    renderView(false);
}

// Turns the last edit into one of three events: a search for the text, a search with an empty
// query when only filters are active, or a reset when there is neither.
void SearchScreen::onDebounced()
{
    const QString typed = m_pendingText;
    if (!typed.isEmpty()) {
        requestSearch(typed);
    } else if (m_bloc->state().filters.hasActiveFilters()) {
        requestSearch(QString());
    } else {
        resetAnimations();
        m_bloc->add(SearchResetEvent {});
    }
    renderView(false);
}

// Does at once what onDebounced() does for an empty text. The flag and the pending text are
// cleared by hand so that they agree with the field before the view is redrawn.
void SearchScreen::clearSearchQuery()
{
    m_debounce->stop();
    m_fieldBar->edit()->clear();
    m_pendingText.clear();
    m_queryPresent = false;
    if (m_bloc->state().filters.hasActiveFilters()) {
        requestSearch(QString());
    } else {
        resetAnimations();
        m_bloc->add(SearchResetEvent {});
    }
    renderView(false);
}

QCoro::Task<void> SearchScreen::openFiltersModal()
{
    // The screen may be destroyed while the sheet is open, so after the co_await only this guarded
    // pointer may be used to reach it.
    QPointer<SearchScreen> self(this);
    const SearchState &state = m_bloc->state();
    QCoro::Task<std::optional<SearchFilters>> sheet
        = showSearchFiltersModal(this, state.genres, state.filters);
    // The state reference above is read before this suspension and not after it. An empty answer
    // means nothing was chosen and leaves the current filters alone.
    const std::optional<SearchFilters> chosen = co_await std::move(sheet);
    if (!self || !chosen)
        co_return;
    self->onFiltersChosen(*chosen);
}

void SearchScreen::onFiltersChosen(const SearchFilters &filters)
{
    // With an empty field, active filters mark results as pending, so the results view opens
    // before the state carries those filters. With neither text nor filters the mark is dropped,
    // and the home view can return once the state has no active filters.
    resetAnimations();
    if (filters.hasActiveFilters() || !text().isEmpty())
        beginFilterSearch();
    else
        setPendingResults(false);
    m_bloc->add(SearchFiltersAppliedEvent { filters, text(), languageCode() });
    renderView(false);
}

void SearchScreen::clearFilters()
{
    // The event below carries the field's current text, so a search still waiting in the debounce
    // would only ask a second time.
    m_debounce->stop();
    resetAnimations();
    if (text().isEmpty())
        setPendingResults(false);
    m_bloc->add(SearchFiltersAppliedEvent { SearchFilters::empty(), text(), languageCode() });
    renderView(false);
}

void SearchScreen::onGenreSelected(const GenreModel &genre)
{
    const SearchFilters &current = m_bloc->state().filters;
    SearchFilters::Changes changes;
    // Adds the genre to those already chosen; copyWith() receives this one change, so the other
    // filters carry over.
    changes.genreIds = current.genreIds().with(genre.id);
    const SearchFilters next = current.copyWith(changes);
    resetAnimations();
    beginFilterSearch();
    m_bloc->add(SearchFiltersAppliedEvent { next, text(), languageCode() });
    renderView(false);
}

void SearchScreen::onTrendingSelected(const AnimeModel &anime)
{
    // The title is searched without the debounce wait, so a wait left from earlier typing is
    // cancelled first. Otherwise it would fire afterwards and send another request.
    m_debounce->stop();
    m_fieldBar->edit()->setText(anime.title);
    m_pendingText = anime.title;
    m_queryPresent = true;
    requestSearch(anime.title);
    renderView(false);
}

void SearchScreen::retryHomeLists()
{
    // Only a list that is missing is asked for again.
    const QString language = languageCode();
    m_bloc->add(SearchPopularRequestEvent { language, false });
    m_bloc->add(SearchGenresRequestEvent { language, false });
}

void SearchScreen::onRetry()
{
    const SearchState &state = m_bloc->state();
    // Titles on screen together with an error mean that a later load failed: 20 titles and an
    // error retry the next page, while 0 titles and an error retry the whole search. Only the
    // latter resets the animations, as the cells already shown stay.
    const bool nextPage = !state.anime.isEmpty() && state.error.has_value();
    if (!nextPage)
        resetAnimations();
    m_bloc->add(SearchRetryEvent { text(), languageCode(), nextPage });
}

void SearchScreen::beginFilterSearch()
{
    // With text in the field, m_queryPresent already keeps the results view open and no mark is
    // needed.
    if (text().isEmpty())
        setPendingResults(true);
}

void SearchScreen::setPendingResults(bool pending)
{
    m_pendingResults = pending;
}

void SearchScreen::requestSearch(const QString &typed)
{
    // The filters are read from the state at the time of the call, so a debounced search uses
    // those in force when the wait ends.
    m_bloc->add(SearchRequestEvent { typed, languageCode(), m_bloc->state().filters });
}

void SearchScreen::resetAnimations()
{
    m_tracker->reset();
}

QCoro::Task<void> SearchScreen::refresh()
{
    // The home view has no paged results to reload, so a pull there finishes at once.
    if (!m_resultsShown)
        co_return;
    co_await refreshPagedList(m_bloc, SearchRefreshEvent { text(), languageCode() });
}

// ---- state ----

bool SearchScreen::showSearchResults() const
{
    // Any one of the three opens the results: a filter search just started, text in the field, or
    // filters in the state. The first two are the screen's own and change ahead of the bloc.
    return m_pendingResults || m_queryPresent || m_bloc->state().filters.hasActiveFilters();
}

// Tells whether the results on hand lag behind what was asked for. This covers more than the
// loading flag, since the debounce and the event's way to the bloc leave a gap before loading
// starts.
bool SearchScreen::isAwaitingResults() const
{
    const SearchState &s = m_bloc->state();
    if (s.loading)
        return true;
    // A filter search was sent but the state shows neither titles nor an error for it yet.
    if (m_pendingResults && s.anime.isEmpty() && !s.error)
        return true;
    // The state still answers an older query: with "nar" in the field and "na" in the state this
    // is true until the state's query catches up. An unset query counts as empty, so a search by
    // filters alone is not held up here. An error ends the waiting.
    if ((!text().isEmpty() || s.filters.hasActiveFilters()) && !s.error)
        return s.query.value_or(QString()) != text();
    return false;
}

void SearchScreen::onStateChanged()
{
    const SearchState &next = m_bloc->state();
    // The mark bridges the time until the state speaks for itself, so the first change that
    // arrives with loading off ends it.
    if (m_pendingResults && !next.loading)
        m_pendingResults = false;
    // Compares with m_trackedState, which must therefore be overwritten only afterwards.
    syncAnimationTracker(next);
    m_trackedState = next;
}

// Finds out from two successive states what kind of load has just ended and tells the tracker
// which titles are new.
void SearchScreen::syncAnimationTracker(const SearchState &next)
{
    const SearchState &previous = m_trackedState;
    auto ids = [](const QList<AnimeModel> &anime) {
        QStringList out;
        for (const AnimeModel &a : anime)
            out << a.id;
        return out;
    };
    // Remembers where the next page will begin. With 20 titles loaded this is 20, and when the
    // page ends with 40 the tracker is told that the new ones start at index 20.
    if (next.loadingMore && !previous.loadingMore)
        m_appendStart = int(previous.anime.size());
    // A full load ended with titles: they count as initial results if the list was empty before,
    // and as replaced results otherwise.
    if (!next.loading && previous.loading && !next.anime.isEmpty()) {
        if (previous.anime.isEmpty())
            m_tracker->onInitialResults(ids(next.anime), columns());
        else
            m_tracker->onReplacedResults(ids(next.anime));
        return;
    }
    // A page that failed or brought nothing leaves the count at m_appendStart, and the tracker
    // hears nothing.
    if (!next.loadingMore && previous.loadingMore && next.anime.size() > m_appendStart)
        m_tracker->onAppendedResults(ids(next.anime), m_appendStart, columns());
}

// ---- drawing ----

void SearchScreen::render()
{
    m_trendingSlot->rebuild();
    m_genresSlot->rebuild();
    renderStatus();
    renderGrid();
    // The status and the grid were drawn just above, so the view must not draw them again.
    renderView(true);
}

void SearchScreen::renderView(bool drawn)
{
    const bool results = showSearchResults();
    const bool awaiting = isAwaitingResults();
    // Unset before the first draw, which therefore counts as a change of view.
    const bool viewChanged = !m_drawnResults || *m_drawnResults != results;
    // The status and the grid follow the state by themselves; a change of the screen's own
    // flags or text since the status was drawn is drawn here.
    if (!drawn
        && (m_statusDrawnFrom != std::tuple(results, text(), awaiting) || viewChanged)) {
        // Typing "n" on the home view moves the inputs from (false, "", false) to (true, "n",
        // true) and lands here. renderStatus() records the new values, so a repeat call with the
        // same inputs draws nothing.
        renderStatus();
        renderGrid();
    }
    // Must be set before renderList(), which reads it to choose the paging input.
    m_resultsShown = results;
    // Both views share one scroll view, so the offset of the one left behind would carry over to
    // the other.
    if (viewChanged)
        m_list->scrollView()->setScrollOffset(0);
    if (results)
        m_body->setActive({ m_statusSliver, showsGridFor(awaiting) });
    else
        m_body->setActive({ m_trendingSliver, m_homeErrorSliver, m_genresSliver });
    m_homeErrorSliver->setFill(m_homeErrorSlot->standsAlone());
    renderList();
    m_drawnResults = results;
}

ZuvoSliver *SearchScreen::showsGridFor(bool awaiting)
{
    const SearchState &s = m_bloc->state();
    // While a new search runs over titles already loaded, the grid keeps showing them; the
    // placeholder is for an empty list.
    if (awaiting && s.anime.isEmpty()) {
        const int cols = SearchAnimeGridShimmer::defaultCrossAxisCount(this);
        // The placeholder is reused while the column count holds. deleteLater() keeps an outdated
        // one alive until renderView() has made its successor active.
        if (!m_placeholder || m_placeholder->metrics().columns != cols) {
            if (m_placeholder)
                m_placeholder->deleteLater();
            // Three full rows: with 4 columns, 12 cells.
            m_placeholder = new SearchAnimeGridShimmerSliver(3 * cols, cols, this);
            m_body->adopt(m_placeholder);
        }
        return m_placeholder;
    }
    return m_grid;
}

// Builds the area above the grid anew on each call: nothing while the first results are awaited,
// an error state when a search failed without titles, and otherwise the header. It then records
// the inputs it drew from for renderView().
void SearchScreen::renderStatus()
{
    const SearchState &s = m_bloc->state();
    SearchSlotWidget *slot = m_statusSliver->slot();
    const bool awaiting = isAwaitingResults();
    QWidget *view = nullptr;
    bool fill = false;
    if (awaiting && s.anime.isEmpty()) {
        view = nullptr;
    } else if (s.error && s.anime.isEmpty()) {
        ZuvoErrorStateConfig config;
        // Copied so that the callback below does not depend on the state, which may have moved on
        // when the text is asked for.
        const ZuvoException error = *s.error;
        config.error
            = [error](const QString &language) { return error.getLocalizations(language); };
        config.onRetry = [this] { onRetry(); };
        view = new ZuvoErrorState(std::move(config));
        view->setMinimumHeight(360);
        fill = true;
    } else {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(int(kSide), 16, int(kSide), 0);
        column->setSpacing(6);
        const AppLocalizations &texts = StyledCVontext(this).texts();
        SearchResultsHeader::Line line;
        if (text().isEmpty())
            line = [filters = texts.filters()](const QString &) { return filters; };
        else
            line = [texts = &texts](const QString &query) { return texts->resultsFor(query); };
        auto *header = new SearchResultsHeader(
            text(), std::move(line),
            [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); });
        header->setObjectName(QStringLiteral("searchResultsHeader"));
        // Without titles the header is the whole message, so it is centred between two stretches
        // and the sliver fills the view.
        if (s.anime.isEmpty()) {
            header->setAlignment(Qt::AlignCenter);
            column->addStretch();
            column->addWidget(header);
            column->addStretch();
            fill = true;
        } else {
            column->addWidget(header);
            // Titles from the previous search are still visible below, so progress shows as a bar
            // and not as a placeholder.
            if (s.loading)
                column->addWidget(new SearchProgressBar);
        }
        view = box;
    }
    slot->setChild(view);
    // The same three values, in the same order, that renderView() compares; a new input of this
    // method belongs in both places.
    m_statusDrawnFrom = { showSearchResults(), text(), awaiting };
    m_statusSliver->setFill(fill);
    m_statusSliver->contentChanged();
}

void SearchScreen::renderGrid()
{
    const SearchState &s = m_bloc->state();
    // An unchanged list is not handed over again, as this also runs when only the flags or the
    // text moved.
    if (m_grid->items() != s.anime)
        m_grid->setItems(s.anime);
}

// Hands the list its paging input. On the home view the loading, error and next page fields keep
// their defaults, and just the refresh callback is set.
void SearchScreen::renderList()
{
    const SearchState &s = m_bloc->state();
    PaginationViewInput input;
    // The body sliver always counts as content: the list's own empty and error views never show.
    input.itemCount = 1;
    if (m_resultsShown) {
        // The extra one stands for the body sliver: 20 titles give 21, and an empty result still
        // gives 1.
        input.itemCount = s.anime.size() + 1;
        input.loading = s.loading;
        input.loadingMore = s.loadingMore;
        input.refreshing = s.refreshing;
        input.hasNextPage = s.hasNextPage;
        // Limited to the case with titles, because a failure without any is already shown by
        // renderStatus().
        input.hasError = s.error.has_value() && !s.anime.isEmpty();
        input.error = s.error;
        const std::shared_ptr<SearchBloc> bloc = m_bloc;
        input.onLoadMore = [bloc] { bloc->add(SearchNextPageEvent {}); };
        input.onRetry = [this] { onRetry(); };
    }
    // The list is this screen's: it cannot call back once the screen is gone.
    input.onRefresh = [this] { return refresh(); };
    m_list->setInput(std::move(input));
}

} // namespace zuvo
