/*
 * Fills the home view of the search tab with a trending list, a genre section and an error view,
 * each a slot that swaps its one child. In its constructor a slot subscribes to a slice of the
 * bloc's state, and the callback hands that slice to build, which makes a new child or sets none.
 * The failure checks are shared, so the genre slot empties itself under the same condition that
 * gives the error slot something to show. The rebuild methods skip the subscription and feed build
 * from the bloc's current state.
 */
#include "features/search/widgets/search_home_slots.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/search/bloc/search_bloc.h"
#include "features/search/widgets/search_controls.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int kHomeSlotSide = 16;

// Calls back on a click inside the watched widget.
class TrendingTapFilter : public QObject
{
public:
    // The watched widget is the parent, so the filter is deleted together with its row and callers
    // need not keep the pointer.
    TrendingTapFilter(QWidget *watched, std::function<void()> onTap)
        : QObject(watched)
        , m_onTap(std::move(onTap))
    {
        watched->installEventFilter(this);
        watched->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts on the release and only with the pointer still inside the widget: a press that is
        // dragged off the row and let go there does nothing.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            auto *widget = static_cast<QWidget *>(watched);
            if (mouse->button() == Qt::LeftButton
                && widget->rect().contains(mouse->position().toPoint()) && m_onTap) {
                m_onTap();
                // The release ends here; the row's own mouse handling does not get it.
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

// A list that failed to load and has nothing from before to show.
bool popularFailed(const SearchState &state)
{
    // False while a reload runs, so the error gives way as soon as loading starts, and false while
    // older titles are still held, whatever the error says.
    return state.popularError && state.popular.isEmpty() && !state.loadingPopular;
}

bool genresFailed(const SearchState &state)
{
    return state.genresError && state.genres.isEmpty() && !state.loadingGenres;
}

} // namespace

SearchTrendingSlot::SearchTrendingSlot(
    SearchBloc *bloc, QWidget *context, std::function<void(const AnimeModel &)> onSelected)
    : m_bloc(bloc)
    , m_context(context)
    , m_onSelected(std::move(onSelected))
{
    bloc->selectWith(
        [](const SearchState &state) { return std::pair(state.popular, state.loadingPopular); },
        this, [this](const std::pair<QList<AnimeModel>, bool> &slice) {
            build(slice.first, slice.second);
        });
}

void SearchTrendingSlot::rebuild()
{
    // Goes straight to build, because a new theme or language does not alter the slice itself.
    build(m_bloc->state().popular, m_bloc->state().loadingPopular);
}

void SearchTrendingSlot::build(const QList<AnimeModel> &popular, bool loading)
{
    // Empty and not loading covers a failed load as well as one that found nothing. The slot then
    // has no child and takes no height.
    if (popular.isEmpty() && !loading) {
        setChild(nullptr);
        return;
    }
    const StyledCVontext context(m_context);
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("searchTrending"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(kHomeSlotSide, 8, kHomeSlotSide, 0);
    column->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/trend-up.svg"),
        searchControlIcon(20, context.colors().secondary())));
    auto *title = new ZuvoText(
        context.texts().trendingSearches(),
        [](const StyledCVontext &c) { return c.textStyle().title(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); });
    title->setObjectName(QStringLiteral("searchTrendingTitle"));
    // Tall enough for the token's font before the label has restyled itself.
    title->setMinimumHeight(
        QFontMetrics(context.textStyle().title().font(m_context->font())).height() + 2);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    // Adds to the column's spacing: the first row starts 12 + 4 = 16 below the title, while the
    // rows stay 12 apart.
    column->addSpacing(4);
    // An empty list gets this far only while loading, so four placeholders stand in for the
    // titles. Titles already held stay listed during a reload.
    if (popular.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            column->addWidget(new ZuvoShimmerBox(std::nullopt, 48, 16));
    } else {
        for (const AnimeModel &anime : popular) {
            // The tap handler keeps its own copy of the anime, since the list passed in may be
            // replaced before the tap comes.
            auto *row = new ItemTrending(anime.title);
            // The row is this slot's: the slot is alive when it is tapped.
            new TrendingTapFilter(row, [this, anime] { m_onSelected(anime); });
            column->addWidget(row);
        }
    }
    // The section has no parent until this call, which puts it into the slot's layout and retires
    // the section shown before.
    setChild(section);
}

SearchGenresSlot::SearchGenresSlot(
    SearchBloc *bloc, std::function<void(const GenreModel &)> onSelected)
    : m_bloc(bloc)
    , m_onSelected(std::move(onSelected))
{
    bloc->selectWith(
        [](const SearchState &state) {
            // The failure flag travels in the slice because it also depends on the error, which
            // the list and the loading flag alone do not show.
            return std::tuple(state.genres, state.loadingGenres, genresFailed(state));
        },
        this, [this](const std::tuple<QList<GenreModel>, bool, bool> &slice) {
            build(std::get<0>(slice), std::get<1>(slice), std::get<2>(slice));
        });
}

void SearchGenresSlot::rebuild()
{
    const SearchState &state = m_bloc->state();
    build(state.genres, state.loadingGenres, genresFailed(state));
}

void SearchGenresSlot::build(const QList<GenreModel> &genres, bool loading, bool failed)
{
    if (failed) {
        setChild(nullptr);
        return;
    }
    // An empty list that has not failed still gets its section; the loading flag tells the section
    // which case it is.
    setChild(new SearchGenresSection(
        genres, loading, [this](const GenreModel &genre) { m_onSelected(genre); }));
}

SearchHomeErrorSlot::SearchHomeErrorSlot(SearchBloc *bloc, std::function<void()> onRetry)
    : m_onRetry(std::move(onRetry))
{
    setObjectName(QStringLiteral("searchHomeError"));
    bloc->selectWith(
        [](const SearchState &state) {
            // Trending comes first: if both lists failed, the view shows the trending error and
            // the second value is still true. If only the trending titles failed it is false, and
            // if only the genres failed it is true with the genres error.
            std::optional<ZuvoException> error;
            if (popularFailed(state))
                error = state.popularError;
            else if (genresFailed(state))
                error = state.genresError;
            return std::pair(error, genresFailed(state));
        },
        this, [this](const std::pair<std::optional<ZuvoException>, bool> &slice) {
            build(slice.first, slice.second);
        });
}

void SearchHomeErrorSlot::build(const std::optional<ZuvoException> &error, bool alone)
{
    // Set before setChild, because setChild runs onContentChanged and a listener may ask
    // standsAlone() at that moment.
    m_standsAlone = error && alone;
    if (!error) {
        setChild(nullptr);
        return;
    }
    ZuvoErrorStateConfig config;
    // Holds its own copy of the exception, as the view lives on after the slice is gone, and looks
    // the text up for the language it is asked for.
    config.error = [shown = *error](const QString &language) {
        return shown.getLocalizations(language);
    };
    // The view is this slot's: it cannot call back once the slot is gone.
    config.onRetry = [this] { m_onRetry(); };
    auto *view = new ZuvoErrorState(std::move(config));
    view->setMinimumHeight(360);
    setChild(view);
}

} // namespace zuvo
