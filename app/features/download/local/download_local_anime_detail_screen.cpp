/*
 * Shows one offline anime as episode rows under season headings and keeps them in step with the
 * task store. follow() selects a view of the store: viewOf() picks this anime's tasks and orders
 * them by the current mode, and render() builds a new widget tree and swaps it for the old one. A
 * stored sort choice, a theme change and a language change all go back through follow(). When the
 * view has no seasons, render() schedules leave(), which pops the page.
 */
#include "features/download/local/download_local_anime_detail_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "features/download/local/download_sort_menu_button.h"
#include "features/download/widgets/download_episode_item.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int kAnimeScreenGap = 16;
constexpr int kAnimeScreenSeasonGap = 12;

// A plain coroutine function that owns its copy of the settings. If the lambda that calls it were
// itself the coroutine, it would reach its capture through the closure, which must then outlive
// the suspension.
QCoro::Task<void> storeEpisodeSort(DownloadSettings settings, DownloadListSortMode mode)
{
    co_await settings.setEpisodeListSort(mode);
}

} // namespace

qsizetype DownloadAnimeView::taskCount() const
{
    qsizetype count = 0;
    for (const auto &[season, tasks] : seasons)
        count += tasks.size();
    return count;
}

// Compares position by position, looking at season numbers, list lengths and episode ids. A task
// whose status or progress changed without moving leaves the views equal; the same tasks in
// another order do not. The length checks come first so that the indexing into the other view
// stays in range.
bool DownloadAnimeView::operator==(const DownloadAnimeView &other) const
{
    if (seasons.size() != other.seasons.size())
        return false;
    for (qsizetype i = 0; i < seasons.size(); ++i) {
        const auto &[season, tasks] = seasons[i];
        const auto &[otherSeason, otherTasks] = other.seasons[i];
        if (season != otherSeason || tasks.size() != otherTasks.size())
            return false;
        for (qsizetype j = 0; j < tasks.size(); ++j)
            if (tasks[j].episodeId != otherTasks[j].episodeId)
                return false;
    }
    return true;
}

DownloadLocalAnimeDetailScreen::DownloadLocalAnimeDetailScreen(QString animeId, QString title,
    bool offline, std::shared_ptr<DownloadManagerIMPL> manager, QWidget *parent)
    : QWidget(parent)
    , m_animeId(std::move(animeId))
    , m_title(std::move(title))
    , m_offline(offline)
    , m_manager(std::move(manager))
    , m_mode(m_settings.episodeListSort())
{
    setObjectName(QStringLiteral("downloadLocalAnimeDetailScreen"));
    m_store = [settings = m_settings](
                  DownloadListSortMode mode) { return storeEpisodeSort(settings, mode); };
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Comes last because without a manager the slot runs at once, and render() needs m_layout.
    follow();
}

// The observer was handed a plain pointer to this screen, so the subscription has to end with it.
DownloadLocalAnimeDetailScreen::~DownloadLocalAnimeDetailScreen()
{
    if (m_subscribed)
        AppRouters::routeObserver().unsubscribe(this);
}

void DownloadLocalAnimeDetailScreen::follow()
{
    // The rows follow their own tasks; the list is only rebuilt when its order or members change.
    reselectDownloadGroups(
        m_following, m_manager.get(), this,
        [this](const DownloadTaskGroups &groups) { return viewOf(groups); },
        [this](const DownloadAnimeView &view) { render(view); });
}

// An anime that is absent from the groups gives a view without seasons, which render() takes as
// the sign to leave.
DownloadAnimeView DownloadLocalAnimeDetailScreen::viewOf(const DownloadTaskGroups &groups) const
{
    for (const auto &[id, tasks] : groups)
        if (id == m_animeId)
            return { groupAndSortBySeason(m_mode, tasks) };
    return {};
}

void DownloadLocalAnimeDetailScreen::render(const DownloadAnimeView &view)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(isPersian(this));
    const DownloadSeasonGroups &seasons = view.seasons;
    auto *content = new QWidget(this);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // These point into the tree about to be replaced. They stay null for an empty view, and
    // m_openAnime also does when the screen is offline, so the accessors can return null.
    m_bar = nullptr;
    m_sort = nullptr;
    m_openAnime = nullptr;
    if (seasons.isEmpty()) {
        // Nothing left of this anime: an empty page that leaves once, after this frame.
        if (!m_leaveRequested) {
            m_leaveRequested = true;
            // render() can run from the constructor, before the screen sits in a route page, so
            // leaving waits for the event loop. With this as context the timer is dropped if the
            // screen is destroyed first.
            QTimer::singleShot(0, this, [this] { leave(); });
        }
    } else {
        auto *sort = new DownloadSortMenuButton(
            { m_mode, [this](DownloadListSortMode mode) { chooseSort(mode); },
                downloadEpisodeSortModes(), std::nullopt });
        m_sort = sort;
        ZuvoAppBarConfig bar;
        // The number counts the tasks of all seasons: 12 in one and 3 in another give "(15)" after
        // the title.
        bar.title
            = m_title + QStringLiteral(" (") + QString::number(view.taskCount()) + QLatin1Char(')');
        bar.showBack = true;
        bar.trailing = sort;
        m_bar = new ZuvoAppBar(std::move(bar), content);
        outer->addWidget(m_bar);

        auto *scroll = new QScrollArea(content);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *page = new QWidget(scroll);
        auto *column = new QVBoxLayout(page);
        const int barHeight = StyledCVontext(this).isMobile() ? 70 : 80;
        // The "Open Anime" bar sits below the list rather than over it.
        column->setContentsMargins(
            kAnimeScreenGap, kAnimeScreenGap, kAnimeScreenGap, kAnimeScreenGap);
        column->setSpacing(kAnimeScreenGap);
        for (const auto &[season, list] : seasons) {
            auto *block = new QVBoxLayout;
            block->setSpacing(kAnimeScreenSeasonGap);
            auto *heading = new ZuvoText(
                texts.episodesSeasonNumber().arg(season),
                [](const StyledCVontext &) {
                    return ZuvoTextStyle { 20, 700, {} };
                },
                [](const StyledCVontext &c) { return c.colors().textPrimary(); }, page);
            heading->setObjectName(QStringLiteral("downloadSeasonHeading"));
            block->addWidget(heading);
            auto *rows = new QVBoxLayout;
            rows->setSpacing(kAnimeScreenGap);
            // The row index starts again at 0 for each season.
            int index = 0;
            for (const DownloadTaskModel &task : list)
                rows->addWidget(new DownloadEpisodeItem(task, m_manager, index++, page));
            block->addLayout(rows);
            column->addLayout(block);
        }
        // Takes up the spare height, so a short list stays at the top instead of spreading out.
        column->addStretch(1);
        scroll->setWidget(page);
        // Lets the background painted by the screen show through. This has to follow setWidget(),
        // which turns the page's autoFillBackground on.
        scroll->viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
        outer->addWidget(scroll, 1);

        // The button leads to the anime's regular detail page, so the offline screen goes without
        // the bar.
        if (!m_offline) {
            auto *dock = new QWidget(content);
            dock->setObjectName(QStringLiteral("downloadOpenAnimeBar"));
            dock->setFixedHeight(barHeight);
            auto *row = new QHBoxLayout(dock);
            ZuvoContainedButtonConfig open;
            open.text = texts.downloadOpenAnime();
            open.fitContent = true;
            const QString animeId = m_animeId;
            open.onPressed = [this, animeId] { pushLocation(this, animeDetailLocation(animeId)); };
            m_openAnime = new ZuvoContainedButton(open, dock);
            m_openAnime->setObjectName(QStringLiteral("downloadOpenAnime"));
            row->addWidget(m_openAnime, 0, Qt::AlignCenter);
            outer->addWidget(dock);
        }
    }
    if (m_content) {
        // replaceWidget() hands back the old layout item, which the caller must delete. The old
        // tree itself goes later: a sort choice whose store finishes without suspending gets here
        // while the sort button's handler is still running.
        delete m_layout->replaceWidget(m_content, content);
        m_content->deleteLater();
    } else {
        m_layout->addWidget(content);
    }
    m_content = content;
}

// Pops when this screen's page is the current one and the router can pop. The timer fires after
// render() has returned, and by then another page may be on top, which a pop without this test
// would close.
void DownloadLocalAnimeDetailScreen::leave()
{
    AppRouter *router = AppRouter::of(this);
    RoutePage *page = RoutePage::of(this);
    if (!router || !page || router->currentPage() != page || !router->canPop())
        return;
    try {
        router->pop();
    } catch (const std::exception &error) {
        qDebug().noquote() << "Download detail auto-pop failed: " + QString::fromUtf8(error.what());
    }
}

QString DownloadLocalAnimeDetailScreen::barTitle() const
{
    return m_bar ? m_bar->config().title : QString();
}

// Searches m_content rather than the whole screen, because a replaced tree remains a child of the
// screen until its deferred deletion and its headings would be found too.
QStringList DownloadLocalAnimeDetailScreen::seasonHeadings() const
{
    QStringList headings;
    if (!m_content)
        return headings;
    for (const ZuvoText *heading :
        m_content->findChildren<ZuvoText *>(QStringLiteral("downloadSeasonHeading")))
        headings << heading->text();
    return headings;
}

QList<DownloadEpisodeItem *> DownloadLocalAnimeDetailScreen::rows() const
{
    return m_content ? m_content->findChildren<DownloadEpisodeItem *>()
                     : QList<DownloadEpisodeItem *>();
}

void DownloadLocalAnimeDetailScreen::chooseSort(DownloadListSortMode mode)
{
    detach(storeAndSwitch(mode), "offline anime sort");
}

QCoro::Task<void> DownloadLocalAnimeDetailScreen::storeAndSwitch(DownloadListSortMode mode)
{
    // The screen can be destroyed while the store is awaited. The pointer then turns null, and the
    // test after the co_await ends the coroutine before it touches a member.
    QPointer<DownloadLocalAnimeDetailScreen> self(this);
    // Copies first: GCC 12 mishandles temporaries inside a co_await operand.
    DownloadSortStore store = m_store;
    QString failureLine = QString::fromUtf8("Download detail sort failed: ");
    const bool stored = co_await storeSortChoice(std::move(store), mode, std::move(failureLine));
    if (!stored || !self)
        co_return;
    // Set before follow(), since viewOf() reads m_mode. When storing fails, neither line runs and
    // the old order stays.
    m_mode = mode;
    follow();
}

void DownloadLocalAnimeDetailScreen::didPopNext()
{
    // Back from a route above (the player): the platform would be asked for portrait
    // orientations only, which desktop windows ignore.
}

void DownloadLocalAnimeDetailScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { follow(); });
    // The page is looked up on show because the screen is not yet inside one while it is being
    // constructed. If none is found, the flag stays false and the next show tries again; once set,
    // it prevents a second subscription.
    if (!m_subscribed) {
        if (RoutePage *page = RoutePage::of(this)) {
            AppRouters::routeObserver().subscribe(page, this);
            m_subscribed = true;
        }
    }
}

void DownloadLocalAnimeDetailScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Headings and button texts are fixed when the tree is built, so new texts need a new tree.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        follow();
}

void DownloadLocalAnimeDetailScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
