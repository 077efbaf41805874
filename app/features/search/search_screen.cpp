#include "features/search/search_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/async_primitives.h"
#include "core/utils/detach.h"
#include "core/widgets/anime_grid/anime_grid_animation_tracker.h"
#include "core/widgets/anime_grid/anime_grid_item.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/pagination/zuvo_sliver.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/search/widgets/search_anime_grid_shimmer.h"
#include "features/search/widgets/search_controls.h"
#include "features/search/widgets/search_filters_sheet.h"
#include "features/search/widgets/search_result_widgets.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"
#include "style/app_gradient_colors.h"
#include "style/app_insets.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

namespace {

ZuvoSvgOptions iconOptions(qreal size, std::optional<QColor> color = std::nullopt)
{
    ZuvoSvgOptions options;
    options.size = size;
    options.color = color;
    return options;
}

} // namespace

// Home or results: the slivers of one view at a time inside the one scroll view.
class SearchSwitchSliver : public ZuvoSliver
{
public:
    explicit SearchSwitchSliver(QObject *parent = nullptr)
        : ZuvoSliver(parent)
    { }
    void adopt(ZuvoSliver *sliver)
    {
        sliver->setParent(this);
        connect(sliver, &ZuvoSliver::extentChanged, this, &ZuvoSliver::extentChanged);
    }
    void setActive(QList<ZuvoSliver *> active)
    {
        if (active == m_active)
            return;
        for (ZuvoSliver *sliver : std::as_const(m_active))
            if (!active.contains(sliver))
                sliver->hideAll();
        m_active = std::move(active);
        emit extentChanged();
    }
    const QList<ZuvoSliver *> &active() const { return m_active; }
    qreal extent(qreal width) const override
    {
        qreal sum = 0;
        for (ZuvoSliver *sliver : m_active)
            sum += sliver->extent(width);
        return sum;
    }
    void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) override
    {
        for (ZuvoSliver *sliver : std::as_const(m_active)) {
            sliver->layoutVisible(viewport, top, width, viewportHeight);
            top += sliver->extent(width);
        }
    }
    void hideAll() override
    {
        for (ZuvoSliver *sliver : std::as_const(m_active))
            sliver->hideAll();
    }

private:
    QList<ZuvoSliver *> m_active;
};

// A part of the view as tall as its content; the status area takes the rest of the screen
// when it stands alone.
class SearchSlotSliver : public WidgetSliver
{
public:
    using WidgetSliver::WidgetSliver;
    void setFill(bool fill)
    {
        if (fill == m_fill)
            return;
        m_fill = fill;
        emit extentChanged();
    }
    void contentChanged() { emit extentChanged(); }
    qreal extent(qreal width) const override
    {
        const qreal own = WidgetSliver::extent(width);
        return m_fill ? std::max(own, m_viewportHeight) : own;
    }
    void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) override
    {
        if (viewportHeight != m_viewportHeight) {
            m_viewportHeight = viewportHeight;
            if (m_fill)
                QMetaObject::invokeMethod(
                    this, [this] { emit extentChanged(); }, Qt::QueuedConnection);
        }
        WidgetSliver::layoutVisible(viewport, top, width, viewportHeight);
    }

private:
    bool m_fill = false;
    qreal m_viewportHeight = 0;
};

namespace {

constexpr qreal kSide = 16;

// One replaceable child, as tall as the child wants for the width.
class SlotWidget : public QWidget
{
public:
    explicit SlotWidget(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QWidget *child() const { return m_child; }
    void setChild(QWidget *child)
    {
        if (m_child) {
            // Gone from view at once, even where deferred deletions wait for an outer loop.
            m_child->hide();
            m_child->deleteLater();
        }
        m_child = child;
        if (child)
            layout()->addWidget(child);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (!m_child)
            return 0;
        return m_child->hasHeightForWidth() ? m_child->heightForWidth(width)
                                            : m_child->sizeHint().height();
    }
    QSize sizeHint() const override { return { 100, heightForWidth(std::max(width(), 100)) }; }
    // Told when the child's wanted height may have changed (its fonts settle once shown).
    std::function<void()> onLayoutRequest;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest && onLayoutRequest)
            onLayoutRequest();
        return handled;
    }

private:
    QPointer<QWidget> m_child;
};

// Calls back on a click inside the watched widget.
class TapFilter : public QObject
{
public:
    TapFilter(QWidget *watched, std::function<void()> onTap)
        : QObject(watched)
        , m_onTap(std::move(onTap))
    {
        watched->installEventFilter(this);
        watched->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            auto *widget = static_cast<QWidget *>(watched);
            if (mouse->button() == Qt::LeftButton
                && widget->rect().contains(mouse->position().toPoint()) && m_onTap) {
                m_onTap();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

// The red dot with a close mark on the filter button while a filter is active.
class FilterBadge : public QWidget
{
public:
    FilterBadge(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("searchFilterBadge"));
        setFixedSize(16, 16);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().error());
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// The pinned field: search icon, the text, the clear button while there is text, and the filter
// button with its badge; outlined in the accent red while it has focus.
class SearchFieldBar : public QWidget
{
public:
    struct Actions
    {
        std::function<void(const QString &)> onEdited;
        std::function<void()> onClear;
        std::function<void()> onFilters;
        std::function<void()> onClearFilters;
    };

    SearchFieldBar(Actions actions, QWidget *parent)
        : QWidget(parent)
        , m_actions(std::move(actions))
    {
        setObjectName(QStringLiteral("searchFieldBar"));
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(int(kSide), 24, int(kSide), 24);
        m_frame = new QWidget(this);
        outer->addWidget(m_frame);
        auto *row = new QHBoxLayout(m_frame);
        setStartEndMargins(row, m_frame, 14, 0, 4, 0);
        row->setSpacing(8);
        m_icon = new ZuvoSvg(
            QStringLiteral("assets/icons/search-normal.svg"), iconOptions(20), m_frame);
        row->addWidget(m_icon);
        m_edit = new QLineEdit(m_frame);
        m_edit->setObjectName(QStringLiteral("searchField"));
        m_edit->setFrame(false);
        m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        m_edit->installEventFilter(this);
        connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_actions.onEdited)
                m_actions.onEdited(text);
        });
        row->addWidget(m_edit, 1);
        ZuvoIconButtonConfig clear;
        clear.svgAsset = QStringLiteral("assets/icons/close-circle.svg");
        clear.onTap = [this] {
            if (m_actions.onClear)
                m_actions.onClear();
        };
        m_clear = new ZuvoIconButton(std::move(clear), m_frame);
        m_clear->setObjectName(QStringLiteral("searchClear"));
        m_clear->hide();
        row->addWidget(m_clear);
        m_filterHost = new QWidget(m_frame);
        m_filterHost->setObjectName(QStringLiteral("searchFilterHost"));
        m_filterHost->setFixedSize(48, 48);
        ZuvoIconButtonConfig filter;
        filter.svgAsset = QStringLiteral("assets/icons/filter.svg");
        filter.onTap = [this] {
            if (m_actions.onFilters)
                m_actions.onFilters();
        };
        m_filter = new ZuvoIconButton(std::move(filter), m_filterHost);
        m_filter->setObjectName(QStringLiteral("searchFilterButton"));
        m_filter->setGeometry(0, 0, 48, 48);
        m_badge = new FilterBadge(
            [this] {
                if (m_actions.onClearFilters)
                    m_actions.onClearFilters();
            },
            m_filterHost);
        m_badge->hide();
        row->addWidget(m_filterHost);
        m_frame->setFixedHeight(52);
        m_frame->installEventFilter(this);
        placeBadge();
        alignText();
    }

    QLineEdit *edit() const { return m_edit; }
    QWidget *clearButton() const { return m_clear; }
    QWidget *filterButton() const { return m_filter; }
    QWidget *badge() const { return m_badge; }

    void setTexts(const AppLocalizations &t)
    {
        m_edit->setPlaceholderText(t.searchHint());
        m_clear->setToolTip(t.clearSearch());
        m_filter->setToolTip(t.filters());
        m_badge->setToolTip(t.clearFilters());
    }
    void setClearVisible(bool visible) { m_clear->setVisible(visible); }
    void setBadgeVisible(bool visible)
    {
        m_badge->setVisible(visible);
        m_badge->raise();
    }
    void restyle()
    {
        const StyledCVontext context(this);
        QPalette palette = m_edit->palette();
        palette.setColor(QPalette::Text, context.colors().textPrimary());
        palette.setColor(QPalette::PlaceholderText, context.colors().textSecondary());
        palette.setColor(QPalette::Base, Qt::transparent);
        m_edit->setPalette(palette);
        QFont f = m_edit->font();
        f.setPixelSize(context.textStyle().body().pixelSize);
        m_edit->setFont(f);
        m_icon->setOptions(iconOptions(20, context.colors().textSecondary()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit
            && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            m_frame->update();
        if (watched == m_frame && event->type() == QEvent::Paint) {
            const StyledCVontext context(this);
            QPainter p(m_frame);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(context.colors().surface());
            p.setPen(QPen(
                m_edit->hasFocus() ? context.colors().secondary() : context.colors().border(), 1));
            p.drawRoundedRect(QRectF(m_frame->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
            return true;
        }
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        // Opaque: the list scrolls under the pinned field.
        QPainter p(this);
        p.fillRect(rect(), StyledCVontext(this).colors().background());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeBadge();
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange) {
            placeBadge();
            alignText();
        }
    }

private:
    // A line edit aligns its text and its hint by their own script; both start at the layout's
    // start side instead.
    void alignText()
    {
        m_edit->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
            | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    }
    void placeBadge()
    {
        // The top right corner of the filter button in both directions.
        m_badge->move(48 - m_badge->width() - 2, 2);
    }

    Actions m_actions;
    QWidget *m_frame;
    ZuvoSvg *m_icon;
    QLineEdit *m_edit;
    ZuvoIconButton *m_clear;
    QWidget *m_filterHost;
    ZuvoIconButton *m_filter;
    FilterBadge *m_badge;
};

// ---------------------------------------------------------------------------------------------

SearchScreen::SearchScreen(
    std::shared_ptr<SearchBloc> bloc, std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_clock(std::move(clock))
    , m_tracker(new AnimeGridAnimationTracker(this))
{
    setObjectName(QStringLiteral("searchScreen"));
    QPointer<SearchScreen> self(this);
    m_debounce = m_clock->createTimer(false, [self] {
        if (self)
            self->onDebounced();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SearchFieldBar::Actions actions;
    actions.onEdited = [self](const QString &text) {
        if (self)
            self->onSearchQueryChanged(text);
    };
    actions.onClear = [self] {
        if (self)
            self->clearSearchQuery();
    };
    actions.onFilters = [self] {
        if (self)
            detach(self->openFiltersModal(), "search filters");
    };
    actions.onClearFilters = [self] {
        if (self)
            self->clearFilters();
    };
    m_fieldBar = new SearchFieldBar(std::move(actions), this);

    m_body = new SearchSwitchSliver;
    m_trendingSliver = new SearchSlotSliver(new SlotWidget);
    m_genresSliver = new SearchSlotSliver(new SlotWidget);
    m_statusSliver = new SearchSlotSliver(new SlotWidget);
    m_grid = new AnimeGridSliver(AnimeGridMetrics {}, [self](const AnimeModel &anime, int index) {
        return self ? self->makeCell(anime, index) : new QWidget;
    });
    for (SearchSlotSliver *sliver : { m_trendingSliver, m_genresSliver, m_statusSliver }) {
        m_body->adopt(sliver);
        QPointer<SearchSlotSliver> guarded(sliver);
        static_cast<SlotWidget *>(sliver->widget())->onLayoutRequest = [guarded] {
            if (guarded)
                guarded->contentChanged();
        };
    }
    m_body->adopt(m_grid);
    PaginationWidget::Config config;
    config.slivers << m_body;
    config.loadingMoreView = [] { return new SearchShimmerRows(1); };
    m_list = new PaginationWidget(std::move(config), this);
    m_list->setObjectName(QStringLiteral("searchList"));

    rebuildTexts();
    column->addWidget(m_fieldBar);
    column->addWidget(m_list, 1);
    m_trackedState = SearchState {};
    render(true);
    connect(m_bloc.get(), &BlocBase::changed, this, [this] { onStateChanged(); });
}

SearchScreen::~SearchScreen()
{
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

QWidget *SearchScreen::statusView() const
{
    return static_cast<SlotWidget *>(m_statusSliver->widget())->child();
}

bool SearchScreen::showsPlaceholderGrid() const
{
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
    const AppLocalizations &t = StyledCVontext(this).texts();
    return text().isEmpty() ? t.filters() : t.resultsFor(text());
}

void SearchScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { onDependenciesChanged(); });
    onDependenciesChanged();
}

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
    render(true);
}

void SearchScreen::rebuildTexts()
{
    const StyledCVontext context(this);
    const AppLocalizations &t = context.texts();
    ZuvoAppBarConfig bar;
    bar.title = t.searchTitle();
    bar.subtitle = t.searchSubtitle();
    bar.titleGradient = AppGradientColors::blue();
    auto *appBar = new ZuvoAppBar(std::move(bar), this);
    appBar->setFixedHeight(dynamic_cast<const LargeInsets *>(&context.insets()) ? 64 : 56);
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (m_appBar) {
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
    const AnimeGridMetrics metrics = SearchAnimeGridShimmer::gridDelegate(this, columns());
    if (m_grid->setMetrics(metrics))
        render(true);
}

// ---- input ----

void SearchScreen::onSearchQueryChanged(const QString &text)
{
    m_queryPresent = !text.isEmpty();
    m_pendingText = text;
    m_debounce->stop();
    m_debounce->start(debounce);
    render(false);
}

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
    render(false);
}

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
    render(false);
}

QCoro::Task<void> SearchScreen::openFiltersModal()
{
    QPointer<SearchScreen> self(this);
    const SearchState &state = m_bloc->state();
    QCoro::Task<std::optional<SearchFilters>> sheet
        = showSearchFiltersModal(this, state.genres, state.filters);
    const std::optional<SearchFilters> chosen = co_await std::move(sheet);
    if (!self || !chosen)
        co_return;
    self->onFiltersChosen(*chosen);
}

void SearchScreen::onFiltersChosen(const SearchFilters &filters)
{
    resetAnimations();
    if (filters.hasActiveFilters() || !text().isEmpty())
        beginFilterSearch();
    else
        setPendingResults(false);
    m_bloc->add(SearchFiltersAppliedEvent { filters, text(), languageCode() });
    render(false);
}

void SearchScreen::clearFilters()
{
    m_debounce->stop();
    resetAnimations();
    if (text().isEmpty())
        setPendingResults(false);
    m_bloc->add(SearchFiltersAppliedEvent { SearchFilters::empty(), text(), languageCode() });
    render(false);
}

void SearchScreen::onGenreSelected(const GenreModel &genre)
{
    const SearchFilters &current = m_bloc->state().filters;
    SearchFilters::Changes changes;
    changes.genreIds = current.genreIds().with(genre.id);
    const SearchFilters next = current.copyWith(changes);
    resetAnimations();
    beginFilterSearch();
    m_bloc->add(SearchFiltersAppliedEvent { next, text(), languageCode() });
    render(false);
}

void SearchScreen::onTrendingSelected(const AnimeModel &anime)
{
    m_debounce->stop();
    m_fieldBar->edit()->setText(anime.title);
    m_pendingText = anime.title;
    m_queryPresent = true;
    requestSearch(anime.title);
    render(false);
}

void SearchScreen::onRetry()
{
    const SearchState &state = m_bloc->state();
    const bool nextPage = !state.anime.isEmpty() && state.error.has_value();
    if (!nextPage)
        resetAnimations();
    m_bloc->add(SearchRetryEvent { text(), languageCode(), nextPage });
}

void SearchScreen::beginFilterSearch()
{
    if (text().isEmpty())
        setPendingResults(true);
}

void SearchScreen::setPendingResults(bool pending)
{
    m_pendingResults = pending;
}

void SearchScreen::requestSearch(const QString &typed)
{
    m_bloc->add(SearchRequestEvent { typed, languageCode(), m_bloc->state().filters });
}

void SearchScreen::resetAnimations()
{
    m_tracker->reset();
}

QCoro::Task<void> SearchScreen::refresh()
{
    if (!m_resultsShown)
        co_return;
    co_await refreshSearch(m_bloc, SearchRefreshEvent { text(), languageCode() });
}

// ---- state ----

bool SearchScreen::showSearchResults() const
{
    return m_pendingResults || m_queryPresent || m_bloc->state().filters.hasActiveFilters();
}

bool SearchScreen::isAwaitingResults() const
{
    const SearchState &s = m_bloc->state();
    if (s.loading)
        return true;
    if (m_pendingResults && s.anime.isEmpty() && !s.error)
        return true;
    if ((!text().isEmpty() || s.filters.hasActiveFilters()) && !s.error)
        return s.query.value_or(QString()) != text();
    return false;
}

void SearchScreen::onStateChanged()
{
    const SearchState &next = m_bloc->state();
    const SearchState &previous = m_trackedState;
    const bool followed = next.loading != previous.loading
        || next.loadingMore != previous.loadingMore || next.error != previous.error
        || next.anime != previous.anime || !(next.filters == previous.filters);
    if (followed) {
        if (m_pendingResults && !next.loading)
            m_pendingResults = false;
        syncAnimationTracker(next);
    }
    m_trackedState = next;
    render(false);
}

void SearchScreen::syncAnimationTracker(const SearchState &next)
{
    const SearchState &previous = m_trackedState;
    auto ids = [](const QList<AnimeModel> &anime) {
        QStringList out;
        for (const AnimeModel &a : anime)
            out << a.id;
        return out;
    };
    if (next.loadingMore && !previous.loadingMore)
        m_appendStart = int(previous.anime.size());
    if (!next.loading && previous.loading && !next.anime.isEmpty()) {
        if (previous.anime.isEmpty())
            m_tracker->onInitialResults(ids(next.anime), columns());
        else
            m_tracker->onReplacedResults(ids(next.anime));
        return;
    }
    if (!next.loadingMore && previous.loadingMore && next.anime.size() > m_appendStart)
        m_tracker->onAppendedResults(ids(next.anime), m_appendStart, columns());
}

// ---- drawing ----

void SearchScreen::render(bool force)
{
    const SearchState &s = m_bloc->state();
    const bool results = showSearchResults();
    const bool awaiting = isAwaitingResults();
    const bool viewChanged = !m_drawnResults || *m_drawnResults != results;
    const std::optional<SearchState> drawn = m_drawn;
    auto changed = [&](auto field) { return force || !drawn || !(s.*field == (*drawn).*field); };

    if (force || !drawn || !(s.filters == drawn->filters)
        || m_fieldBar->clearButton()->isVisible() != m_queryPresent)
        renderField();
    if (changed(&SearchState::popular) || changed(&SearchState::loadingPopular))
        renderTrending();
    if (changed(&SearchState::genres) || changed(&SearchState::loadingGenres))
        renderGenres();
    const bool textChanged = m_drawnText != text() || m_drawnAwaiting != awaiting;
    if (viewChanged || textChanged || changed(&SearchState::anime) || changed(&SearchState::loading)
        || changed(&SearchState::refreshing) || changed(&SearchState::error)
        || changed(&SearchState::query))
        renderStatus();
    if (viewChanged || textChanged || changed(&SearchState::anime) || changed(&SearchState::loading)
        || changed(&SearchState::loadingMore) || changed(&SearchState::error)
        || changed(&SearchState::query))
        renderGrid();
    m_resultsShown = results;
    if (viewChanged)
        m_list->scrollView()->setScrollOffset(0);
    if (results)
        m_body->setActive({ m_statusSliver, showsGridFor(awaiting) });
    else
        m_body->setActive({ m_trendingSliver, m_genresSliver });
    renderList();
    m_drawn = s;
    m_drawnResults = results;
    m_drawnText = text();
    m_drawnAwaiting = awaiting;
}

ZuvoSliver *SearchScreen::showsGridFor(bool awaiting)
{
    const SearchState &s = m_bloc->state();
    if (awaiting && s.anime.isEmpty()) {
        const int cols = SearchAnimeGridShimmer::defaultCrossAxisCount(this);
        if (!m_placeholder || m_placeholder->metrics().columns != cols) {
            if (m_placeholder)
                m_placeholder->deleteLater();
            m_placeholder = new SearchAnimeGridShimmerSliver(3 * cols, cols, this);
            m_body->adopt(m_placeholder);
        }
        return m_placeholder;
    }
    return m_grid;
}

void SearchScreen::renderField()
{
    ++m_builds[int(Part::field)];
    m_fieldBar->setClearVisible(m_queryPresent);
    m_fieldBar->setBadgeVisible(m_bloc->state().filters.hasActiveFilters());
}

void SearchScreen::renderTrending()
{
    ++m_builds[int(Part::trending)];
    const SearchState &s = m_bloc->state();
    auto *slot = static_cast<SlotWidget *>(m_trendingSliver->widget());
    if (s.popular.isEmpty() && !s.loadingPopular) {
        slot->setChild(nullptr);
        m_trending = nullptr;
        emitExtent(m_trendingSliver);
        return;
    }
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("searchTrending"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(int(kSide), 8, int(kSide), 0);
    column->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/trend-up.svg"),
        iconOptions(20, StyledCVontext(this).colors().secondary())));
    auto *title = new ZuvoText(
        StyledCVontext(this).texts().trendingSearches(),
        [](const StyledCVontext &c) { return c.textStyle().title(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); });
    title->setObjectName(QStringLiteral("searchTrendingTitle"));
    // Tall enough for the token's font before the label has restyled itself.
    title->setMinimumHeight(
        QFontMetrics(StyledCVontext(this).textStyle().title().font(font())).height() + 2);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    column->addSpacing(4);
    if (s.popular.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            column->addWidget(new ZuvoShimmerBox(std::nullopt, 48, 16));
    } else {
        QPointer<SearchScreen> self(this);
        for (const AnimeModel &anime : s.popular) {
            auto *row = new ItemTrending(anime.title);
            new TapFilter(row, [self, anime] {
                if (self)
                    self->onTrendingSelected(anime);
            });
            column->addWidget(row);
        }
    }
    slot->setChild(section);
    m_trending = section;
    emitExtent(m_trendingSliver);
}

void SearchScreen::renderGenres()
{
    ++m_builds[int(Part::genres)];
    const SearchState &s = m_bloc->state();
    QPointer<SearchScreen> self(this);
    auto *section = new SearchGenresSection(s.genres, s.loadingGenres, [self](const GenreModel &g) {
        if (self)
            self->onGenreSelected(g);
    });
    static_cast<SlotWidget *>(m_genresSliver->widget())->setChild(section);
    m_genres = section;
    emitExtent(m_genresSliver);
}

void SearchScreen::renderStatus()
{
    ++m_builds[int(Part::status)];
    const SearchState &s = m_bloc->state();
    auto *slot = static_cast<SlotWidget *>(m_statusSliver->widget());
    const bool awaiting = isAwaitingResults();
    QWidget *view = nullptr;
    bool fill = false;
    if (awaiting && s.anime.isEmpty()) {
        view = nullptr;
    } else if (s.error && s.anime.isEmpty()) {
        ZuvoErrorStateConfig config;
        const ZuvoException error = *s.error;
        config.error
            = [error](const QString &language) { return error.getLocalizations(language); };
        QPointer<SearchScreen> self(this);
        config.onRetry = [self] {
            if (self)
                self->onRetry();
        };
        view = new ZuvoErrorState(std::move(config));
        view->setMinimumHeight(360);
        fill = true;
    } else {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(int(kSide), 16, int(kSide), 0);
        column->setSpacing(6);
        auto *header = new ZuvoText(
            resultsHeader(), [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); });
        header->setObjectName(QStringLiteral("searchResultsHeader"));
        if (s.anime.isEmpty()) {
            header->setAlignment(Qt::AlignCenter);
            column->addStretch();
            column->addWidget(header);
            column->addStretch();
            fill = true;
        } else {
            column->addWidget(header);
            if (s.loading)
                column->addWidget(new SearchProgressBar);
        }
        view = box;
    }
    slot->setChild(view);
    m_statusSliver->setFill(fill);
    m_statusSliver->contentChanged();
}

void SearchScreen::renderGrid()
{
    ++m_builds[int(Part::grid)];
    const SearchState &s = m_bloc->state();
    if (m_grid->items() != s.anime)
        m_grid->setItems(s.anime);
}

void SearchScreen::renderList()
{
    const SearchState &s = m_bloc->state();
    PaginationViewInput input;
    // The body sliver always counts as content: the list's own empty and error views never show.
    input.itemCount = 1;
    QPointer<SearchScreen> self(this);
    if (m_resultsShown) {
        input.itemCount = s.anime.size() + 1;
        input.loading = s.loading;
        input.loadingMore = s.loadingMore;
        input.refreshing = s.refreshing;
        input.hasNextPage = s.hasNextPage;
        input.hasError = s.error.has_value() && !s.anime.isEmpty();
        input.error = s.error;
        const std::shared_ptr<SearchBloc> bloc = m_bloc;
        input.onLoadMore = [bloc] { bloc->add(SearchNextPageEvent {}); };
        input.onRetry = [self] {
            if (self)
                self->onRetry();
        };
    }
    input.onRefresh = [self]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->refresh();
    };
    m_list->setInput(std::move(input));
}

void SearchScreen::emitExtent(SearchSlotSliver *sliver)
{
    // The slot's height follows its new child.
    sliver->contentChanged();
}

} // namespace zuvo
