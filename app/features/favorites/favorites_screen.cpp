/*
 * Shows the user's favourites as a paged grid, or a sign-in prompt when signed out, under an app
 * bar that is rebuilt when the login or the language changes. Showing the screen, a language
 * change and a login change all send a login check to the bloc, whose state then comes back
 * through two subscriptions: hasLogin picks the bar and the body, the other fields feed the grid.
 * An animation tracker, told about new results before the grid gets them, decides which items
 * animate. The prompt is made on demand, while the list lives as long as the screen.
 */
#include "features/favorites/favorites_screen.h"

#include "core/extension/extensions.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "core/utils/settle.h"
#include "core/widgets/anime_grid/anime_grid_animation_tracker.h"
#include "core/widgets/anime_grid/anime_grid_item.h"
#include "core/widgets/anime_grid/anime_grid_shimmer.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_text.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "style/app_gradient_colors.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zuvo {

namespace {

QStringList idsOf(const QList<FavoriteModel> &entries)
{
    QStringList ids;
    ids.reserve(entries.size());
    for (const FavoriteModel &entry : entries)
        ids << entry.anime.id;
    return ids;
}

QList<AnimeModel> animeOf(const QList<FavoriteModel> &entries)
{
    QList<AnimeModel> anime;
    anime.reserve(entries.size());
    for (const FavoriteModel &entry : entries)
        anime << entry.anime;
    return anime;
}

// What the paged list draws.
auto favoritesListOf(const FavoriteState &state)
{
    // hasLogin and lang are left out because the list draws neither; hasLogin has its own
    // subscription.
    return std::tuple(state.anime, state.loading, state.loadingMore, state.refreshing,
        state.hasNextPage, state.error);
}

// Returned without a parent, so the caller has to put it in a layout or hand it to the list. The
// style and colour are passed as functions of the context, not as fixed values.
ZuvoText *centredText(const QString &text)
{
    auto *label = new ZuvoText(
        text, [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); });
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

FavoritesScreen::FavoritesScreen(
    std::shared_ptr<FavoriteBloc> bloc, std::shared_ptr<IAuthManager> authManager, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_authManager(std::move(authManager))
    , m_listShown(m_bloc->state())
    , m_tracker(new AnimeGridAnimationTracker(this))
{
    setObjectName(QStringLiteral("favoritesScreen"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // The list, its slivers and the views it makes are this screen's: their callbacks cannot
    // outlive it.
    m_grid = new AnimeGridSliver(AnimeGridMetrics {}, [this](const AnimeModel &anime, int index) {
        AnimeGridItemConfig config;
        config.anime = anime;
        config.index = index;
        // Read when the item is made, so it follows the metrics that resizeEvent() set last.
        config.columns = m_grid->metrics().columns;
        config.animate = m_tracker->shouldAnimate(anime.id);
        config.registeredAt = m_tracker->registeredAt(anime.id);
        // The tracker goes first when the screen is destroyed.
        QPointer<AnimeGridAnimationTracker> guard(m_tracker);
        config.onPlayed = [guard, id = anime.id] {
            if (guard)
                guard->markPlayed(id);
        };
        return new AnimeGridItem(std::move(config));
    });
    PaginationWidget::Config config;
    config.slivers << m_grid;
    config.errorView = [this]() -> QWidget * {
        ZuvoErrorStateConfig error;
        // A copy of the error, so the view can still put its message into words after the state
        // has moved on.
        const std::optional<ZuvoException> shown = m_bloc->state().error;
        error.error = [shown](const QString &language) {
            return shown ? shown->getLocalizations(language) : QString();
        };
        error.onRetry = [this] { retry(); };
        return new ZuvoErrorState(std::move(error));
    };
    config.emptyView = [this]() -> QWidget * {
        return centredText(StyledCVontext(this).texts().favoritesSubtitle());
    };
    m_list = new PaginationWidget(std::move(config));
    m_list->setObjectName(QStringLiteral("favoritesList"));

    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    m_body->addWidget(m_list);
    m_column->addWidget(bodyHost, 1);

    // Both parts depend on the login: the bar has its refresh button only when signed in, and the
    // body switches between list and prompt.
    m_bloc->select(&FavoriteState::hasLogin, this, [this](bool) {
        buildAppBar();
        showBody();
    });
    m_bloc->selectWith(favoritesListOf, this, [this](const auto &) { renderList(); });
    if (m_authManager)
        connect(m_authManager->loginNotifier(), &LoginNotifier::changed, this,
            [this] { onLoginChanged(); });
}

// Runs before QWidget's destructor deletes the children, so the tracker, a child of this screen,
// still exists here.
FavoritesScreen::~FavoritesScreen()
{
    m_tracker->reset();
}

QWidget *FavoritesScreen::refreshButton() const
{
    return m_refresh;
}

bool FavoritesScreen::showsPrompt() const
{
    return m_prompt && m_body->currentWidget() == m_prompt;
}

// Runs on each show, but the language checks in onLanguageOrTheme() keep a repeated show from
// rebuilding the bar or asking for the login again.
void FavoritesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { onLanguageOrTheme(); });
    onLanguageOrTheme();
}

// Two languages are remembered separately: the one the bar was built in and the one last sent to
// the bloc. buildAppBar() also runs on login changes and sendHasLogin() on the notifier's signal,
// so neither value can stand for the other. A theme change in the same language passes both checks
// without doing anything.
void FavoritesScreen::onLanguageOrTheme()
{
    const QString language = StyledCVontext(this).languageCode();
    if (m_builtLanguage != language) {
        buildAppBar();
        // The prompt's texts are fixed when it is built, so a new language needs a new prompt.
        if (m_prompt) {
            m_body->removeWidget(m_prompt);
            // Gone from lookups at once; deleted once its events are through.
            for (QWidget *widget : m_prompt->findChildren<QWidget *>())
                widget->setObjectName(QString());
            m_prompt->hide();
            m_prompt->deleteLater();
            // Must be null before showBody(), which builds a prompt only when there is none.
            m_prompt = nullptr;
            showBody();
        }
    }
    // When the user is signed in, the bloc answers this check with a request in the new language,
    // which is how the entries get reloaded.
    if (m_sentLanguage != language)
        sendHasLogin();
}

void FavoritesScreen::sendHasLogin()
{
    const QString language = StyledCVontext(this).languageCode();
    m_sentLanguage = language;
    m_bloc->add(FavoriteHasLoginEvent { language });
}

// Asks again even if the language is the same, unlike onLanguageOrTheme(). A closed bloc gets no
// event.
void FavoritesScreen::onLoginChanged()
{
    m_tracker->reset();
    if (m_bloc->isClosed())
        return;
    sendHasLogin();
}

// Builds a whole new bar and swaps it for the old one in the same place. The first call finds no
// old bar and inserts at the top, above the body that the constructor added.
void FavoritesScreen::buildAppBar()
{
    const StyledCVontext context(this);
    m_builtLanguage = context.languageCode();
    ZuvoAppBarConfig bar;
    bar.title = context.texts().navFavorite();
    bar.subtitle = context.texts().favoritesSubtitle();
    bar.titleGradient = AppGradientColors::blue();
    // The old button goes away with the old bar, so the pointer is cleared first; signed out it
    // stays null, and refreshButton() returns that.
    m_refresh = nullptr;
    if (m_bloc->state().hasLogin) {
        ZuvoIconButtonConfig button;
        button.svgAsset = QStringLiteral("assets/icons/rotate-left.svg");
        button.bordered = true;
        // The button is this screen's: its callback cannot outlive it.
        button.onTap = [this] {
            m_bloc->add(FavoriteRefreshEvent { StyledCVontext(this).languageCode() });
        };
        auto *refresh = new ZuvoIconButton(std::move(button));
        refresh->setObjectName(QStringLiteral("favoritesRefresh"));
        m_refresh = refresh;
        bar.trailing = refresh;
    }
    auto *appBar = new ZuvoAppBar(std::move(bar), this);
    if (m_appBar) {
        // replaceWidget() hands back the old layout item, which the caller has to delete. The old
        // bar itself is not deleted by that; it goes through deleteLater(), so a bar that is still
        // handling an event is not destroyed under it.
        delete m_column->replaceWidget(m_appBar, appBar);
        m_appBar->deleteLater();
    } else {
        m_column->insertWidget(0, appBar);
    }
    m_appBar = appBar;
}

// The prompt is made without a parent; adding it to the stacked layout in showBody() gives it one.
QWidget *FavoritesScreen::buildPrompt()
{
    const StyledCVontext context(this);
    auto *prompt = new QWidget;
    prompt->setObjectName(QStringLiteral("favoritesSignInPrompt"));
    auto *layout = new QVBoxLayout(prompt);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(centredText(context.texts().favoritesLoginPrompt()));
    ZuvoContainedButtonConfig button;
    button.text = context.texts().logIn();
    button.type = ZuvoContainedType::Default;
    button.size = ZuvoContainedSize::medium;
    button.fitContent = true;
    // The prompt is this screen's: its callback cannot outlive it.
    button.onPressed = [this] {
        // Without a router the tap does nothing. The result of the push is not used: a sign-in is
        // noticed through the login notifier, which leads to onLoginChanged().
        if (AppRouter *router = AppRouter::of(this))
            detach(router->push(AppRouters::loginRouter().path), "favourites sign-in");
    };
    auto *logIn = new ZuvoContainedButton(std::move(button));
    logIn->setObjectName(QStringLiteral("favoritesLogIn"));
    layout->addWidget(logIn, 0, Qt::AlignCenter);
    layout->addStretch();
    return prompt;
}

int FavoritesScreen::columns() const
{
    return AnimeGridMetrics::forFormFactor(StyledCVontext(this).fromFactory()).columns;
}

void FavoritesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 4 columns on desktop widths, 3 on tablet, 2 on mobile, with the shared grid measures.
    const AnimeGridMetrics metrics = SearchAnimeGridShimmer::gridDelegate(this, columns());
    m_grid->setMetrics(metrics);
}

// The prompt is built the first time it is needed and kept after a sign-in, so a later sign-out
// shows the same one again, unless a language change has dropped it.
void FavoritesScreen::showBody()
{
    if (!m_bloc->state().hasLogin) {
        if (!m_prompt) {
            m_prompt = buildPrompt();
            m_body->addWidget(m_prompt);
        }
        m_body->setCurrentWidget(m_prompt);
        return;
    }
    m_body->setCurrentWidget(m_list);
}

// The order matters. The tracker compares the state drawn last with the new one, so it runs before
// m_listShown is overwritten. It also runs before setItems(), because the grid's item builder asks
// the tracker whether an item should animate.
void FavoritesScreen::renderList()
{
    const FavoriteState &current = m_bloc->state();
    syncAnimationTracker(m_listShown, current);
    m_listShown = current;
    const QList<AnimeModel> anime = animeOf(current.anime);
    // Many updates change just a flag, such as loadingMore turning on; the grid then keeps its
    // items as they are.
    if (m_grid->items() != anime)
        m_grid->setItems(anime);
    PaginationStateInput<AnimeModel> input;
    input.items = anime;
    input.loading = current.loading;
    input.loadingMore = current.loadingMore;
    input.refreshing = current.refreshing;
    input.hasNextPage = current.hasNextPage;
    input.hasError = current.error.has_value();
    input.error = current.error;
    const std::shared_ptr<FavoriteBloc> bloc = m_bloc;
    input.onLoadMore = [bloc] { bloc->add(FavoriteNextPageEvent {}); };
    input.onRetry = [this] { retry(); };
    input.onRefresh = [this] { return refresh(); };
    m_list->setInput(input);
}

// Works out from the flags which kind of load has just ended. Loading ending with 0 entries
// growing to 20 is a first result and passes the column count. loadingMore ending with 20 growing
// to 40 reports the full list of ids, while 20 staying 20, as after a failed page, reports
// nothing.
void FavoritesScreen::syncAnimationTracker(
    const FavoriteState &previous, const FavoriteState &current)
{
    // Also covers the start of a new request, which empties the list before its answer arrives.
    if (current.anime.isEmpty())
        return;
    const bool firstLoadEnded = previous.loading && !current.loading;
    const bool pageEnded = previous.loadingMore && !current.loadingMore
        && current.anime.size() > previous.anime.size();
    const bool refreshEnded = previous.refreshing && !current.refreshing;
    const QStringList ids = idsOf(current.anime);
    if (firstLoadEnded && previous.anime.isEmpty())
        m_tracker->onInitialResults(ids, columns());
    else if (firstLoadEnded || pageEnded || refreshEnded)
        m_tracker->onReplacedResults(ids);
}

// Chooses what to repeat from what is on show: with entries and an error it asks for the next
// page, and with an empty list it loads from the start. The tracker is reset only in the second
// case, as the entries on show stay otherwise.
void FavoritesScreen::retry()
{
    const FavoriteState &state = m_bloc->state();
    const bool nextPage = !state.anime.isEmpty() && state.error.has_value();
    if (!nextPage)
        m_tracker->reset();
    m_bloc->add(FavoriteRetryEvent { StyledCVontext(this).languageCode(), nextPage });
}

// The list gets this task through onRefresh. The bar's refresh button adds the same event directly
// and does not wait for it.
QCoro::Task<void> FavoritesScreen::refresh()
{
    return refreshPagedList(m_bloc, FavoriteRefreshEvent { StyledCVontext(this).languageCode() });
}

// The colour is looked up on every paint, so after a theme change a repaint is enough.
void FavoritesScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
