/*
 * Builds the widgets of the home page's rows and their loading placeholders, with sizes and fonts
 * chosen from the style context. A section lays out a title, an optional link and a strip of
 * cards; the link and the strip's last tile run the same callback. The strip holds the titles as
 * data and creates card widgets only around the visible part of its row, reworking that set
 * whenever its event filter sees the row, the view or the page move. Slot positions come from one
 * function, so cards, the tile and right-to-left mirroring agree. The placeholders repeat the
 * sections' margins and card sizes, so their boxes stand about where the cards will.
 */
#include "features/home/widgets/home_section_widgets.h"

#include "core/extension/extensions.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"
#include "style/app_gradient_colors.h"
#include "style/app_insets.h"
#include "style/app_text_style.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int sideInset = 16;
constexpr int cardGap = 16;
constexpr int headerGap = 32;

// The strip follows the focus itself (HomeCardStrip::followFocus): the scroll area's own following
// reads the bar as the distance from the left, which in a right-to-left strip it is not.
class CardStripScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override
    {
        // Calling the grandparent's version steps over QScrollArea's override: the focus still
        // moves, but nothing scrolls here.
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
};

bool largeSpacing(const StyledCVontext &context)
{
    // The large set is recognised by the runtime type of the insets object; any other type counts
    // as the small set.
    return dynamic_cast<const LargeInsets *>(&context.insets()) != nullptr;
}

bool largeText(const StyledCVontext &context)
{
    // Tested apart from the spacing, so large text can come with small cards and the other way
    // round.
    return dynamic_cast<const LargeTextStyle *>(&context.textStyle()) != nullptr;
}

ZuvoText *boldText(const QString &text, int large, int small, bool secondary, QWidget *parent)
{
    // Size and colour are handed over as functions of the style context, not as values fixed at
    // this call.
    auto *label = new ZuvoText(
        text,
        [large, small](const StyledCVontext &c) {
            return ZuvoTextStyle { largeText(c) ? large : small, 700, {} };
        },
        [secondary](const StyledCVontext &c) {
            return secondary ? c.colors().textSecondary() : c.colors().textPrimary();
        },
        parent);
    // Titles are data: without this, text that looks like markup could be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The header row of a section: the title taking the free width, then an optional link.
QWidget *sectionHeader(LibelTitle *title, HomeTextLink *link, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    row->setSpacing(8);
    // Adding to the layout makes the title, and the link below, children of the header, whatever
    // parent they were created with.
    row->addWidget(title, 1);
    if (link)
        row->addWidget(link, 0, Qt::AlignVCenter);
    return header;
}

} // namespace

QSize homeCardSize(const StyledCVontext &context)
{
    // The strip, the tile and the placeholders all take their size from here, so a change keeps
    // them aligned.
    return largeSpacing(context) ? QSize(290, 370) : QSize(145, 185);
}

int homeHeaderHeight(const StyledCVontext &context)
{
    return largeSpacing(context) ? 64 : 56;
}

// ---------------------------------------------------------------------------------------------

HomeTextLink::HomeTextLink(QString text, int largeSize, int smallSize, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_largeSize(largeSize)
    , m_smallSize(smallSize)
{
    setCursor(Qt::PointingHandCursor);
    // The link is reached with Tab but does not take the focus on a click.
    setFocusPolicy(Qt::TabFocus);
    // With a fixed policy the layout gives the link exactly its size hint, so the clickable area
    // is the text plus its padding.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Used for both measuring and painting, so the hint fits the text as drawn.
QFont HomeTextLink::textFont() const
{
    const StyledCVontext context(this);
    return ZuvoTextStyle { largeText(context) ? m_largeSize : m_smallSize, 700, {} }.font(font());
}

QSize HomeTextLink::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // The text is painted centred, so this leaves 8 at each side and 6 above and below: a text of
    // 60 x 20 gives 76 x 32.
    return { metrics.horizontalAdvance(m_text) + 16, metrics.height() + 12 };
}

void HomeTextLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(textFont());
    p.setPen(StyledCVontext(this).colors().primary());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    paintFocusRing(p, this, QRectF(rect()), 8);
}

void HomeTextLink::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the link, so dragging off it before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void HomeTextLink::keyPressEvent(QKeyEvent *event)
{
    // Keys that do not press the link go to QWidget, which leaves them unhandled so that a parent
    // can have them.
    if (pressesControl(event))
        emit tapped();
    else
        QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

LibelTitle::LibelTitle(QString title, QString subtitle, QLinearGradient gradient, QWidget *parent)
    : QWidget(parent)
    , m_gradient(std::move(gradient))
{
    auto *row = new QHBoxLayout(this);
    // Keeps 16 free at the start side: 4 for the bar that paintEvent draws there and 12 between it
    // and the text.
    setStartEndMargins(row, this, 4 + 12, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = boldText(title, 24, 16, false, this);
    m_subtitle = boldText(subtitle, 16, 12, true, this);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    row->addLayout(column, 1);
    // The bar is 32 high, so a lower widget would cut it off.
    setMinimumHeight(32);
}

QString LibelTitle::title() const
{
    return m_title->text();
}

QString LibelTitle::subtitle() const
{
    return m_subtitle->text();
}

void LibelTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: at a height of 48 the bar starts at 8. It is mirrored to stay on the
    // side where the constructor left the margin.
    const QRectF bar = mirrored(this, QRectF(0, (height() - 32) / 2.0, 4, 32));
    QLinearGradient gradient = m_gradient;
    // In this mode the gradient's coordinates are fractions of the painted shape, so the colours
    // span the bar wherever it lies. The mode is set on a copy and the stored gradient stays as
    // given.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(bar, 2, 2);
}

// ---------------------------------------------------------------------------------------------

HomeViewAllTile::HomeViewAllTile(QString label, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_action(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
}

QSize HomeViewAllTile::sizeHint() const
{
    return homeCardSize(StyledCVontext(this));
}

void HomeViewAllTile::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = context.isDarkMode() ? QColor(0x2A, 0x2A, 0x32) : context.colors().border();
    fill.setAlphaF(0.35);
    p.setBrush(fill);
    p.setPen(QPen(context.colors().textSecondary(), 0.2));
    // Half a pixel inwards on each side keeps the outline within the widget, where it would
    // otherwise be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    const QFont labelFont = ZuvoTextStyle { largeText(context) ? 16 : 12, 700, {} }.font(font());
    const QFontMetrics metrics(labelFont);
    // The label gets the tile's width less 4 at each side, and is measured with word wrap to find
    // how high it will be.
    const QRect textArea(4, 0, width() - 8, metrics.height() * 2);
    const QRect bounds
        = metrics.boundingRect(textArea, Qt::AlignHCenter | Qt::TextWordWrap, m_label);
    // Arrow (18), gap (4) and label are centred as one block. With a label of 30 the block is 52
    // high; in a tile of 185 it starts at 66 and the text at 66 + 22 = 88.
    const int blockHeight = 18 + 4 + bounds.height();
    const int top = (height() - blockHeight) / 2;
    // The arrow points in the reading direction, so it needs its own icon for right-to-left.
    const QString arrow = isRightToLeft() ? QStringLiteral("assets/icons/arrow-left.svg")
                                          : QStringLiteral("assets/icons/arrow-right.svg");
    paintZuvoSvg(
        p, QRectF((width() - 18) / 2.0, top, 18, 18), arrow, context.colors().textPrimary());
    p.setFont(labelFont);
    p.setPen(context.colors().textPrimary());
    // Elided by total length, a little under two full lines: a tile 145 wide has a text area of
    // 137, so the label is cut beyond 2 * 137 - 8 = 266.
    const QString elided = metrics.elidedText(m_label, Qt::ElideRight, textArea.width() * 2 - 8);
    p.drawText(QRect(4, top + 22, width() - 8, bounds.height()),
        Qt::AlignHCenter | Qt::TextWordWrap, elided);
}

void HomeViewAllTile::mouseReleaseEvent(QMouseEvent *event)
{
    // An empty action is allowed and makes the tile do nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_action)
        m_action();
}

// ---------------------------------------------------------------------------------------------

HomeCardStrip::HomeCardStrip(
    QList<AnimeModel> anime, QString viewAllLabel, std::function<void()> viewAll, QWidget *parent)
    : QWidget(parent)
    , m_anime(anime.mid(0, homeRowCardLimit))
    , m_cards(m_anime.size())
    , m_card(homeCardSize(StyledCVontext(parent ? parent : this)))
{
    // The initialisers rely on the member order: m_cards gets one null entry for each title kept
    // in m_anime. The parameter anime still has the full list, which is how the code below knows
    // there are more. The card size is read once and stays for the strip's life.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new CardStripScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row has no layout to report its width, so it must keep the size set below; a resizable
    // widget would be fitted to the view and leave nothing to scroll.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    // The tile counts as one more slot. With 20 titles and cards of 145 there are 16 slots: 32 +
    // 16 * 145 + 15 * 16 = 2592 wide. Without titles the max keeps the gap count from going
    // negative and only the insets remain.
    const int slotCount = int(m_anime.size()) + (anime.size() > homeRowCardLimit ? 1 : 0);
    m_row->resize(2 * sideInset + slotCount * m_card.width() + std::max(0, slotCount - 1) * cardGap,
        m_card.height() + 16);
    if (anime.size() > homeRowCardLimit)
        m_tile = new HomeViewAllTile(viewAllLabel, std::move(viewAll), m_row);
    // The scroll area takes ownership of the row, and with it of the tile and the cards created
    // later as the row's children.
    m_scroll->setWidget(m_row);
    // Needs the row's final width, as right-to-left slots are measured from its far end. Only the
    // tile can be placed now; no card exists before the strip is shown.
    placeSlots();
    layout->addWidget(m_scroll);
    // Room for the cards and the horizontal scroll bar under them.
    setFixedHeight(m_card.height() + 16 + m_scroll->horizontalScrollBar()->sizeHint().height());
    // These two bring scrolling (the row moves) and resizing (the view changes) to eventFilter.
    // The page's content is added later by buildWindow, once the strip has ancestors to search.
    m_row->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
}

QList<ItemAnime *> HomeCardStrip::builtCards() const
{
    QList<ItemAnime *> out;
    // An entry is null while its card is not built, so the result can be shorter than cardCount().
    for (const QPointer<ItemAnime> &card : m_cards)
        if (card)
            out << card;
    return out;
}

// Index m_anime.size() is valid too and gives the tile's slot. With cards of 145, slot 2 starts at
// 16 + 2 * 161 = 338; in a right-to-left row of 2592 it starts at 2592 - 338 - 145 = 2109.
QRect HomeCardStrip::slotRect(int index) const
{
    return mirrored(m_row,
        QRect(sideInset + index * (m_card.width() + cardGap), 8, m_card.width(),
            m_card.height()));
}

// Works in view coordinates and converts to the row's at the end. Scrolled by 500, the row lies at
// -500, so a view 400 wide covers 500 to 899 of the row and the result runs from 100 to 1299. It
// also has a side effect: it finds the page's content and installs the event filter on it.
QRect HomeCardStrip::buildWindow()
{
    QWidget *view = m_scroll->viewport();
    if (!isVisible() || view->width() <= 0)
        return {};
    // Clip the view by every ancestor up to the scrolling page (whose height is stretched by
    // buildAhead) or, outside one, the window.
    QRect visible = view->rect();
    QPoint offset;
    for (QWidget *w = view; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        // The sum is the view's origin in the parent's coordinates, so shifting by its negative
        // below brings the parent's bounds into the view's coordinates.
        offset += w->pos();
        // A page is recognised by structure: the parent is the viewport of a scroll area, which
        // makes w the content that area moves.
        auto *area = parent->parentWidget()
            ? qobject_cast<QAbstractScrollArea *>(parent->parentWidget())
            : nullptr;
        const bool page = area && area->viewport() == parent && area != m_scroll;
        if (page && m_pageContent != w) {
            // Followed from here on, in reach or not: its moves may bring the strip into reach.
            if (m_pageContent)
                m_pageContent->removeEventFilter(this);
            // Only one content widget is followed at a time; if the strip is moved to another
            // page, the old one no longer triggers updates.
            m_pageContent = w;
            w->installEventFilter(this);
        }
        const QRect bounds
            = page ? parent->rect().adjusted(0, -buildAhead, 0, buildAhead) : parent->rect();
        // With a page 800 high, the bounds run from -180 to 980: a strip starting at 900 still
        // gets its cards, one starting at 1000 does not.
        visible &= bounds.translated(-offset);
        if (visible.isEmpty())
            return {};
        if (page)
            break;
    }
    // A screen to either side: a flick shows built cards rather than empty slots.
    return visible.translated(-m_row->pos()).adjusted(-view->width(), 0, view->width(), 0);
}

// Brings the built cards in line with the window: drops those outside it, keeps those inside and
// creates the missing ones. Repeated calls without movement change nothing, so it may be called on
// any event.
void HomeCardStrip::updateBuiltCards()
{
    const QRect window = buildWindow();
    // A hidden strip keeps its cards. An empty window on a visible strip means it is out of reach,
    // and then every card is dropped.
    if (!isVisible())
        return;
    // Cards in view first: their covers are asked for before those of the cards ahead.
    const QRect inView = window.adjusted(m_scroll->viewport()->width(), 0,
        -m_scroll->viewport()->width(), 0);
    QList<int> wanted;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < m_anime.size(); ++i) {
            // The first pass takes the cards in view, the second the rest of the window. With
            // cards of 145, a view of 400 and the row scrolled by 500, the order is 3, 4, 5 and
            // then 0, 1, 2, 6, 7.
            const bool near = slotRect(i).intersects(window);
            const bool seen = slotRect(i).intersects(inView);
            if (near && seen == (pass == 0))
                wanted << i;
        }
    for (int i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i] && !wanted.contains(i)) {
            m_cards[i]->hide();
            // Deleted later because this can run inside event handling. Hiding takes the card off
            // the screen at once, and the cleared entry lets the slot be built again before the
            // old card is gone.
            m_cards[i]->deleteLater();
            m_cards[i] = nullptr;
        }
    }
    for (int i : std::as_const(wanted)) {
        // A card still wanted stays as it is, keeping its state and focus.
        if (m_cards[i])
            continue;
        auto *card = new ItemAnime(m_anime.at(i), true, m_row);
        card->setFixedSize(m_card);
        card->move(slotRect(i).topLeft());
        // Lets followFocus see when the card gets the focus.
        card->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
        m_cards[i] = card;
    }
}

void HomeCardStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first cards are built here, since the constructor makes none.
    updateBuiltCards();
    // Layouts may still move the page once more before the first frame.
    QMetaObject::invokeMethod(this, &HomeCardStrip::updateBuiltCards, Qt::QueuedConnection);
}

// The row moves as it scrolls, the view resizes with the window and the page's content moves as
// the page scrolls: each may bring cards into reach or take them out of it.
bool HomeCardStrip::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Cards are handled first and return early, so moving a card in placeSlots or updateBuiltCards
    // does not start another update.
    if (auto *card = qobject_cast<ItemAnime *>(watched)) {
        if (type == QEvent::FocusIn)
            followFocus(card);
        return QWidget::eventFilter(watched, event);
    }
    // A new direction changes where every slot lies in the row, so the existing widgets are moved.
    // Events are only observed: all of them go on to their widgets.
    if (watched == m_row && type == QEvent::LayoutDirectionChange)
        placeSlots();
    else if (type == QEvent::Move || (type == QEvent::Resize && watched != m_row))
        updateBuiltCards();
    return QWidget::eventFilter(watched, event);
}

// The focused card or tile comes into the strip's view, 16 from its edges.
void HomeCardStrip::followFocus(QWidget *focused)
{
    constexpr int room = 16;
    QWidget *view = m_scroll->viewport();
    // Taken in the view's coordinates, so the current scroll position is already included.
    const QRect box(focused->mapTo(view, QPoint(0, 0)), focused->size());
    // How far the row must move to the left on screen.
    int shift = 0;
    // In a view of 400, a box from 338 to 482 passes 384 and shifts by 98; one starting at -20
    // shifts by -36. The left edge is tested first, so it wins if the box sticks out on both
    // sides.
    if (box.left() < room)
        shift = box.left() - room;
    else if (box.right() > view->width() - room)
        shift = box.right() - (view->width() - room);
    if (shift == 0)
        return;
    // A right-to-left strip counts its position from the right end.
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    // The bar limits the value to its range, so the first and last cards need no special case. The
    // row's move then comes back through eventFilter and builds the cards further on.
    bar->setValue(bar->value() + (m_scroll->isRightToLeft() ? -shift : shift));
}

// Needed whenever the row's direction changes; cards not built yet get their place from slotRect
// when they are created.
void HomeCardStrip::placeSlots()
{
    if (m_tile)
        m_tile->setGeometry(slotRect(int(m_anime.size())));
    for (int i = 0; i < m_cards.size(); ++i)
        if (m_cards[i])
            m_cards[i]->move(slotRect(i).topLeft());
}

// ---------------------------------------------------------------------------------------------

HomeAnimeHorizontalSection::HomeAnimeHorizontalSection(QString title, QString subtitle,
    QLinearGradient gradient, QList<AnimeModel> anime, std::function<void()> viewAll,
    QString viewAllLabel, int topGap, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, topGap + headerGap, 0, 0);
    column->setSpacing(16);
    m_libel = new LibelTitle(std::move(title), std::move(subtitle), std::move(gradient), this);
    // The same limit as in HomeCardStrip, so the link and the tile appear together. The size must
    // be read before the list is moved into the strip.
    if (anime.size() > homeRowCardLimit) {
        m_link = new HomeTextLink(viewAllLabel, 16, 12, this);
        connect(m_link, &HomeTextLink::tapped, this, [viewAll] {
            // The callback may be empty; the tile makes the same check.
            if (viewAll)
                viewAll();
        });
    }
    column->addWidget(sectionHeader(m_libel, m_link, this));
    m_strip = new HomeCardStrip(std::move(anime), viewAllLabel, viewAll, this);
    column->addWidget(m_strip);
}

// ---------------------------------------------------------------------------------------------

HomeTodayAiringSection::HomeTodayAiringSection(QList<AnimeModel> anime, bool refreshing, int topGap,
    std::function<void()> openSchedule, QWidget *parent)
    : QWidget(parent)
    , m_topGap(topGap)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A refresh with titles already at hand keeps showing the cards. The choice is made once, at
    // construction.
    if (refreshing && anime.isEmpty()) {
        m_placeholder = true;
        // The placeholder adds topGap and the header gap itself, so this column keeps zero
        // margins. Link and strip stay null in this case.
        column->addWidget(new HomeHorizontalSectionShimmer(topGap, this));
        return;
    }
    const StyledCVontext context(parent ? parent : this);
    const AppLocalizations &texts = context.texts();
    column->setContentsMargins(0, topGap + headerGap, 0, 0);
    column->setSpacing(16);
    auto *title = new LibelTitle(
        texts.todayAiring(), texts.todayAiringSubtitle(), AppGradientColors::green(), this);
    m_link = new HomeTextLink(texts.viewAll(), 16, 12, this);
    // Unlike in the catalogue rows, the link is present for any number of titles. openSchedule
    // must hold a function, as it is called without a check.
    connect(m_link, &HomeTextLink::tapped, this, [openSchedule] { openSchedule(); });
    column->addWidget(sectionHeader(title, m_link, this));
    if (anime.isEmpty()) {
        auto *empty = new QWidget(this);
        auto *lines = new QVBoxLayout(empty);
        lines->setContentsMargins(sideInset, 0, sideInset, 0);
        lines->setSpacing(4);
        auto *line = new ZuvoText(
            texts.noAiringToday(),
            [](const StyledCVontext &c) {
                return ZuvoTextStyle { largeText(c) ? 16 : 11, 500, {} };
            },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, empty);
        line->setTextFormat(Qt::PlainText);
        lines->addWidget(line);
        m_otherDays = new HomeTextLink(texts.seeOtherDays(), 16, 12, empty);
        connect(m_otherDays, &HomeTextLink::tapped, this, [openSchedule] { openSchedule(); });
        // Aligned to the leading side, the link keeps its own width instead of being centred in
        // the column.
        lines->addWidget(m_otherDays, 0, Qt::AlignLeading);
        column->addWidget(empty);
        return;
    }
    // When there are more titles than the limit, the tile opens the schedule as well.
    m_strip = new HomeCardStrip(std::move(anime), texts.viewAll(), openSchedule, this);
    column->addWidget(m_strip);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The placeholder cards at their full size and gaps from the start side; a narrow window cuts
// the last ones off at the end side instead of squeezing them over each other.
class HomeShimmerStrip : public QWidget
{
public:
    using QWidget::QWidget;
    // The row must already hold its boxes, because place() takes its width from the layout's size
    // hint.
    void setRow(QWidget *row)
    {
        m_row = row;
        place();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            place();
    }

private:
    void place()
    {
        // Resize and direction events can arrive before setRow.
        if (!m_row)
            return;
        // Four cards of 145 with three gaps are 628 wide. In a strip of 400 the row starts at 0,
        // or at -228 in right-to-left, so the overflow is on the end side both times.
        const QRect natural(0, 0, m_row->sizeHint().width(), height());
        m_row->setGeometry(QStyle::visualRect(layoutDirection(), rect(), natural));
    }

    QWidget *m_row = nullptr;
};

} // namespace

HomeHorizontalSectionShimmer::HomeHorizontalSectionShimmer(int topGap, QWidget *parent)
    : QWidget(parent)
{
    const QSize card = homeCardSize(StyledCVontext(parent ? parent : this));
    auto *column = new QVBoxLayout(this);
    // The side inset is set here for header and cards together, while the real strip has it inside
    // its scrolling row.
    column->setContentsMargins(sideInset, topGap + headerGap, sideInset, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new ZuvoShimmerBox(4, 32, 16, this));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(new ZuvoShimmerBox(96, 16, 6, this));
    lines->addWidget(new ZuvoShimmerBox(140.8, 12, 6, this));
    header->addLayout(lines);
    header->addStretch(1);
    column->addLayout(header);
    auto *strip = new HomeShimmerStrip(this);
    // Card height plus 8 above and below, as in HomeCardStrip but without the room for a scroll
    // bar.
    strip->setFixedHeight(card.height() + 16);
    auto *row = new QWidget(strip);
    auto *cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 8, 0, 8);
    cards->setSpacing(cardGap);
    for (int i = 0; i < 4; ++i)
        cards->addWidget(new ZuvoShimmerBox(card.width(), card.height(), 16, row));
    // Comes after the loop, so the row's size hint counts all four boxes.
    strip->setRow(row);
    column->addWidget(strip);
}

// ---------------------------------------------------------------------------------------------

QSizeF HomeLoadingShimmer::carouselSize(qreal windowWidth, bool mobile)
{
    if (mobile)
        return { windowWidth * 0.9, windowWidth * 0.9 * 0.75 };
    const qreal width = windowWidth * 0.92;
    // A window of 1000 gives 920 x 400, since 506 is over the upper bound; a window of 400 gives
    // 368 x 240, since 202.4 is under the lower one.
    return { width, std::clamp(width * 0.55, 240.0, 400.0) };
}

HomeLoadingShimmer::HomeLoadingShimmer(QWidget *parent)
    : QWidget(parent)
{
    const StyledCVontext context(parent ? parent : this);
    // Not scrollable: the column keeps its natural height and the screen cuts it off.
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, homeHeaderHeight(context) + 16, 0, 0);
    column->setSpacing(0);
    // The size is provisional: resizeEvent replaces it once the width is known.
    m_carousel = new ZuvoShimmerBox(std::nullopt, 240, 16, m_content);
    column->addWidget(m_carousel, 0, Qt::AlignHCenter);
    for (int i = 0; i < 4; ++i)
        column->addWidget(new HomeHorizontalSectionShimmer(0, m_content));
    column->addStretch(1);
}

void HomeLoadingShimmer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const StyledCVontext context(this);
    const qreal windowWidth = window() ? window()->width() : width();
    // The smaller of window and widget width counts, so the carousel's box is never wider than
    // this widget.
    const QSizeF size = carouselSize(std::min<qreal>(windowWidth, width()), context.isMobile());
    m_carousel->setFixedSize(size.toSize());
    // The carousel has just changed size; activating the layout first makes the size hint below
    // include it.
    m_content->layout()->activate();
    // The content lies in no layout of this widget, so it is placed by hand. What is higher than
    // the widget is clipped.
    m_content->setGeometry(0, 0, width(), m_content->layout()->sizeHint().height());
}

} // namespace zuvo
