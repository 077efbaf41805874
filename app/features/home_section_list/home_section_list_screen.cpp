/*
 * Shows one home row's full list as a paged grid under an app bar. The constructor builds the
 * widgets and binds them to the bloc. The first show sends the load event, and state changes come
 * back through render, which hands the grid its cards and the list its flags and callbacks. Those
 * callbacks turn user actions into next-page, retry and refresh events, so the screen itself
 * fetches nothing.
 */
#include "features/home_section_list/home_section_list_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/settle.h"
#include "core/widgets/anime_grid/anime_grid_shimmer.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "share/catalogue/widgets/title_gradient.h"
#include "style/app_colors.h"

#include <QPainter>
#include <QVBoxLayout>
#include <tuple>

namespace zuvo {

HomeSectionListScreen::HomeSectionListScreen(
    HomeSectionListArgs args, std::shared_ptr<HomeSectionListBloc> bloc, QWidget *parent)
    : QWidget(parent)
    , m_args(std::move(args))
    , m_bloc(std::move(bloc))
{
    setObjectName(QStringLiteral("homeSectionListScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The args parameter was moved into m_args above, so the body has to read the member.
    ZuvoAppBarConfig bar;
    bar.title = m_args.title;
    bar.subtitle = m_args.subtitle;
    if (m_args.gradient != TitleGradient::none)
        bar.titleGradient = titleGradient(m_args.gradient);
    bar.showBack = true;
    bar.isGlass = true;
    m_appBar = new ZuvoAppBar(std::move(bar), this);
    // showEvent compares with this value, so the passed-in title and subtitle stay until the
    // language differs from the one read here.
    m_textsLanguage = StyledCVontext(parent ? parent : this).languageCode();
    column->addWidget(m_appBar);
    m_grid = new AnimeGridSliver(AnimeGridMetrics {},
        [](const AnimeModel &anime, int) { return new ItemAnime(anime, true); });
    PaginationWidget::Config config;
    config.slivers << m_grid;
    m_list = new PaginationWidget(std::move(config), this);
    column->addWidget(m_list, 1);
    // Bound last because render uses both m_list and m_grid. The tuple holds the fields render
    // reads; a further field used there has to be added here as well.
    m_bloc->selectWith(
        [](const HomeSectionListState &s) {
            return std::tuple(
                s.animeUp, s.loading, s.loadingMore, s.refreshing, s.hasNextPage, s.errorUp);
        },
        this, [this](const auto &) { render(); });
}

void HomeSectionListScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page stays in the stack while the settings above it switch the language.
    auto followLanguage = [this] {
        const StyledCVontext context(this);
        if (context.languageCode() == m_textsLanguage)
            return;
        m_textsLanguage = context.languageCode();
        // Both texts are rebuilt from the query in the new language; m_args keeps its first title
        // and subtitle.
        m_appBar->setTexts(homeListTitle(m_args.query, context.texts()),
            homeListSubtitle(m_args.query, context.texts()));
    };
    followTheme(this, followLanguage);
    followLanguage();
    if (!m_loadSent) {
        // Once per screen; a later language change does not reload.
        m_loadSent = true;
        m_bloc->add(HomeSectionListLoadEvent { StyledCVontext(this).languageCode(), m_args });
    }
}

void HomeSectionListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 4 columns on desktop widths, 3 on tablet, 2 on mobile, with the shared grid measures.
    const int columns = AnimeGridMetrics::forFormFactor(StyledCVontext(this).fromFactory()).columns;
    // These replace the default metrics the grid was built with in the constructor.
    const AnimeGridMetrics metrics = SearchAnimeGridShimmer::gridDelegate(this, columns);
    m_grid->setMetrics(metrics);
}

void HomeSectionListScreen::render()
{
    const HomeSectionListState &state = m_bloc->state();
    // A change of flags alone leaves the grid's cards untouched.
    if (m_grid->items() != state.animeUp)
        m_grid->setItems(state.animeUp);
    PaginationStateInput<AnimeModel> input;
    input.items = state.animeUp;
    input.loading = state.loading;
    input.loadingMore = state.loadingMore;
    input.refreshing = state.refreshing;
    input.hasNextPage = state.hasNextPage;
    input.hasError = state.errorUp.has_value();
    input.error = state.errorUp;
    // The load-more and retry callbacks share ownership of the bloc, so they do not depend on the
    // screen.
    const std::shared_ptr<HomeSectionListBloc> bloc = m_bloc;
    input.onLoadMore = [bloc] { bloc->add(HomeSectionListNextPageEvent {}); };
    // Fixed at render time: 20 cards and an error make a retry ask for the next page, while an
    // empty list with an error gives false.
    const bool nextPage = !state.animeUp.isEmpty() && state.errorUp.has_value();
    input.onRetry = [bloc, nextPage] { bloc->add(HomeSectionListRetryEvent { nextPage }); };
    // The list is this screen's: its callbacks cannot outlive it.
    input.onRefresh = [this] { return refresh(); };
    m_list->setInput(input);
}

QCoro::Task<void> HomeSectionListScreen::refresh()
{
    return refreshPagedList(m_bloc, HomeSectionListRefreshEvent {});
}

void HomeSectionListScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
