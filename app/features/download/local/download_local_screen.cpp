/*
 * Shows the offline library as a column of anime cards under an app bar with a sort menu and, when
 * offline, a reconnect button. follow() selects a view of the task store: viewOf() joins the task
 * groups with the stored anime details and puts them in order, and render() turns the result into
 * cards or an empty state. Bar and body are replaced separately: a sort choice renews the
 * selection and keeps the bar, while a theme or language change rebuilds the bar as well. Tapping
 * a card opens that anime's own screen with its id, shown name and the offline flag.
 */
#include "features/download/local/download_local_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/download/local/download_list_sort.h"
#include "features/download/local/download_sort_menu_button.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "style/app_gradient_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int kLibraryCardHeight = 120;
constexpr int kLibraryCoverWidth = 128;
constexpr int kLibraryCardRadius = 16;
constexpr int kLibraryGap = 16;

// The task count in the cover's corner on the side of the text.
class LibraryCountBadge : public QWidget
{
public:
    LibraryCountBadge(int count, QWidget *parent)
        : QWidget(parent)
        , m_count(count)
    {
        setObjectName(QStringLiteral("downloadLocalCount"));
        // The badge sits outside any layout, and placeForDirection() reads its width straight
        // after construction, so the size must be fixed here.
        setFixedSize(28, 22);
    }
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Style is looked up on each paint, so a repaint is enough to pick up new colours.
        const StyledCVontext c(this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, c.colors().primary());
        QFont f = c.textStyle().label().font(font());
        painter.setFont(f);
        painter.setPen(QColor(Qt::white));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
    }

private:
    int m_count;
};

// One anime of the library: cover with its task count, name, description and an arrow.
class LibraryAnimeCard : public QWidget
{
public:
    LibraryAnimeCard(const AnimeDetailDlModel &detail, int count, bool persian,
        std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("downloadLocalCard"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kLibraryCardHeight);
        m_row = new QHBoxLayout(this);
        m_row->setSpacing(12);
        // A plain box without a layout, so that the badge can overlap the image. The badge is
        // created after the image and is therefore stacked above it.
        auto *coverBox = new QWidget(this);
        coverBox->setFixedSize(kLibraryCoverWidth, kLibraryCardHeight);
        ZuvoCachedNetworkImageConfig cover;
        cover.imageUrl = detail.cover;
        cover.fit = ZuvoBoxFit::cover;
        cover.width = kLibraryCoverWidth;
        m_image = new ZuvoCachedNetworkImage(cover, coverBox);
        m_image->setGeometry(0, 0, kLibraryCoverWidth, kLibraryCardHeight);
        m_badge = new LibraryCountBadge(count, coverBox);
        // Needs m_row, m_image and m_badge, so it cannot run before all three exist.
        placeForDirection();
        m_row->addWidget(coverBox);

        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 12, 0, 12);
        texts->setSpacing(6);
        // Kept beside the label because openAnime() passes this same name on as the next screen's
        // title.
        m_name = persian ? detail.nameFA : detail.name;
        auto *name = new ZuvoText(
            m_name, [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
        name->setObjectName(QStringLiteral("downloadLocalName"));
        texts->addWidget(name);
        m_description = new ElidedTextLabel(this);
        m_description->setObjectName(QStringLiteral("downloadLocalDescription"));
        m_description->setMaxLines(3);
        m_description->setText(persian ? detail.desFA : detail.des);
        texts->addWidget(m_description);
        texts->addStretch(1);
        m_row->addLayout(texts, 1);
        ZuvoSvgOptions arrow;
        arrow.size = 24;
        // The arrow points towards the end of the row as the text reads: left for Persian, right
        // otherwise.
        m_row->addWidget(zuvoSVG(persian ? QStringLiteral("assets/icons/arrow-left2.svg")
                                       : QStringLiteral("assets/icons/arrow-right2.svg"),
            this, arrow));
    }
    QString name() const { return m_name; }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // A new direction moves the margins, corners and badge of the existing card, without
        // rebuilding it.
        if (event->type() == QEvent::LayoutDirectionChange)
            placeForDirection();
    }
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext c(this);
        // The description label is given plain font and colour values, unlike the name above,
        // which gets functions that look them up. Setting them on each paint keeps them in step
        // with the current style.
        m_description->setTextFont(c.textStyle().caption().font(font()));
        m_description->setColor(c.colors().textSecondary());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kLibraryCardRadius, kLibraryCardRadius);
        painter.fillPath(shape, c.colors().surface());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and the pointer must still be over the card: dragging off before
        // letting go cancels the tap. An empty callback is skipped, since calling an empty
        // std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }

private:
    // The cover stands at the start of the row, so what the layout does not mirror follows the
    // direction here: the margins, the cover's rounded corners and the badge's corner.
    void placeForDirection()
    {
        // Worked through for the badge, 28 wide on a cover of 128: left to right its x is 128 - 28
        // - 6 = 94, near the cover's right edge; right to left it is 6. Either way it lies on the
        // side where the text begins.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The cover meets the card's edge; the far end keeps a gap before the arrow.
        m_row->setContentsMargins(rtl ? 12 : 0, 0, rtl ? 0 : 12, 0);
        // Starts from the image's current configuration so that the address, fit and width survive
        // and just the shape changes.
        ZuvoCachedNetworkImageConfig cover = m_image->config();
        cover.shape = rtl ? ZuvoImageShape::roundedRight(kLibraryCardRadius)
                          : ZuvoImageShape::roundedLeft(kLibraryCardRadius);
        m_image->setConfig(cover);
        // The top corner beside the text.
        m_badge->move(rtl ? 6 : kLibraryCoverWidth - m_badge->width() - 6, 6);
    }

    std::function<void()> m_onTap;
    QString m_name;
    QHBoxLayout *m_row = nullptr;
    ZuvoCachedNetworkImage *m_image = nullptr;
    LibraryCountBadge *m_badge = nullptr;
    ElidedTextLabel *m_description = nullptr;
};

// Holds its own copy of the settings in the coroutine frame, so the write does not reach back into
// the screen that started it.
QCoro::Task<void> storeLibrarySort(DownloadSettings settings, DownloadListSortMode mode)
{
    co_await settings.setAnimeListSort(mode);
}

} // namespace

DownloadLocalScreen::DownloadLocalScreen(
    std::shared_ptr<DownloadManagerIMPL> manager, bool offline, QWidget *parent)
    : QWidget(parent)
    , m_manager(std::move(manager))
    , m_offline(offline)
    , m_mode(m_settings.animeListSort())
{
    setObjectName(QStringLiteral("downloadLocalScreen"));
    m_store = [settings = m_settings](
                  DownloadListSortMode mode) { return storeLibrarySort(settings, mode); };
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    rebuildBar();
    // Comes after the layout and the bar are set up: without a manager it renders the empty
    // library at once, which needs m_layout.
    follow();
}

void DownloadLocalScreen::follow()
{
    // Progress reports change no card: the cards are only rebuilt when what they show changes.
    reselectDownloadGroups(
        m_following, m_manager.get(), this,
        [this](const DownloadTaskGroups &groups) { return viewOf(groups); },
        [this](const DownloadLibraryView &view) { render(view); });
}

// Builds a whole new bar, because its texts are fixed at construction. The sort button takes its
// selection from m_mode, so a rebuild for a new theme or language keeps the chosen order.
void DownloadLocalScreen::rebuildBar()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    DownloadSortMenuButton::Config sort;
    sort.current = m_mode;
    sort.modes = downloadLibrarySortModes();
    sort.onSelected = [this](DownloadListSortMode mode) { chooseSort(mode); };
    m_sort = new DownloadSortMenuButton(sort, trailing);
    row->addWidget(m_sort);
    // The old button goes away with the old bar; the pointer stays null unless the screen is
    // offline.
    m_reconnect = nullptr;
    if (m_offline) {
        ZuvoContainedButtonConfig reconnect;
        reconnect.text = texts.downloadReconnect();
        reconnect.size = ZuvoContainedSize::small;
        reconnect.fitContent = true;
        reconnect.onPressed = [this] {
            // The router is looked up at the press rather than captured here, because the bar is
            // first built in the constructor, before the screen has its place in the window.
            // Without a router the press does nothing.
            if (AppRouter *router = AppRouter::of(this))
                detach(router->push(QStringLiteral("/")), "offline library reconnect");
        };
        m_reconnect = new ZuvoContainedButton(reconnect, trailing);
        m_reconnect->setObjectName(QStringLiteral("downloadLocalReconnect"));
        row->addWidget(m_reconnect);
    }
    ZuvoAppBarConfig bar;
    bar.title = texts.downloadTitle();
    bar.subtitle = texts.downloadSubtitle();
    bar.titleGradient = AppGradientColors::green();
    bar.trailing = trailing;
    auto *fresh = new ZuvoAppBar(std::move(bar), this);
    // replaceWidget() returns the old layout item, which belongs to the caller, so item and bar
    // are both deleted. The first time there is nothing to replace, and index 0 keeps the bar
    // above the body.
    if (m_bar) {
        delete m_layout->replaceWidget(m_bar, fresh);
        delete m_bar;
    } else {
        m_layout->insertWidget(0, fresh);
    }
    m_bar = fresh;
}

DownloadLibraryView DownloadLocalScreen::viewOf(const DownloadTaskGroups &groups) const
{
    DownloadLibraryView view;
    // Speaks of the store, not of the cards: tasks whose anime have no stored detail leave this
    // false and the card list empty, and render() then shows an empty column rather than the empty
    // state.
    view.noTasks = groups.isEmpty();
    if (view.noTasks)
        return view;
    const bool fa = isPersian(this);
    QHash<QString, QString> names;
    QHash<QString, AnimeDetailDlModel> details;
    QHash<QString, int> counts;
    for (const auto &[id, tasks] : groups) {
        counts.insert(id, int(tasks.size()));
        if (const std::optional<AnimeDetailDlModel> detail = m_library.animeDetail(id)) {
            details.insert(id, *detail);
            // A blank name is left out of the map, so sortAnimeIds() falls back on the id for that
            // anime. The name follows the screen's language, which is why sorting by name can give
            // another order after a language change.
            const QString name = (fa ? detail->nameFA : detail->name).trimmed();
            if (!name.isEmpty())
                names.insert(id, name);
        }
    }
    // Ordering covers all groups, and those without a detail are dropped afterwards, which leaves
    // the order of the others as it was.
    for (const QString &id : sortAnimeIds(groups, m_mode, names)) {
        // An anime whose detail was never stored has nothing to show.
        if (details.contains(id))
            view.cards.append({ id, counts.value(id), details.value(id) });
    }
    return view;
}

void DownloadLocalScreen::render(const DownloadLibraryView &view)
{
    const bool fa = isPersian(this);
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    QWidget *body = nullptr;
    // Cleared on each render so that the list holds the ids of the cards now on screen, in their
    // order, and stays empty for the empty state.
    m_shownIds.clear();
    m_showsEmpty = view.noTasks;
    if (m_showsEmpty) {
        body = new ZuvoEmptyState(texts.downloadEmptyTitle(), texts.downloadEmptyMessage(), this);
        body->setObjectName(QStringLiteral("downloadLocalEmpty"));
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *page = new QWidget(scroll);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(kLibraryGap, kLibraryGap, kLibraryGap, kLibraryGap);
        column->setSpacing(kLibraryGap);
        for (const DownloadLibraryView::Card &shown : view.cards) {
            // Copied so that the tap callback owns its id; the view is a reference that need not
            // outlive this call.
            const QString id = shown.animeId;
            auto *card = new LibraryAnimeCard(
                shown.detail, shown.count, fa, [this, id] { openAnime(id); }, page);
            // The tag by which card() finds the widget again.
            card->setProperty("animeId", id);
            column->addWidget(card);
            m_shownIds.append(id);
        }
        // Spare height goes below the last card, so a few cards stay together at the top.
        column->addStretch(1);
        scroll->setWidget(page);
        // The colour filled in by paintEvent() shows through the list. setWidget() switches the
        // page's own fill on, so switching it off has to come after.
        scroll->viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
        body = scroll;
    }
    if (m_body) {
        // The layout item is deleted at once and the old body later, so a handler still running in
        // one of its cards does not lose its widget.
        delete m_layout->replaceWidget(m_body, body);
        m_body->deleteLater();
    } else {
        m_layout->addWidget(body, 1);
    }
    m_body = body;
}

// Gives null before the first render, while the empty state is shown, and for an id without a
// card. The search is limited to m_body, because a replaced body stays a child of the screen until
// its deletion runs.
QWidget *DownloadLocalScreen::card(const QString &animeId) const
{
    if (!m_body)
        return nullptr;
    for (QWidget *candidate : m_body->findChildren<QWidget *>(QStringLiteral("downloadLocalCard")))
        if (candidate->property("animeId").toString() == animeId)
            return candidate;
    return nullptr;
}

void DownloadLocalScreen::openAnime(const QString &animeId)
{
    AppRouter *router = AppRouter::of(this);
    if (!router)
        return;
    QString title;
    // The cast relies on the object name: in this file LibraryAnimeCard alone sets
    // "downloadLocalCard", and another widget under that name would break it. qobject_cast is no
    // option, as the class has no Q_OBJECT. If no card is found, the title stays empty.
    if (QWidget *shown = card(animeId))
        title = static_cast<LibraryAnimeCard *>(shown)->name();
    detach(router->pushNamed(QStringLiteral("downloadLocalAnimeDetail"), {},
               { { QStringLiteral("animeId"), animeId }, { QStringLiteral("title"), title },
                   { QStringLiteral("offline"),
                       m_offline ? QStringLiteral("true") : QStringLiteral("false") } }),
        "offline library anime");
}

void DownloadLocalScreen::chooseSort(DownloadListSortMode mode)
{
    detach(storeAndSwitch(mode), "offline library sort");
}

QCoro::Task<void> DownloadLocalScreen::storeAndSwitch(DownloadListSortMode mode)
{
    // Turns null if the screen is destroyed while the store is awaited, so the coroutine can stop
    // before using a member.
    QPointer<DownloadLocalScreen> self(this);
    // Copies first: GCC 12 mishandles temporaries inside a co_await operand.
    DownloadSortStore store = m_store;
    QString failureLine = QString::fromUtf8("Download list sort failed: ");
    const bool stored = co_await storeSortChoice(std::move(store), mode, std::move(failureLine));
    if (!stored || !self)
        co_return;
    // The mode is set first, since the new selection sorts by it. A failed store leaves the mode,
    // the button and the list as they were.
    m_mode = mode;
    // The button is updated in place. rebuildBar() would delete it, perhaps while its own handler
    // for this very choice is still running.
    m_sort->setCurrent(mode);
    follow();
}

void DownloadLocalScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) {
        // Both halves hold texts in the old language: the bar its title and buttons, the cards
        // their names and descriptions.
        rebuildBar();
        follow();
    }
}

void DownloadLocalScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bar does not depend on the task selection, so a theme change has to rebuild it
    // separately from the cards.
    followTheme(this, [this] {
        rebuildBar();
        follow();
    });
}

void DownloadLocalScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
