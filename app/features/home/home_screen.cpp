/*
 * Draws the home tab: a header laid over a body that is a loading shimmer, an error view or the
 * loaded page. Showing the screen sends a load to the bloc, and the bloc's state then drives the
 * drawing. A change of body kind replaces the whole view, while inside a loaded page the carousel,
 * today's section and the rows are rebuilt separately, each from its own selection of the state.
 * The header floats above the page, so its height has to reach both the scroll view and the
 * topmost part. Replaced widgets go through deleteLater, so an old one still exists for a while
 * beside its successor.
 */
#include "features/home/home_screen.h"

#include "core/extension/extensions.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "core/utils/settle.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/pagination/zuvo_sliver.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "features/home/widgets/home_section_widgets.h"
#include "l10n/app_localizations.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "share/carousel_slider/carousel_slider.h"
#include "share/catalogue/data/model/home_section_list_args.h"
#include "share/catalogue/widgets/title_gradient.h"
#include "style/app_colors.h"
#include "style/app_gradient_colors.h"
#include "style/theme_controller.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// The rows in display order: latest, popular, top rated.
struct HomeRow
{
    HomeListQuery query;
    TitleGradient gradient;
};

// Row callbacks carry an index into this table, so drawing and opening a list must use the same
// order.
const HomeRow displayRows[] = {
    { HomeListQuery::latestEpisode, TitleGradient::red },
    { HomeListQuery::latestAnime, TitleGradient::purple },
    { HomeListQuery::latestDonghua, TitleGradient::purple },
    { HomeListQuery::popularAnime, TitleGradient::blue },
    { HomeListQuery::popularDonghua, TitleGradient::blue },
    { HomeListQuery::topRatedAnime, TitleGradient::purple },
    { HomeListQuery::topRatedDonghua, TitleGradient::purple },
};

// A part of the loaded page whose height follows its content.
class PartSliver : public WidgetSliver
{
public:
    using WidgetSliver::WidgetSliver;
    // Lets replacePart announce a new height once the holder has been laid out again.
    void contentChanged() { emit extentChanged(); }
};

// Rows win over both flags: a reload, or a refresh that fails, leaves the loaded page up. Without
// rows, loadingUp true gives the shimmer and false the error view.
HomeScreen::Body homeBodyOf(const HomeState &state)
{
    if (state.animeUp)
        return HomeScreen::Body::loaded;
    return state.loadingUp ? HomeScreen::Body::loading : HomeScreen::Body::error;
}

bool homeCarouselEmpty(const HomeState &state)
{
    return !state.sliderUp || state.sliderUp->isEmpty();
}

// What today's section draws: its titles, the placeholder while refreshing, and the gap above
// it that an empty carousel leaves.
auto homeTodayOf(const HomeState &state)
{
    return std::tuple(state.todayAiringAnimeUp, state.refreshing, homeCarouselEmpty(state));
}

} // namespace

// ---------------------------------------------------------------------------------------------

HomeAppBar::HomeAppBar(
    std::shared_ptr<HomeBloc> bloc, std::shared_ptr<IAuthManager> authManager, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_authManager(std::move(authManager))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_authManager)
        connect(
            m_authManager->loginNotifier(), &LoginNotifier::changed, this, [this] { rebuild(); });
    // The first callback comes at once, while m_showsAvatar is still false, so it builds nothing
    // here.
    m_bloc->select(&HomeState::avatarUrl, this, [this](const std::optional<QString> &) {
        if (m_showsAvatar)
            rebuild();
    });
    // Without a themed ancestor yet the bar would be built in the default language and again
    // when shown; it is built once, when shown, instead.
    if (ThemeController::of(this))
        rebuild();
}

// The cast holds because rebuild() alone sets m_bar, and sets it to a ZuvoAppBar.
ZuvoAppBar *HomeAppBar::bar() const
{
    return static_cast<ZuvoAppBar *>(m_bar.data());
}

void HomeAppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { rebuild(); });
    // The holder follows the stored user from the first ask on.
    m_bloc->add(HomeStoredUserEvent {});
    // Covers a bar not built in the constructor and a language that changed since the last build.
    if (!m_bar || m_builtLanguage != StyledCVontext(this).languageCode())
        rebuild();
}

QWidget *HomeAppBar::buildTrailing()
{
    const StyledCVontext context(parentWidget() ? parentWidget() : this);
    const int h = homeHeaderHeight(context);
    // Without an auth manager the header counts as signed out and offers the sign-in button.
    m_showsAvatar = m_authManager && m_authManager->loginNotifier()->value();
    m_avatarUrl.reset();
    if (m_showsAvatar) {
        m_avatarUrl = m_bloc->state().avatarUrl;
        // Sizes scale with the header: at a height of 64 the avatar gets 41.6 and its shadow a
        // blur of 7.68.
        auto *avatar = new ZuvoUserAvatar(m_avatarUrl, h * 0.65, false);
        auto *shadow = new QGraphicsDropShadowEffect(avatar);
        shadow->setOffset(1, 1);
        shadow->setBlurRadius(h * 0.12);
        shadow->setColor(context.colors().shadow());
        avatar->setGraphicsEffect(shadow);
        avatar->setObjectName(QStringLiteral("homeAvatar"));
        return avatar;
    }
    ZuvoContainedButtonConfig config;
    config.text = context.texts().logIn();
    config.type = ZuvoContainedType::Default;
    config.size = ZuvoContainedSize::medium;
    // A header of 64 gets a button of 42; any other height gets 32.
    config.height = h == 64 ? 42 : 32;
    config.fitContent = true;
    // The button is the bar's: its callback cannot outlive it.
    config.onPressed = [this] {
        if (AppRouter *router = AppRouter::of(this))
            detach(router->push(AppRouters::loginRouter().path), "home sign-in");
    };
    auto *button = new ZuvoContainedButton(std::move(config));
    button->setObjectName(QStringLiteral("homeLogIn"));
    return button;
}

void HomeAppBar::rebuild()
{
    const StyledCVontext context(parentWidget() ? parentWidget() : this);
    m_builtLanguage = context.languageCode();
    ZuvoAppBarConfig config;
    config.title = context.texts().appName();
    config.subtitle = context.texts().homeSubtitle();
    config.titleGradient = AppGradientColors::primary();
    config.trailing = buildTrailing();
    auto *bar = new ZuvoAppBar(std::move(config), this);
    // The old bar must be scheduled for deletion before m_bar is overwritten, as nothing else here
    // remembers it.
    if (m_bar)
        m_bar->deleteLater();
    m_bar = bar;
    layout()->addWidget(bar);
}

// ---------------------------------------------------------------------------------------------

HomeScreen::HomeScreen(
    std::shared_ptr<HomeBloc> bloc, std::shared_ptr<IAuthManager> authManager, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
{
    setObjectName(QStringLiteral("homeScreen"));
    // The header has to exist before the selection below, which runs buildBody() at once, and that
    // uses m_header.
    m_header = new HomeAppBar(m_bloc, std::move(authManager), this);
    // The parts of a loaded page select their own fields (buildBody); the page as a whole is
    // built again only when what it is changes.
    m_bloc->selectWith(homeBodyOf, this, [this](Body) { buildBody(); });
}

HomeScreen::~HomeScreen() = default;

// Null for a part not built yet, for an empty carousel, and after the widget has been deleted.
QWidget *HomeScreen::part(Part which) const
{
    return m_parts[int(which)];
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { requestData(); });
    requestData();
}

void HomeScreen::requestData()
{
    const QString language = StyledCVontext(this).languageCode();
    // Showing the tab again or changing just the theme sends nothing. For example, a first show in
    // "fa" asks unforced, a second show returns here, and a switch to "en" asks with force.
    if (m_language == language)
        return;
    // A language change asks for fresh answers; the first request may use stored ones.
    const bool force = m_language.has_value();
    m_language = language;
    m_bloc->add(HomeGetAnimeEvent { language, force });
}

// Swaps the body view for the one the state calls for. The loaded page is assembled as three empty
// holders first, which the selections at the end then fill.
void HomeScreen::buildBody()
{
    const HomeState &state = m_bloc->state();
    m_body = homeBodyOf(state);
    // The old view lives on until the event loop deletes it. Were its selections still connected,
    // a state change in between would call the build methods for slivers that are cleared below.
    if (m_bodyView) {
        // On its way out: it hears no more of the state.
        disconnect(m_bloc.get(), nullptr, m_bodyView, nullptr);
        m_bodyView->deleteLater();
    }
    // These plain pointers don't notice the old view's deletion; placeHeader() relies on m_loaded
    // being null when no page is loaded.
    m_loaded = nullptr;
    for (auto &sliver : m_slivers)
        sliver = nullptr;
    switch (m_body) {
    case Body::loading:
        m_bodyView = new HomeLoadingShimmer(this);
        break;
    case Body::error: {
        ZuvoErrorStateConfig config;
        // Copied, because the callback may run after the state has moved on; the text is looked up
        // for whichever language it is given.
        const std::optional<ZuvoException> error = state.errorUp;
        config.error = [error](const QString &language) {
            return error ? error->getLocalizations(language) : QString();
        };
        // The view is this screen's: its callbacks cannot outlive it.
        config.onRetry = [this] {
            // Goes past requestData(), which would ignore a repeat of the same language. As there
            // are no rows, the bloc sets loadingUp and this view gives way to the shimmer.
            m_bloc->add(HomeGetAnimeEvent { StyledCVontext(this).languageCode(), true });
        };
        config.showBack = false;
        m_bodyView = new ZuvoErrorState(std::move(config), this);
        break;
    }
    case Body::loaded: {
        PaginationWidget::Config config;
        // Slivers are indexed by Part: 0 carousel, 1 today, 2 rows. The holders stay for the life
        // of the page and just their content is replaced.
        for (int i = 0; i < 3; ++i) {
            auto *holder = new QWidget;
            auto *layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            m_slivers[i] = new PartSliver(holder);
            config.slivers << m_slivers[i];
        }
        m_loaded = new PaginationWidget(std::move(config), this);
        PaginationViewInput input;
        input.itemCount = 1;
        input.onRefresh = [this] { return refresh(); };
        m_loaded->setInput(std::move(input));
        m_bodyView = m_loaded;
        // Each part draws now and again when its own fields change, for as long as this page.
        m_bloc->select(&HomeState::sliderUp, m_loaded, [this](const auto &) { buildCarousel(); });
        m_bloc->selectWith(homeTodayOf, m_loaded, [this](const auto &) { buildToday(); });
        m_bloc->select(&HomeState::animeUp, m_loaded, [this](const auto &) { buildRows(); });
        break;
    }
    }
    // No layout manages the body, so it is sized by hand here and in resizeEvent().
    m_bodyView->setGeometry(rect());
    m_bodyView->show();
    m_header->setVisible(m_body != Body::error);
    // A new body is a younger sibling and would otherwise cover the header.
    m_header->raise();
    placeHeader();
}

namespace {

// Replaces what a part's holder shows.
void replacePart(WidgetSliver *sliver, QWidget *content)
{
    // Null content leaves the holder empty, which is how an empty carousel takes up no room.
    QWidget *holder = sliver->widget();
    QLayout *layout = holder->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        // takeAt() hands the layout item to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    if (content)
        layout->addWidget(content);
    // The holder must have its new size before the list is told, or the list would measure the old
    // height.
    layout->activate();
    holder->adjustSize();
    // Valid because buildBody() creates every sliver as a PartSliver.
    static_cast<PartSliver *>(sliver)->contentChanged();
}

} // namespace

void HomeScreen::buildCarousel()
{
    ++m_builds[int(Part::carousel)];
    const HomeState &state = m_bloc->state();
    QWidget *content = nullptr;
    if (!homeCarouselEmpty(state)) {
        content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        // The page begins beneath the floating header, so the first part makes room for it: a
        // header of 64 gives a margin of 80.
        layout->setContentsMargins(0, homeHeaderHeight(StyledCVontext(this)) + 16, 0, 0);
        auto *carousel = new ZuvoCarouselSlider(*state.sliderUp, content);
        carousel->setObjectName(QStringLiteral("homeCarousel"));
        layout->addWidget(carousel);
    }
    m_parts[int(Part::carousel)] = content;
    replacePart(m_slivers[int(Part::carousel)], content);
}

void HomeScreen::buildToday()
{
    ++m_builds[int(Part::today)];
    const HomeState &state = m_bloc->state();
    // Takes over the header gap when there is no carousel, so exactly one of the two parts carries
    // it. Once a carousel arrives, homeTodayOf changes too and this section is rebuilt with a gap
    // of 0.
    const int topGap = homeCarouselEmpty(state) ? homeHeaderHeight(StyledCVontext(this)) + 16 : 0;
    // The parts are this screen's: their callbacks cannot outlive it.
    auto *section = new HomeTodayAiringSection(
        state.todayAiringAnimeUp, state.refreshing, topGap, [this] { openSchedule(); }, this);
    m_parts[int(Part::today)] = section;
    replacePart(m_slivers[int(Part::today)], section);
}

void HomeScreen::buildRows()
{
    ++m_builds[int(Part::rows)];
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 18);
    layout->setSpacing(0);
    const StyledCVontext context(this);
    const AppLocalizations &texts = context.texts();
    const HomeState &state = m_bloc->state();
    for (int i = 0; i < int(std::size(displayRows)); ++i) {
        const HomeRow &entry = displayRows[i];
        // Dereferencing animeUp relies on this running just for a loaded page, and on the bloc
        // never removing rows once it has them.
        const QList<AnimeModel> &anime = state.animeUp->list(entry.query);
        // An empty row is not drawn at all.
        if (anime.isEmpty())
            continue;
        // The callback keeps the table index, not the position on screen: with row 1 empty and
        // skipped, the row drawn second still opens entry 2.
        auto *row = new HomeAnimeHorizontalSection(
            homeListTitle(entry.query, texts), homeListSubtitle(entry.query, texts),
            titleGradient(entry.gradient), anime,
            [this, i] { openSectionList(i); },
            texts.viewAll(), 0, column);
        row->setObjectName(toString(entry.query));
        layout->addWidget(row);
    }
    m_parts[int(Part::rows)] = column;
    replacePart(m_slivers[int(Part::rows)], column);
}

// `index` must be a valid position in displayRows, 0 to 6. Title and subtitle are resolved now, in
// the current language, and travel with the query; without a router nothing opens.
void HomeScreen::openSectionList(int index)
{
    const HomeRow &entry = displayRows[index];
    const AppLocalizations &texts = StyledCVontext(this).texts();
    HomeSectionListArgs args { entry.query, homeListTitle(entry.query, texts),
        homeListSubtitle(entry.query, texts), entry.gradient };
    if (AppRouter *router = AppRouter::of(this))
        detach(router->push(AppRouters::homeSectionListRouter().path, std::any(args)),
            "home full list");
}

void HomeScreen::openSchedule()
{
    if (AppRouter *router = AppRouter::of(this))
        detach(router->push(AppRouters::airingScheduleRouter().path), "home schedule");
}

// A failed load also clears `refreshing`, so the indicator stops then too. If a newer load takes
// over, the wait lasts until that one ends.
QCoro::Task<void> HomeScreen::refresh()
{
    // The indicator spins until a load ends.
    return addAndSettle(m_bloc, HomeGetAnimeEvent { StyledCVontext(this).languageCode(), true },
        [](const HomeState &state) { return !state.refreshing; });
}

// Must run after each body swap as well as on resize, since a new page's scroll view doesn't yet
// know how much of its top the header covers.
void HomeScreen::placeHeader()
{
    m_header->setGeometry(0, 0, width(), homeHeaderHeight(StyledCVontext(this)));
    if (m_loaded)
        m_loaded->scrollView()->setCoveredTop(m_header->height());
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_bodyView)
        m_bodyView->setGeometry(rect());
    placeHeader();
}

void HomeScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
