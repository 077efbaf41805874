/*
 * Shows a title's episodes as a scrolling list with a season picker, an episode count and a button
 * that jumps to the end. The first show, a picked season, a retry and the return from a page above
 * each send a request to the bloc, whose state then selects one of three stacked pages: shimmer,
 * error or list. Scrolling goes through a decision function that touches no member, and onScroll
 * applies its result. While it lives, the screen also takes part in a count on its window, which
 * governs the spare playback engine's release.
 */
#include "features/episodes/episodes_screen.h"

#include "core/extension/extensions.h"
#include "core/playback/playback_engine.h"
#include "core/utils/detach.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_text.h"
#include "features/episodes/widgets/episodes_item.h"
#include "features/episodes/widgets/episodes_loading_shimmer.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/playback/spare_playback_engine.h"
#include "style/app_colors.h"
#include "style/app_text_style.h"
#include "style/control_styles.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

namespace {

const QColor episodesBrand = QColor::fromRgba(0xFFFF6B6B);
// After the list's first frames: starting libmpv takes the UI thread a few milliseconds.
constexpr int kSpareEngineDelay = 250;

QString seasonText(bool persian, qint64 number)
{
    return AppLocalizations::forPersian(persian).episodesSeasonNumber().arg(number);
}

// One line of the picker: the selected season is semi-bold with a check mark.
class SeasonLine : public QWidget
{
public:
    SeasonLine(QString text, bool selected, std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setFixedHeight(48);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext context(this);
        QFont font = p.font();
        font.setPixelSize(15);
        font.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
        p.setFont(font);
        p.setPen(context.colors().textPrimary());
        // The side is chosen here; absolute, so no painter direction turns it around.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.drawText(rect().adjusted(8, 0, -8, 0),
            Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_text);
        if (m_selected) {
            const QRectF mark = mirrored(this, QRectF(width() - 30, (height() - 22) / 2.0, 22, 22));
            QPen pen(context.colors().primary(), 2.2);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // The points are offsets within the box, so only the box changes sides and the tick
            // itself is never reversed.
            p.drawPolyline(QPolygonF { mark.topLeft() + QPointF(4, 11),
                mark.topLeft() + QPointF(9, 16), mark.topLeft() + QPointF(18, 6) });
        }
    }
    // The callback may close the sheet this line lives in, so nothing of the line is used after
    // it.
    void mouseReleaseEvent(QMouseEvent *) override { m_onTap(); }

private:
    QString m_text;
    bool m_selected;
    std::function<void()> m_onTap;
};

// The picker's background: a fill with round upper corners and the sheet's handle.
class PickerPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext context(this);
        const QColor fill = context.isDarkMode() ? QColor(0x0A, 0x0A, 0x0F) : QColor(Qt::white);
        QPainterPath path;
        // The shape is 20 pixels taller than the widget, so its lower round corners fall outside
        // and are clipped away.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
        p.fillPath(path, fill);
        const ZuvoBottomSheetStyle &sheet = ZuvoBottomSheetStyle::standard();
        const QSizeF handle = sheet.handleSize;
        p.setBrush(QColor(Qt::gray));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(QPointF((width() - handle.width()) / 2.0, 16), handle),
            sheet.handleRadius, sheet.handleRadius);
    }
};

} // namespace

// An empty list is answered here, so resolveDefault always has a season to choose from.
std::optional<AnimeSeasonModel> EpisodesScreen::defaultSeason(const AnimeDetailModel &anime)
{
    if (anime.seasons.isEmpty())
        return std::nullopt;
    return AnimeSeasonModel::resolveDefault(anime.seasons);
}

// Counts episode numbers and not rows: an entry for 3 to 4 adds 4 - 3 + 1 = 2, one without an end
// number adds 1. The total can therefore exceed the number of rows.
qint64 EpisodesScreen::episodesSize(const QList<AnimeEpisodeModel> &episodes)
{
    qint64 total = 0;
    for (const AnimeEpisodeModel &episode : episodes)
        total
            += episode.episodeNumberEnd.value_or(episode.episodeNumber) - episode.episodeNumber + 1;
    return total;
}

// Tries its rules in order. The button first shows once as a hint, as soon as there is anything to
// scroll. Near the end it hides. Elsewhere it follows the direction, shown on the way down and
// hidden on the way up.
EpisodesScreen::ScrollDecision EpisodesScreen::decideScroll(
    qreal offset, qreal maxExtent, qreal lastOffset, bool hintShown)
{
    if (!hintShown && maxExtent > 0)
        return { true, true, true };
    // With a maximum of 1000 this starts at 900. A list that fits whole has a maximum of 0, so it
    // always ends up here and the button stays hidden.
    if (offset >= maxExtent - 100)
        return { false, true, false };
    // From a remembered 200, an offset of 220 decides nothing and 200 stays the base; 235 is then
    // a move of 35 and shows the button.
    const qreal move = offset - lastOffset;
    // Small moves add up: the offset is not remembered.
    if (qAbs(move) < 30)
        return {};
    return { move > 0, true, false };
}

// The default season is taken from the member m_anime, as the parameter has been moved from;
// m_anime must therefore be declared before m_selectedSeason.
EpisodesScreen::EpisodesScreen(
    AnimeDetailModel anime, std::shared_ptr<EpisodeBloc> bloc, QWidget *parent)
    : QWidget(parent)
    , m_anime(std::move(anime))
    , m_bloc(std::move(bloc))
    , m_selectedSeason(defaultSeason(m_anime))
{
    setObjectName(QStringLiteral("episodesScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool persian = isPersian();
    // Holds the place in the layout until applyTexts puts in a bar with the title and the back
    // button.
    m_appBar = new ZuvoAppBar(ZuvoAppBarConfig {}, this);
    column->addWidget(m_appBar);

    auto *stackHolder = new QWidget(this);
    m_stack = new QStackedLayout(stackHolder);
    column->addWidget(stackHolder, 1);

    m_loading = new EpisodesLoadingShimmer(8, !m_anime.isCinemaMedia(), stackHolder);
    m_stack->addWidget(m_loading);
    m_errorHolder = new QWidget(stackHolder);
    auto *errorLayout = new QVBoxLayout(m_errorHolder);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_errorHolder);

    m_scroll = new QScrollArea(stackHolder);
    m_scroll->setObjectName(QStringLiteral("episodesList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 16, 0, 16);
    contentLayout->setSpacing(0);

    m_header = new QWidget(m_content);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(12);
    auto *kind = m_kind = new ZuvoText(
        kindLabel(),
        [](const StyledCVontext &c) {
            ZuvoTextStyle style = c.textStyle().label();
            style.pixelSize = c.isDesktop() ? 16 : 12;
            style.weight = 700;
            return style;
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, m_header);
    kind->setObjectName(QStringLiteral("episodesKind"));
    header->addWidget(kind);
    header->addStretch();
    // A cinema title gets neither the count nor the season button, and without a season the latter
    // is left out too. Later code tests both pointers before using them.
    if (!m_anime.isCinemaMedia()) {
        ZuvoContainedButtonConfig count;
        count.text = AppLocalizations::forPersian(persian).episodesEpisodeCount().arg(0);
        count.type = ZuvoContainedType::secondary;
        count.size = ZuvoContainedSize::small;
        count.isGlass = true;
        count.fitContent = true;
        m_countChip = new ZuvoContainedButton(std::move(count), m_header);
        m_countChip->setObjectName(QStringLiteral("episodesCount"));
        header->addWidget(m_countChip);
        if (m_selectedSeason) {
            ZuvoContainedButtonConfig season;
            // The arrow's slot depends on the language: the end icon in Persian, the start icon
            // otherwise.
            season.text = seasonText(persian, m_selectedSeason->seasonNumber);
            (persian ? season.endIcon : season.startIcon)
                = QStringLiteral("assets/icons/arrow_down.svg");
            season.type = ZuvoContainedType::secondary;
            season.size = ZuvoContainedSize::small;
            season.isGlass = true;
            season.fitContent = true;
            // The buttons' callbacks live in the screen's own children and die with it.
            season.onPressed = [this] { detach(changeSeason(), "season change"); };
            m_seasonButton = new ZuvoContainedButton(std::move(season), m_header);
            m_seasonButton->setObjectName(QStringLiteral("episodesSeason"));
            header->addWidget(m_seasonButton);
        }
    }
    contentLayout->addWidget(m_header);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(16, 0, 16, 0);
    m_rowsLayout->setSpacing(16);
    contentLayout->addLayout(m_rowsLayout);
    contentLayout->addStretch();
    m_scroll->setWidget(m_content);
    m_stack->addWidget(m_scroll);

    ZuvoContainedButtonConfig toEnd;
    toEnd.startIcon = QStringLiteral("assets/icons/arrow_down.svg");
    toEnd.size = ZuvoContainedSize::medium;
    toEnd.borderRadius = 100;
    toEnd.onPressed = [this] { scrollToEnd(); };
    // A child of the screen and in no layout, so that it floats over the list; placeScrollButton
    // gives it its size and position.
    m_scrollToEnd = new ZuvoContainedButton(std::move(toEnd), this);
    m_scrollToEnd->setObjectName(QStringLiteral("episodesScrollToEnd"));
    m_scrollToEnd->hide();

    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    // A list that comes to fit whole (a taller window, rows laid out) has no end to go to.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { onScroll(); });
    // Without a season nothing is asked for: the header with a count of 0 and no rows.
    m_bloc->selectWith(
        [](const EpisodeState &state) {
            return std::tuple(state.loading, state.episodesUp, state.errorUp);
        },
        this, [this](const auto &) { onState(); });
}

// Takes back what showEvent set up: the route subscription and this list's share in the window's
// count.
EpisodesScreen::~EpisodesScreen()
{
    if (m_subscribed)
        AppRouters::routeObserver().unsubscribe(this);
    // A count: another list may still be in the window.
    if (m_videoWindow) {
        // With two lists in the window the count falls from 2 to 1 and the spare engine stays. The
        // last list brings it to 0 and releases the engine. The stored count never goes below 0.
        const int lists = m_videoWindow->property(kKeepVideoDrawingProperty).toInt() - 1;
        m_videoWindow->setProperty(kKeepVideoDrawingProperty, std::max(0, lists));
        if (lists <= 0)
            SparePlaybackEngine::instance().release();
    }
}

QWidget *EpisodesScreen::body() const
{
    return m_stack->currentWidget();
}

bool EpisodesScreen::isPersian() const
{
    return zuvo::isPersian(this);
}

QString EpisodesScreen::kindLabel() const
{
    return m_anime.isCinemaMedia() ? StyledCVontext(this).texts().animeTypeMovie()
                                   : StyledCVontext(this).texts().infoCardEpisode();
}

// Writes the language-dependent texts anew and records the language they are in, which showEvent
// and the theme callback compare against. The bar is replaced whole; the label and the buttons are
// changed in place.
void EpisodesScreen::applyTexts()
{
    m_textsLanguage = StyledCVontext(this).languageCode();
    const bool persian = isPersian();
    ZuvoAppBarConfig bar;
    bar.title = m_anime.title;
    bar.subtitle = kindLabel();
    bar.showBack = true;
    bar.isGlass = true;
    auto *fresh = new ZuvoAppBar(std::move(bar), this);
    // replaceWidget hands the old bar's layout item to the caller and leaves the widget alone,
    // hence the two deletes. The old bar must still exist and be in the layout at this point.
    delete layout()->replaceWidget(m_appBar, fresh);
    delete m_appBar;
    m_appBar = fresh;
    m_kind->setText(kindLabel());
    if (m_seasonButton && m_selectedSeason) {
        ZuvoContainedButtonConfig config = m_seasonButton->config();
        config.text = seasonText(persian, m_selectedSeason->seasonNumber);
        // Both slots are emptied first, since a language switch moves the arrow to the other side
        // and would otherwise leave one on each.
        config.startIcon.clear();
        config.endIcon.clear();
        (persian ? config.endIcon : config.startIcon)
            = QStringLiteral("assets/icons/arrow_down.svg");
        m_seasonButton->setConfig(std::move(config));
    }
    if (m_countChip) {
        ZuvoContainedButtonConfig config = m_countChip->config();
        // Before a list has arrived the count is 0.
        config.text = AppLocalizations::forPersian(persian).episodesEpisodeCount().arg(
            episodesSize(m_bloc->state().episodesUp.value_or(QList<AnimeEpisodeModel> {})));
        m_countChip->setConfig(std::move(config));
    }
}

// A page can be shown many times. The window's count, the route subscription and the first load
// each have a guard that lets them happen once.
void EpisodesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Episodes start playing from here, and come back here: while the list is in the window,
    // the window keeps the drawing a video needs once it has had one.
    if (!m_videoWindow) {
        // Remembered because the destructor has to lower the count on the same window that was
        // raised here.
        m_videoWindow = window();
        m_videoWindow->setProperty(kKeepVideoDrawingProperty,
            m_videoWindow->property(kKeepVideoDrawingProperty).toInt() + 1);
    }
    // Once the list is drawn, an engine is made ahead for the episode about to be played.
    QTimer::singleShot(kSpareEngineDelay, this, [this] {
        // The screen may have been hidden during the delay, and then no engine is made ahead.
        if (isVisible())
            SparePlaybackEngine::instance().prepare();
    });
    // The page stays in the stack while the settings above it switch the language.
    followTheme(this, [this] {
        if (StyledCVontext(this).languageCode() != m_textsLanguage)
            applyTexts();
    });
    if (StyledCVontext(this).languageCode() != m_textsLanguage)
        applyTexts();
    // When no route page is found the flag stays false, and the next show tries again.
    if (!m_subscribed) {
        if (RoutePage *page = RoutePage::of(this)) {
            AppRouters::routeObserver().subscribe(page, this);
            m_subscribed = true;
        }
    }
    // Later shows do not load again; coming back from another page reloads through didPopNext.
    if (!m_didRequestFirstLoad && m_selectedSeason) {
        m_didRequestFirstLoad = true;
        request(false);
    }
}

// The season and the language are read at the moment of asking, so a retry after a language switch
// asks in the new language. Without a season nothing is sent.
void EpisodesScreen::request(bool silent)
{
    if (!m_selectedSeason)
        return;
    m_bloc->add(
        EpisodeRequestEvent { m_selectedSeason->id, StyledCVontext(this).languageCode(), silent });
}

void EpisodesScreen::didPopNext()
{
    // Closing the picker is a pop too; its choice sends its own request.
    if (m_isSeasonPickerOpen)
        return;
    // Silent, so the list stays on screen until the answer is there.
    request(true);
}

// The flag goes up before the sheet opens, so that didPopNext can tell this pop from a real
// return. The screen may be destroyed while the sheet is awaited, so members are touched again
// only after `self` has been tested.
QCoro::Task<void> EpisodesScreen::changeSeason()
{
    QPointer<EpisodesScreen> self(this);
    m_isSeasonPickerOpen = true;
    std::optional<AnimeSeasonModel> chosen;
    // An exception counts as closing the sheet without a choice. Execution goes on to lower the
    // flag, without which later returns would no longer reload.
    try {
        chosen = co_await showSeasonPicker(this, m_anime.seasons, m_selectedSeason);
    } catch (...) { }
    if (!self)
        co_return;
    m_isSeasonPickerOpen = false;
    if (!chosen)
        co_return;
    // Choosing the season already selected passes too and loads it afresh.
    m_selectedSeason = chosen;
    if (m_seasonButton) {
        // Only the text changes here; the arrow's side follows the language and is applyTexts'
        // concern.
        ZuvoContainedButtonConfig config = m_seasonButton->config();
        config.text = seasonText(isPersian(), chosen->seasonNumber);
        m_seasonButton->setConfig(std::move(config));
    }
    request(false);
}

// The sheet returns the position of the tapped line, which is then looked up in this coroutine's
// own copy of the seasons. Closing without a choice gives no season.
QCoro::Task<std::optional<AnimeSeasonModel>> EpisodesScreen::showSeasonPicker(
    QWidget *context, QList<AnimeSeasonModel> seasons, std::optional<AnimeSeasonModel> selected)
{
    // The builder captures copies of the language, the seasons and the selection, so it refers to
    // nothing in this coroutine.
    const bool persian = zuvo::isPersian(context);
    ZuvoSheetBuilder builder
        = [seasons, selected, persian](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        auto *panel = new PickerPanel;
        panel->setObjectName(QStringLiteral("seasonPicker"));
        auto *column = new QVBoxLayout(panel);
        // The handle is painted from 16 pixels down, so the first line starts at 36 to leave it
        // room.
        column->setContentsMargins(16, 16 + 4 + 16, 16, 16);
        column->setSpacing(0);
        for (qsizetype i = 0; i < seasons.size(); ++i) {
            const AnimeSeasonModel season = seasons.at(i);
            // The line lives inside the sheet it closes.
            auto *line = new SeasonLine(seasonText(persian, season.seasonNumber),
                selected && selected->id == season.id,
                [sheet, i] { sheet->close(QVariant::fromValue(int(i))); });
            line->setObjectName(QStringLiteral("seasonLine%1").arg(i));
            column->addWidget(line);
        }
        column->addStretch();
        return panel;
    };
    const std::optional<QVariant> index
        = co_await showZuvoModalBottomSheetValue(context, std::move(builder), 0.4, 0.8, 0.2);
    if (!index)
        co_return std::nullopt;
    const int at = index->toInt();
    // The value arrives as a loose QVariant, so its range is checked before it is used as an
    // index.
    if (at < 0 || at >= seasons.size())
        co_return std::nullopt;
    co_return seasons.at(at);
}

// The order of the tests matters: loading comes first, then an error without a list, and
// everything else shows the list, including a state with neither list nor error.
void EpisodesScreen::onState()
{
    const EpisodeState &state = m_bloc->state();
    if (state.loading) {
        // Lets the hint show once more for the list about to arrive.
        m_scrollHintShown = false;
        m_showScrollToEndFlag = false;
        m_scrollToEnd->hide();
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (!state.episodesUp && state.errorUp) {
        m_scrollToEnd->hide();
        // takeAt only detaches the item. The item and its widget are deleted separately, or the
        // previous error view would remain beside the new one.
        while (QLayoutItem *item = m_errorHolder->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        ZuvoErrorStateConfig error;
        // Copied, because the view can ask for the text in a language later, when the bloc may
        // hold another state.
        const std::optional<ZuvoException> shown = state.errorUp;
        error.error = [shown](const QString &language) {
            return shown ? shown->getLocalizations(language) : QString();
        };
        error.onRetry = [this] { request(false); };
        error.showBack = true;
        auto *view = new ZuvoErrorState(std::move(error), m_errorHolder);
        view->setObjectName(QStringLiteral("episodesError"));
        m_errorHolder->layout()->addWidget(view);
        m_stack->setCurrentWidget(m_errorHolder);
        return;
    }
    // The rows are updated before the page is switched, so the list appears with its new content.
    rebuildList();
    m_stack->setCurrentWidget(m_scroll);
    // The scroll range is settled only after the rows are laid out, so the button is decided a
    // moment later. By then another page may be showing, which onScroll checks.
    if (state.episodesUp && !state.episodesUp->isEmpty())
        QTimer::singleShot(80, this, [this] { onScroll(); });
}

// Matches rows to episodes by position. Going from 5 rows to 3 episodes deletes the last two and
// refills three; from 3 to 5 refills three and creates two.
void EpisodesScreen::rebuildList()
{
    const QList<AnimeEpisodeModel> episodes
        = m_bloc->state().episodesUp.value_or(QList<AnimeEpisodeModel> {});
    // Rows are reused by position so that a silent reload keeps the scroll position.
    while (m_rows.size() > episodes.size()) {
        EpisodesItem *row = m_rows.takeLast();
        m_rowsLayout->removeWidget(row);
        delete row;
    }
    for (qsizetype i = 0; i < episodes.size(); ++i) {
        if (i < m_rows.size()) {
            // A row also holds the whole list, so a reused row needs the new list even if its own
            // episode is the same.
            m_rows[i]->setEpisode(episodes.at(i), episodes);
            continue;
        }
        auto *row = new EpisodesItem(
            episodes.at(i), m_anime, episodes, m_bloc->playbackAccess(), m_content);
        row->setObjectName(QStringLiteral("episodeRow"));
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    if (m_countChip) {
        ZuvoContainedButtonConfig config = m_countChip->config();
        config.text
            = StyledCVontext(this).texts().episodesEpisodeCount().arg(episodesSize(episodes));
        m_countChip->setConfig(std::move(config));
    }
}

// Runs when the bar moves, when its range changes and shortly after a list arrives. On the other
// pages it returns at once, so the button stays hidden and the hint is not used up.
void EpisodesScreen::onScroll()
{
    if (m_stack->currentWidget() != m_scroll)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const ScrollDecision decision
        = decideScroll(bar->value(), bar->maximum(), m_lastScrollOffset, m_scrollHintShown);
    // Only raised here; onState lowers it when a load shows the shimmer.
    if (decision.hintShown)
        m_scrollHintShown = true;
    if (decision.remember)
        m_lastScrollOffset = bar->value();
    // An empty value means no decision and leaves the button as it is, whereas false hides it.
    if (decision.show) {
        m_showScrollToEndFlag = *decision.show;
        m_scrollToEnd->setVisible(m_showScrollToEndFlag);
        placeScrollButton();
    }
}

// Runs to the maximum known at the start. If that was 2000 and has become 2600 on arrival, a
// second, shorter run covers the other 600.
void EpisodesScreen::scrollToEnd(bool tryAgain)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(tryAgain ? 300 : 600);
    animation->setEasingCurve(tryAgain ? QEasingCurve::InCubic : QEasingCurve::OutCubic);
    animation->setEndValue(bar->maximum());
    connect(animation, &QPropertyAnimation::finished, this, [this, bar] {
        // The extent grows while rows are laid out: go on until the end is reached.
        if (bar->value() < bar->maximum())
            scrollToEnd(true);
    });
    // Each animation deletes itself when it stops, so every run creates its own.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Keeps the button 8 pixels from the left edge in either language. In a screen 800 high, a button
// of 64 gets its top at 800 - 16 - 64 = 720. Raising it keeps sibling widgets, such as a newly
// made app bar, from covering it.
void EpisodesScreen::placeScrollButton()
{
    const int size = StyledCVontext(this).isMobile() ? 50 : 64;
    m_scrollToEnd->setFixedSize(size, size);
    m_scrollToEnd->move(8, height() - 16 - size);
    m_scrollToEnd->raise();
}

void EpisodesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button hangs from the bottom edge, so a new height moves it.
    placeScrollButton();
}

} // namespace zuvo
