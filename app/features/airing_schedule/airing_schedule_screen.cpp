/*
 * Shows the airing titles of the chosen day under a header and a row of day chips. Presses on a
 * chip or on retry become events for the bloc, and its state comes back through two subscriptions:
 * one moves the highlighted chip, the other calls render(). render() picks one of four bodies from
 * the state and buildBody() creates it, replacing the previous view. The first show sends the load
 * event, and each show refreshes the texts.
 */
#include "features/airing_schedule/airing_schedule_screen.h"

#include "core/extension/extensions.h"
#include "core/widgets/anime_grid/anime_grid_shimmer.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "features/airing_schedule/airing_day_chip_bar.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"
#include "style/app_gradient_colors.h"
#include "style/app_text_style.h"

#include <QPainter>
#include <QVBoxLayout>
#include <tuple>

namespace zuvo {

namespace {

// The colour is looked up at paint time, so a repaint is enough to follow a theme change.
class Divider : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), StyledCVontext(this).colors().border());
    }
};

} // namespace

AiringScheduleScreen::AiringScheduleScreen(
    std::shared_ptr<AiringScheduleBloc> bloc, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
{
    setObjectName(QStringLiteral("airingScheduleScreen"));
    const StyledCVontext context(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ZuvoAppBarConfig bar;
    bar.title = context.texts().todayAiring();
    bar.subtitle = context.texts().todayAiringSubtitle();
    bar.titleGradient = AppGradientColors::green();
    bar.showBack = true;
    bar.isGlass = true;
    m_appBar = new ZuvoAppBar(std::move(bar), this);
    column->addWidget(m_appBar);
    // The chips and the body views are this screen's: their callbacks cannot outlive it.
    m_chips = new AiringDayChipBar(
        m_bloc->state().selectedAiringDay,
        [this](QString day) {
            m_bloc->add(
                AiringScheduleSelectDayEvent { StyledCVontext(this).languageCode(), std::move(day) });
        },
        this);
    column->addWidget(m_chips);
    auto *divider = new Divider(this);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    m_bodyHolder = new QWidget(this);
    auto *holderLayout = new QVBoxLayout(m_bodyHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_bodyHolder, 1);
    // Subscribed last, because the callbacks use the chips and the body holder made above. The
    // chip bar does not move its own highlight on a press, so this subscription closes the loop
    // from press to event to state to chip.
    m_bloc->select(&AiringScheduleState::selectedAiringDay, this,
        [this](const QString &day) { m_chips->setSelectedDay(day); });
    // The selected day is left out here: it changes the chips alone, while a new request reaches
    // the body through the loading flags.
    m_bloc->selectWith(
        [](const AiringScheduleState &s) {
            return std::tuple(s.loading, s.loadingList, s.error, s.anime);
        },
        this, [this](const auto &) { render(); });
}

void AiringScheduleScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { applyLanguage(); });
    applyLanguage();
    // One load for the screen's lifetime. The load event selects today again, so sending it on
    // every show would throw away the day the user had chosen.
    if (!m_loadSent) {
        m_loadSent = true;
        m_bloc->add(AiringScheduleLoadEvent { StyledCVontext(this).languageCode() });
    }
}

void AiringScheduleScreen::applyLanguage()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    m_appBar->setTexts(texts.todayAiring(), texts.todayAiringSubtitle());
    // The empty notice holds a text fixed when it was built, so it has to be made anew. The error
    // view asks for its text by language through a callback and needs no rebuild here.
    if (m_body == Body::empty && m_built)
        buildBody();
}

// The order of the tests decides which body wins. Loading comes first because the state keeps the
// previous day's titles and they must not show under the new day. The error comes before the empty
// case because a failed request also leaves an empty list, which would otherwise read as a day
// without titles.
void AiringScheduleScreen::render()
{
    const AiringScheduleState &state = m_bloc->state();
    Body kind = Body::grid;
    if (state.loading || state.loadingList)
        kind = Body::placeholder;
    else if (state.error)
        kind = Body::error;
    else if (state.anime.isEmpty())
        kind = Body::empty;
    // A body of the same kind is kept, except for an error: that view holds a copy of the error it
    // was built with, so another failure needs a new view to show its own message.
    if (kind != m_body || !m_built || kind == Body::error) {
        m_body = kind;
        buildBody();
    }
    // m_grid is null unless the grid is the current body. After a fresh build the items already
    // match and nothing is set twice; a grid that was kept receives its new titles here.
    if (m_grid && m_grid->items() != state.anime)
        m_grid->setItems(state.anime);
}

void AiringScheduleScreen::buildBody()
{
    m_built = true;
    // Deferred because the old view may still be running its own handler, as when a press on retry
    // leads to a new state and back here.
    if (m_bodyView)
        m_bodyView->deleteLater();
    // The grid goes with the view being replaced, so the pointer is dropped now and set again only
    // in the grid case.
    m_grid = nullptr;
    const AiringScheduleState &state = m_bloc->state();
    QWidget *view = nullptr;
    switch (m_body) {
    case Body::placeholder: {
        const int columns = SearchAnimeGridShimmer::defaultCrossAxisCount(this);
        PaginationWidget::Config config;
        // Fills three rows of placeholders whatever the width: 4 columns give 12 cells.
        config.slivers << new SearchAnimeGridShimmerSliver(columns * 3, columns, this);
        auto *list = new PaginationWidget(std::move(config), m_bodyHolder);
        PaginationViewInput input;
        input.itemCount = 1;
        list->setInput(std::move(input));
        view = list;
        break;
    }
    case Body::error: {
        ZuvoErrorStateConfig config;
        // Copied into the callback, so the message stays available after the state has moved on
        // and can be asked for in another language.
        const std::optional<ZuvoException> error = state.error;
        config.error = [error](const QString &language) {
            return error ? error->getLocalizations(language) : QString();
        };
        config.showBack = true;
        // Retry sends the selected day again. The bloc normally ignores a day that is already
        // selected, but lets this one through because the state holds an error.
        config.onRetry = [this] {
            m_bloc->add(AiringScheduleSelectDayEvent {
                StyledCVontext(this).languageCode(), m_bloc->state().selectedAiringDay });
        };
        view = new ZuvoErrorState(std::move(config), m_bodyHolder);
        break;
    }
    case Body::empty: {
        auto *text = new ZuvoText(
            StyledCVontext(this).texts().todayAiringSubtitle(),
            [](const StyledCVontext &c) {
                return ZuvoTextStyle { c.isDesktop() ? 16 : 11, 500, {} };
            },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, m_bodyHolder);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        view = text;
        break;
    }
    case Body::grid: {
        const int columns = SearchAnimeGridShimmer::defaultCrossAxisCount(this);
        m_grid = new AnimeGridSliver(SearchAnimeGridShimmer::gridDelegate(this, columns),
            [](const AnimeModel &anime, int) { return new ItemAnime(anime, true); });
        m_grid->setItems(state.anime);
        PaginationWidget::Config config;
        config.slivers << m_grid;
        auto *list = new PaginationWidget(std::move(config), m_bodyHolder);
        PaginationViewInput input;
        input.itemCount = state.anime.size();
        list->setInput(std::move(input));
        view = list;
        break;
    }
    }
    m_bodyView = view;
    m_bodyHolder->layout()->addWidget(view);
}

void AiringScheduleScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
