/*
 * Shows the titles of one genre as a paged grid, driven by the search bloc with an empty query and
 * a filter set holding just that genre. The first show sends the filters to the bloc; changes of
 * its state come back through the subscription made in the constructor and end in render. render
 * hands the list the items, the flags and the callbacks, and those callbacks send the next page,
 * retry and refresh events back to the bloc.
 */
#include "features/search/genre_search_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/settle.h"
#include "core/widgets/anime_grid/anime_grid_shimmer.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "features/search/widgets/search_result_widgets.h"
#include "style/app_colors.h"

#include <QPainter>
#include <QVBoxLayout>
#include <tuple>

namespace zuvo {

namespace {

SearchFilters genreOnly(const QString &genreId)
{
    SearchFilters::Fields fields;
    fields.genreIds = { genreId };
    return SearchFilters(std::move(fields));
}

} // namespace

// m_filters is built from the member m_genreId, as the parameter has been moved from by then.
// Members are initialized in declaration order, so m_genreId has to be declared before m_filters.
GenreSearchScreen::GenreSearchScreen(QString genreId, std::optional<QString> genreLabel,
    std::shared_ptr<SearchBloc> bloc, QWidget *parent)
    : QWidget(parent)
    , m_genreId(std::move(genreId))
    , m_genreLabel(std::move(genreLabel))
    , m_filters(genreOnly(m_genreId))
    , m_bloc(std::move(bloc))
{
    setObjectName(QStringLiteral("genreSearchScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ZuvoAppBarConfig bar;
    bar.title = title();
    bar.showBack = true;
    bar.isGlass = true;
    m_appBar = new ZuvoAppBar(std::move(bar), this);
    column->addWidget(m_appBar);
    m_grid = new AnimeGridSliver(AnimeGridMetrics {},
        [](const AnimeModel &anime, int) { return new ItemAnime(anime, true); });
    PaginationWidget::Config config;
    config.slivers << m_grid;
    // The list and the views it makes are this screen's: their callbacks cannot outlive it.
    config.errorView = [this]() -> QWidget * {
        ZuvoErrorStateConfig error;
        // Copied, so the text of this view keeps describing the failure it was built for even
        // after the state moves on.
        const std::optional<ZuvoException> failure = m_bloc->state().error;
        if (failure)
            error.error = [failure](const QString &language) {
                return failure->getLocalizations(language);
            };
        // The last argument is false because this view repeats the whole search, not a next page.
        error.onRetry
            = [this] { m_bloc->add(SearchRetryEvent { QString(), languageCode(), false }); };
        return new ZuvoErrorState(std::move(error));
    };
    config.loadingView = [] { return new SearchShimmerRows(3); };
    config.loadingMoreView = [] { return new SearchShimmerRows(1); };
    m_list = new PaginationWidget(std::move(config), this);
    column->addWidget(m_list, 1);
    // These six fields are exactly the ones render reads. A field that render starts to use must
    // be added here too, or its changes alone will not trigger a redraw.
    m_bloc->selectWith(
        [](const SearchState &s) {
            return std::tuple(
                s.anime, s.loading, s.loadingMore, s.refreshing, s.hasNextPage, s.error);
        },
        this, [this](const auto &) { render(); });
}

QString GenreSearchScreen::titleFor(const QString &genreId, const std::optional<QString> &label)
{
    // A missing or blank label falls back to the identifier; " Action " is shown as "Action".
    const QString trimmed = label.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? genreId : trimmed;
}

QString GenreSearchScreen::languageCode() const
{
    return StyledCVontext(this).languageCode();
}

void GenreSearchScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt delivers this event each time the widget is shown, so without the flag coming back to the
    // screen would search again.
    if (!m_searchSent) {
        // Once; a later change of language keeps the results as loaded.
        m_searchSent = true;
        m_bloc->add(SearchFiltersAppliedEvent { m_filters, QString(), languageCode() });
    }
}

void GenreSearchScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid was created with default metrics; the column count for the form factor and the
    // current widget give it the real ones on each resize.
    const int columns = AnimeGridMetrics::forFormFactor(StyledCVontext(this).fromFactory()).columns;
    const AnimeGridMetrics metrics = SearchAnimeGridShimmer::gridDelegate(this, columns);
    m_grid->setMetrics(metrics);
}

void GenreSearchScreen::render()
{
    const SearchState &state = m_bloc->state();
    // Most updates change only flags, and the comparison spares the grid a needless replacement of
    // its items then.
    if (m_grid->items() != state.anime)
        m_grid->setItems(state.anime);
    PaginationStateInput<AnimeModel> input;
    input.items = state.anime;
    input.loading = state.loading;
    input.loadingMore = state.loadingMore;
    input.refreshing = state.refreshing;
    input.hasNextPage = state.hasNextPage;
    input.hasError = state.error.has_value();
    input.error = state.error;
    // The callback shares ownership of the bloc and does not depend on this screen.
    const std::shared_ptr<SearchBloc> bloc = m_bloc;
    input.onLoadMore = [bloc] { bloc->add(SearchNextPageEvent {}); };
    // Decided now and captured by value: titles plus an error mean a retry of the next page, an
    // error with no titles means a retry of the search.
    const bool nextPage = !state.anime.isEmpty() && state.error.has_value();
    input.onRetry
        = [this, nextPage] { m_bloc->add(SearchRetryEvent { QString(), languageCode(), nextPage }); };
    // The task is returned to the list, so the end of the refresh can be awaited.
    input.onRefresh = [this] { return refresh(); };
    m_list->setInput(input);
}

QCoro::Task<void> GenreSearchScreen::refresh()
{
    return refreshPagedList(m_bloc, SearchRefreshEvent { QString(), languageCode() });
}

void GenreSearchScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The colour is read on each paint, so a changed theme shows with the next repaint.
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
