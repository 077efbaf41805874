/*
 * Runs the page of one anime on top of its bloc. Showing or resizing the page leads to a request
 * when the id and language pair is new, and the answer comes back through the selections made in
 * the constructor: one rebuilds the body, one refreshes the bar floating over it, and two report
 * failed changes. Taps start coroutines that ask for the login and for confirmation, then send an
 * event, so the heart and the rating change when the bloc's state does. The body's widgets are
 * replaced on a rebuild, while the top bar stays for the page's life.
 */
#include "features/anime_detail/anime_detail_screen.h"

#include "core/desktop/share.h"
#include "core/extension/date_extensions.h"
#include "core/extension/extensions.h"
#include "core/utils/date_format.h"
#include "core/utils/detach.h"
#include "core/widgets/anime_episode_countdown_banner.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "features/anime_detail/data/model/anime_share_link.h"
#include "features/anime_detail/widgets/anime_detail_hero.h"
#include "features/anime_detail/widgets/anime_detail_sheets.h"
#include "features/anime_detail/widgets/anime_detail_shimmer.h"
#include "l10n/app_localizations.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "style/app_colors.h"
#include "style/theme_controller.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// Space the hero keeps clear for the floating bar: 56 alone, or 56 + 52 = 108 when the schedule
// deviation banner hangs under the buttons.
constexpr qreal topBarHeight = 56;
constexpr qreal deviationShift = 52;

ZuvoText *sectionTitle(const QString &text, QWidget *parent)
{
    // Size and colour are given as callbacks that read the context, not as fixed values. Plain
    // text keeps Qt from reading a title that happens to hold markup as rich text.
    auto *title = new ZuvoText(
        text,
        [](const StyledCVontext &c) {
            return ZuvoTextStyle { c.isDesktop() ? 24 : 16, 700, {} };
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, parent);
    title->setTextFormat(Qt::PlainText);
    return title;
}

} // namespace

QString localizedWeekdayName(const AppLocalizations &texts, const QString &day)
{
    static const QStringList names = { QStringLiteral("Monday"), QStringLiteral("Tuesday"),
        QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
        QStringLiteral("Saturday"), QStringLiteral("Sunday") };
    // weekdayName counts from 1 while the list counts from 0: "Friday" is found at 4 and asked for
    // as 5. A text outside the list gives -1 and is returned unchanged.
    const int index = names.indexOf(day);
    return index < 0 ? day : weekdayName(texts, index + 1);
}

std::optional<QString> animeDetailScheduleLabel(
    const AnimeDetailModel &record, const AppLocalizations &texts)
{
    if (!record.isAiring || !record.broadcast)
        return std::nullopt;
    const BroadcastModel &broadcast = *record.broadcast;
    // The first day text present wins: the broadcast's own day, then the record's day label, then
    // its airing day. With none of them the label gets an empty string. The broadcast day is also
    // passed on as sent, separately from this localized text.
    std::optional<QString> fallback = broadcast.day;
    if (!fallback)
        fallback = record.airingDayLabel;
    if (!fallback)
        fallback = record.airingDay;
    return airingScheduleLabel(texts, broadcast.nextAiring, broadcast.day.value_or(QString()),
        broadcast.time.value_or(QString()),
        fallback ? localizedWeekdayName(texts, *fallback) : QString());
}

// The widgets come before the selections, because the handlers, buildBody and updateTopBar, use
// the layout, the bar and its buttons without null checks.
AnimeDetailScreen::AnimeDetailScreen(QString animeId, std::shared_ptr<AnimeDetailBloc> bloc,
    HasLogin hasLogin, std::shared_ptr<IShare> share, std::shared_ptr<ISelectionHaptic> haptic,
    QWidget *parent)
    : QWidget(parent)
    , m_animeId(std::move(animeId))
    , m_bloc(std::move(bloc))
    , m_hasLogin(std::move(hasLogin))
    , m_share(std::move(share))
    , m_haptic(std::move(haptic))
{
    setObjectName(QStringLiteral("animeDetailScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // The bar is left out of the column layout, so it floats over the body and placeTopBar has to
    // set its geometry by hand.
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("animeDetailTopBar"));
    auto *bar = new QVBoxLayout(m_topBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(4);
    auto *rowHolder = new QWidget(m_topBar);
    auto *row = new QHBoxLayout(rowHolder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The buttons' callbacks live in the screen's own children and die with it.
    ZuvoIconButtonConfig back;
    back.onTap = [this] {
        if (AppRouter *router = AppRouter::of(this))
            router->pop();
    };
    m_back = new ZuvoIconButton(back, rowHolder);
    m_back->setObjectName(QStringLiteral("detailBack"));
    row->addWidget(m_back);
    row->addStretch(1);
    ZuvoIconButtonConfig heart;
    heart.svgAsset = QStringLiteral("assets/icons/heart.svg");
    heart.onTap = [this] { tapHeart(); };
    m_heart = new ZuvoIconButton(heart, rowHolder);
    m_heart->setObjectName(QStringLiteral("detailHeart"));
    row->addWidget(m_heart);
    ZuvoIconButtonConfig shareConfig;
    shareConfig.svgAsset = QStringLiteral("assets/icons/share.svg");
    shareConfig.onTap = [this] { tapShare(); };
    m_shareButton = new ZuvoIconButton(shareConfig, rowHolder);
    m_shareButton->setObjectName(QStringLiteral("detailShare"));
    row->addWidget(m_shareButton);
    bar->addWidget(rowHolder);
    // One banner for the page's life: reloads feed it, so a replaced record keeps the count.
    m_countdown = new AnimeEpisodeCountdownBanner(CountdownModel {}, true, false, rowHolder);
    // The banner lies over the button row without belonging to its layout, so it must let clicks
    // through to what is beneath it.
    m_countdown->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countdown->hide();
    m_topBar->hide();

    // The body is rebuilt when its key changes. The favourite and the viewer's rating are not part
    // of that key, so changing them leaves the page and its scroll position alone.
    m_bloc->selectWith(&AnimeDetailScreen::bodyKey, this, [this](const BodyKey &) { buildBody(); });
    m_bloc->selectWith(
        [](const AnimeDetailState &state) {
            return std::tuple(state.favorite,
                state.animeDetailUp ? state.animeDetailUp->broadcast : std::nullopt);
        },
        this, [this](const auto &) { updateTopBar(); });
    // A failed favourite or rating change is told once, when it happens.
    m_bloc->select(&AnimeDetailState::errorFavorite, this,
        [this](const std::optional<ZuvoException> &error) { tellFailure(error); });
    m_bloc->select(&AnimeDetailState::errorRating, this,
        [this](const std::optional<ZuvoException> &error) { tellFailure(error); });
}

QString AnimeDetailScreen::languageCode() const
{
    return StyledCVontext(this).languageCode();
}

// The loaded record's id is preferred. Until there is a record, the link uses the id the page was
// opened with.
QString AnimeDetailScreen::shareLink() const
{
    const QString id
        = m_bloc->state().animeDetailUp ? m_bloc->state().animeDetailUp->id : m_animeId;
    return animeShareLink(id, languageCode());
}

void AnimeDetailScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    onEnvironment();
}

// Runs on every show and resize, so it must be cheap to repeat. The key joins id and language, for
// example "42_en"; while it stays the same nothing is sent, and a language switch makes a new key
// and so a new request.
void AnimeDetailScreen::onEnvironment()
{
    // The page may have been shown before it had a themed ancestor.
    followTheme(this, [this] { onEnvironment(); });
    const QString key = m_animeId + QLatin1Char('_') + languageCode();
    if (m_requestKey == key)
        return;
    // Stored before sending, so another show or resize during the load does not ask a second time.
    m_requestKey = key;
    sendRequest();
}

void AnimeDetailScreen::sendRequest()
{
    m_bloc->add(AnimeDetailRequestEvent { languageCode(), m_animeId });
}

// The order matters: loading hides an older record, and a record wins over an error. A reload that
// fails therefore leaves the shown page in place, and an error left in the state from an earlier
// load does no harm. buildBody tests in the same order and must stay in step.
AnimeDetailScreen::Body AnimeDetailScreen::bodyFor(const AnimeDetailState &state)
{
    if (state.loadingUp)
        return Body::placeholder;
    if (state.animeDetailUp)
        return Body::loaded;
    return state.errorUp ? Body::error : Body::none;
}

AnimeDetailScreen::BodyKey AnimeDetailScreen::bodyKey(const AnimeDetailState &state)
{
    // Just the part the chosen body displays goes into the key, so an error kept behind a loaded
    // page cannot cause a rebuild.
    const Body body = bodyFor(state);
    std::optional<ZuvoException> error;
    std::optional<AnimeDetailModel> record;
    if (body == Body::error)
        error = state.errorUp;
    if (body == Body::loaded) {
        // A new average after a rating moves only the hero's score, which the hero follows
        // itself; anything else (another language) needs the page built again.
        record = state.animeDetailUp;
        record->userScoreAvg.reset();
        record->externalScore.reset();
    }
    return { body, std::move(error), std::move(record) };
}

void AnimeDetailScreen::tellFailure(const std::optional<ZuvoException> &error)
{
    // An empty value means the bloc cleared the error at the start of a new call, and that is not
    // worth a message.
    if (error)
        ZuvoSnackBar(this, error->getLocalizations(languageCode()));
}

// Replaces the whole body with the one the state asks for. m_body still names the old body on
// entry, which is how a loaded page following a loaded page is recognised.
void AnimeDetailScreen::buildBody()
{
    // The viewer's place survives a page built again over a shown one (a language switch).
    std::optional<int> keptOffset;
    if (m_body == Body::loaded)
        if (auto *old = qobject_cast<QScrollArea *>(m_bodyView.data()))
            keptOffset = old->verticalScrollBar()->value();
    if (m_bodyView) {
        // Hidden at once but deleted later, so a handler still running inside the old view, such
        // as its retry button's, can finish first.
        m_bodyView->hide();
        m_bodyView->deleteLater();
    }
    // Both point into the view being dropped. resizeEvent tests m_hero, so it must not keep the
    // old address while another kind of body is shown.
    m_hero = nullptr;
    m_rating = nullptr;
    const AnimeDetailState &state = m_bloc->state();
    QWidget *view = nullptr;
    if (state.loadingUp) {
        m_body = Body::placeholder;
        view = new AnimeDetailLoadingShimmer(this);
    } else if (!state.animeDetailUp && state.errorUp) {
        m_body = Body::error;
        ZuvoErrorStateConfig config;
        // Copied, because the callback may be asked for the text after the bloc's state has been
        // replaced.
        const ZuvoException error = *state.errorUp;
        config.error
            = [error](const QString &language) { return error.getLocalizations(language); };
        config.showBack = true;
        config.onRetry = [this] {
            // The next environment change asks again, even for the same key.
            m_requestKey.reset();
            sendRequest();
        };
        view = new ZuvoErrorState(std::move(config), this);
    } else if (!state.animeDetailUp) {
        m_body = Body::none;
        view = new QWidget(this);
    } else {
        m_body = Body::loaded;
        view = buildLoaded(*state.animeDetailUp);
    }
    m_bodyView = view;
    layout()->addWidget(view);
    view->show();
    // A new child widget is stacked above its older siblings, so without this the body would cover
    // the bar.
    m_topBar->raise();
    if (keptOffset && *keptOffset > 0)
        if (auto *scroll = qobject_cast<QScrollArea *>(view))
            keepOffset(scroll, *keptOffset);
    // Whether the bar shows and the language it speaks go with the body.
    updateTopBar();
}

// Example: with an offset of 900 and a first maximum of 400, the bar goes to 400 and stays
// unsettled; when the range grows to 1200 it goes to 900 and later range changes are ignored. Both
// connections use the scroll area as context and end with it.
void AnimeDetailScreen::keepOffset(QScrollArea *scroll, int offset)
{
    QScrollBar *bar = scroll->verticalScrollBar();
    // The new page reaches its height over a few layout passes: follow its range until the offset
    // fits, unless the viewer scrolls first.
    auto settled = std::make_shared<bool>(false);
    // Marks the value changes made here. Without it the first partial step would be taken for the
    // viewer's own scrolling and end the restoring early.
    auto applying = std::make_shared<bool>(false);
    auto apply = [bar, offset, settled, applying] {
        if (*settled)
            return;
        *applying = true;
        bar->setValue(std::min(offset, bar->maximum()));
        *applying = false;
        *settled = bar->maximum() >= offset;
    };
    connect(bar, &QScrollBar::rangeChanged, scroll, apply);
    connect(bar, &QScrollBar::valueChanged, scroll, [settled, applying](int) {
        if (!*applying)
            *settled = true;
    });
    apply();
}

// Builds the scrolling page from one record. Values that can change without a rebuild, the score
// and the viewer's rating, are followed through selections of their own; the rest is fixed until
// buildBody runs again.
QWidget *AnimeDetailScreen::buildLoaded(const AnimeDetailModel &record)
{
    const StyledCVontext context(this);
    const AppLocalizations &texts = context.texts();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("animeDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no background, so the surface colour from paintEvent shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("animeDetailPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 64);
    column->setSpacing(0);

    const bool deviation = record.broadcast && record.broadcast->hasScheduleDeviation();
    // The hero is told how much of its top the bar covers, which is 56 or 108. The deviation is
    // part of the record in the body key, so a change to it builds a new hero with the right
    // inset.
    const qreal topInset = topBarHeight + (deviation ? deviationShift : 0);
    m_hero = new AnimeDetailHero(record, animeDetailScheduleLabel(record, texts), topInset, page);
    // The callback captures this hero and not m_hero, which buildBody sets to null and later
    // points at another one.
    AnimeDetailHero *hero = m_hero;
    m_bloc->select(&AnimeDetailState::animeDetailUp, hero,
        [hero](const std::optional<AnimeDetailModel> &shown) {
            if (shown)
                hero->updateScore(*shown);
        });
    m_hero->setFixedHeight(
        int(AnimeDetailHero::heightFor(context.fromFactory(), context.height())));
    column->addWidget(m_hero);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(16, 8, 16, 0);
    actions->setSpacing(16);
    ZuvoContainedButtonConfig watch;
    watch.text = StyledCVontext(this).texts().detailWatchNow();
    watch.startIcon = QStringLiteral("assets/icons/play.svg");
    watch.isGradient = true;
    watch.size = ZuvoContainedSize::medium;
    watch.onPressed = [this] { tapWatchNow(); };
    auto *watchButton = new ZuvoContainedButton(std::move(watch), page);
    watchButton->setObjectName(QStringLiteral("watchNow"));
    actions->addWidget(watchButton, 1);
    m_rating = new AnimeDetailRatingButton(page);
    AnimeDetailRatingButton *rating = m_rating;
    // The loading flag and the rating travel as one pair, so the button gets both from the same
    // state.
    m_bloc->selectWith(
        [](const AnimeDetailState &state) {
            return std::pair(state.loadingRating, state.userRating);
        },
        rating,
        [rating](const std::pair<bool, std::optional<double>> &shown) {
            rating->setState(shown.first, shown.second);
        });
    m_rating->setOnTap([this] { tapRating(); });
    actions->addWidget(m_rating);
    column->addLayout(actions);

    const QList<CardAnimeDetailModel> cards = cardAnimeDetail(record, texts);
    // Without cards the gap above the grid is left out too.
    if (!cards.isEmpty()) {
        column->addSpacing(16);
        column->addWidget(new AnimeDetailInfoGrid(cards, page));
    }
    auto *text = new QVBoxLayout;
    text->setContentsMargins(16, 16, 16, 0);
    text->setSpacing(16);
    if (!record.genres.isEmpty()) {
        text->addWidget(sectionTitle(texts.genres(), page));
        auto *genres = new WrapRow(12, 12, page);
        genres->setObjectName(QStringLiteral("detailGenres"));
        for (const AnimeGenre &genre : record.genres) {
            ZuvoContainedButtonConfig chip;
            chip.text = genre.label;
            chip.size = ZuvoContainedSize::verySmall;
            chip.fitContent = true;
            chip.isGlass = true;
            chip.glassColor = QColor::fromRgba(0xFFFF6B6B);
            // The genre is copied into the callback, since the record belongs to a state that may
            // be replaced before the chip is tapped.
            chip.onPressed = [this, genre] { tapGenre(genre); };
            genres->addItem(new ZuvoContainedButton(std::move(chip), genres));
        }
        text->addWidget(genres);
    }
    text->addWidget(sectionTitle(StyledCVontext(this).texts().detailSynopsis(), page));
    auto *description = new AnimeDetailClampedText(
        record.description, 6,
        [](const StyledCVontext &c) {
            return ZuvoTextStyle { c.isDesktop() ? 16 : 11, 400, {} };
        },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, page);
    description->setObjectName(QStringLiteral("detailDescription"));
    text->addWidget(description);
    column->addLayout(text);
    // Takes up the spare height on a short page, so the sections stay at the top instead of
    // spreading out.
    column->addStretch(1);
    scroll->setWidget(page);
    // Always scrollable, even when shorter than the window.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return scroll;
}

// Brings the bar in line with both the state and the body, and runs after a change in either.
// Visibility follows m_body rather than the state, so the bar does not appear before the loaded
// page has been built.
void AnimeDetailScreen::updateTopBar()
{
    const AnimeDetailState &state = m_bloc->state();
    const bool loaded = m_body == Body::loaded;
    m_topBar->setVisible(loaded);
    const bool rtl = StyledCVontext(this).getLocaleDirectionRTL();
    // The current config is copied and changed, which keeps the tap callback and the other
    // settings given in the constructor.
    ZuvoIconButtonConfig back = m_back->config();
    back.svgAsset = backArrowAsset(rtl);
    m_back->setConfig(back);
    ZuvoIconButtonConfig heart = m_heart->config();
    heart.svgAsset = state.favorite ? QStringLiteral("assets/icons/heart_bold.svg")
                                    : QStringLiteral("assets/icons/heart.svg");
    // An empty filter removes the tint again when the anime is no longer a favourite.
    heart.colorFilter
        = state.favorite ? std::optional<QColor>(QColor::fromRgba(0xFFFF6B6B)) : std::nullopt;
    m_heart->setConfig(heart);

    const std::optional<BroadcastModel> broadcast
        = state.animeDetailUp ? state.animeDetailUp->broadcast : std::nullopt;
    const bool countdown = broadcast && broadcast->countdown && broadcast->countdown->hasValue();
    // Without a countdown value the banner keeps its last one and is just hidden.
    if (countdown)
        m_countdown->setCountdown(*broadcast->countdown);
    m_countdown->setVisible(loaded && countdown);
    const bool deviation = loaded && broadcast && broadcast->hasScheduleDeviation();
    // The banner stays while its status, note and language do, so its scrolling note runs on.
    const QString deviationKey = deviation ? broadcast->status.value_or(QString()) + QChar(0x1F)
            + broadcast->note.value_or(QString()) + QChar(0x1F) + languageCode()
                                           : QString();
    if (m_deviation && deviationKey != m_deviationKey) {
        m_deviation->hide();
        m_deviation->deleteLater();
        m_deviation = nullptr;
    }
    m_deviationKey = deviationKey;
    if (deviation && !m_deviation) {
        m_deviation = new AnimeBroadcastDeviationBanner(*broadcast, m_topBar);
        m_topBar->layout()->addWidget(m_deviation);
        m_deviation->show();
    }
    placeTopBar();
}

// Must run after anything that changes the page's width or what the bar contains, since no layout
// places the bar or the countdown.
void AnimeDetailScreen::placeTopBar()
{
    const int side = 16;
    // A deviation banner may just have been added or dropped; activating the layout brings the
    // size hint up to date before it is read.
    m_topBar->layout()->activate();
    const int height = m_topBar->sizeHint().height();
    // A page 400 wide gives a bar of 368. One narrower than both margins gives 0 rather than a
    // negative width.
    m_topBar->setGeometry(side, 8, std::max(0, width() - 2 * side), height);
    // isHidden looks at the banner's own flag, so it is placed even while the page around it is
    // not on screen yet.
    if (!m_countdown->isHidden()) {
        // Centred over the whole row, whatever the buttons beside it.
        const QSize size = m_countdown->sizeHint();
        const int rowHeight = m_back->sizeHint().height();
        // With a bar of 368 and a banner of 120 the left edge is at 124. The row holder starts at
        // the bar's left edge without margins, so the bar's width serves for its coordinates.
        m_countdown->setGeometry((m_topBar->width() - size.width()) / 2,
            (rowHeight - size.height()) / 2, size.width(), size.height());
        m_countdown->raise();
    }
    m_topBar->raise();
}

void AnimeDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    onEnvironment();
    // There is no hero under the placeholder, the error or the empty body. When there is one, its
    // fixed height must be worked out again, as no layout will change it.
    if (m_hero) {
        const StyledCVontext context(this);
        m_hero->setFixedHeight(
            int(AnimeDetailHero::heightFor(context.fromFactory(), context.height())));
    }
    placeTopBar();
}

void AnimeDetailScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().surface());
}

void AnimeDetailScreen::tapHeart()
{
    // The flag is also set while the first favourite check runs, so a tap is ignored until the
    // answer is known.
    if (m_bloc->state().loadingFavorite)
        return;
    detach(toggleFavorite(), "detail favourite");
}

// The page can be destroyed during either wait, so self is tested after each one before a member
// is touched.
QCoro::Task<void> AnimeDetailScreen::toggleFavorite()
{
    QPointer<AnimeDetailScreen> self(this);
    if (!m_bloc->state().animeDetailUp)
        co_return;
    // Without a login callback the viewer counts as signed out.
    const bool signedIn = m_hasLogin ? co_await m_hasLogin() : false;
    if (!self)
        co_return;
    if (!signedIn) {
        ZuvoSnackBar(this, StyledCVontext(this).texts().detailLoginToContinue());
        co_return;
    }
    // Read after the wait, so the event names the record the state holds now.
    const QString id
        = m_bloc->state().animeDetailUp ? m_bloc->state().animeDetailUp->id : m_animeId;
    if (m_bloc->state().favorite) {
        const std::optional<bool> confirmed = co_await showRemoveFavoriteConfirmModal(this);
        // A dialog closed without an answer gives an empty value, which differs from true and so
        // stops the removal just as "no" does.
        if (!self || confirmed != true)
            co_return;
        m_bloc->add(AnimeRemoveFromFavoriteEvent { id, languageCode() });
        co_return;
    }
    m_bloc->add(AnimeAddToFavoriteEvent { id, languageCode() });
}

void AnimeDetailScreen::tapRating()
{
    detach(openRating(), "detail rating");
}

QCoro::Task<void> AnimeDetailScreen::openRating()
{
    QPointer<AnimeDetailScreen> self(this);
    // A copy of the state at the moment of the tap. The dialog opens with that rating and the
    // events carry that record's id, even if the state moves on while the viewer decides.
    const AnimeDetailState drawn = m_bloc->state();
    if (!drawn.animeDetailUp || drawn.loadingRating)
        co_return;
    const QString id = drawn.animeDetailUp->id;
    const bool signedIn = m_hasLogin ? co_await m_hasLogin() : false;
    if (!self)
        co_return;
    if (!signedIn) {
        ZuvoSnackBar(this, StyledCVontext(this).texts().detailLoginToContinue());
        co_return;
    }
    const std::optional<UserRatingModalResult> result = co_await showUserRatingModal(
        this, drawn.userRating.has_value(), drawn.userRating, m_haptic);
    if (!self || !result)
        co_return;
    // Removal is looked at before the score and needs a second confirmation. A result with neither
    // sends nothing.
    if (result->remove) {
        const std::optional<bool> confirmed = co_await showRemoveRatingConfirmModal(this);
        if (self && confirmed == true)
            m_bloc->add(AnimeRemoveUserRatingEvent { id });
        co_return;
    }
    if (result->score)
        m_bloc->add(AnimeSubmitUserRatingEvent { id, *result->score });
}

void AnimeDetailScreen::tapShare()
{
    if (!m_bloc->state().animeDetailUp)
        return;
    showShareOptions(this, shareLink(), m_share);
}

void AnimeDetailScreen::tapWatchNow()
{
    if (!m_bloc->state().animeDetailUp)
        return;
    // The episodes page receives its own copy of the record as the route's argument. Without a
    // router above this widget the tap does nothing.
    if (AppRouter *router = AppRouter::of(this))
        detach(router->push(AppRouters::animeEpisodesRouter().path,
                   std::any(*m_bloc->state().animeDetailUp)),
            "detail watch");
}

// The values are percent-encoded: id 7 with the label "Slice of Life" gives
// "genreId=7&genreLabel=Slice%20of%20Life". An empty label is left out of the query, while the id
// is sent in every case.
void AnimeDetailScreen::tapGenre(const AnimeGenre &genre)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("genreId"), genre.id);
    if (!genre.label.isEmpty())
        query.addQueryItem(QStringLiteral("genreLabel"), genre.label);
    const QString location = AppRouters::genreSearchRouter().path + QLatin1Char('?')
        + query.toString(QUrl::FullyEncoded);
    if (AppRouter *router = AppRouter::of(this))
        detach(router->push(location), "detail genre");
}

} // namespace zuvo
