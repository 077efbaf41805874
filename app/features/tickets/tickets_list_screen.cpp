/*
 * Shows the user's tickets as cards under an app bar, with a round add button floating above them.
 * The first show builds the fixed parts and sends the list request; from then on the bloc's state
 * drives the screen, and render turns it into one body at a time through setBody. Taps start
 * coroutines that push a route, wait for its result and then ask for a quiet reload where needed.
 * The screen can be destroyed during such a wait, so they hold it through a QPointer and test that
 * before going on.
 */
#include "features/tickets/tickets_list_screen.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/tickets/widgets/ticket_list_item.h"
#include "features/tickets/widgets/ticket_sheets.h"
#include "features/tickets/widgets/ticket_texts.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "share/tickets/widgets/ticket_styles.h"
#include "style/app_gradient_colors.h"

#include <QCoroSignal>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// The round add button at the foot of the list.
class TicketAddButton : public QWidget
{
public:
    TicketAddButton(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("TicketAddButton"));
        setCursor(Qt::PointingHandCursor);
        const int side = ticketScreenStyle().fabSize;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &s = ticketScreenStyle();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().primary());
        p.drawEllipse(rect());
        const QRectF icon(
            (width() - s.iconSize) / 2.0, (height() - s.iconSize) / 2.0, s.iconSize, s.iconSize);
        paintZuvoSvg(p, icon, QStringLiteral("assets/icons/add.svg"), Qt::white);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// A task that finishes at once, for a caller that must be given one when the screen is gone. The
// co_return is what makes this a coroutine.
QCoro::Task<void> ticketsNothingToDo()
{
    co_return;
}

} // namespace

TicketsListScreen::TicketsListScreen(std::shared_ptr<TicketBloc> bloc, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
{
    setObjectName(QStringLiteral("TicketsListScreen"));
    // A rating ends in its error or, having ended well, in a quiet reload.
    m_bloc->selectWith([](const TicketState &s) { return std::pair(s.rateLoading, s.rateError); },
        this,
        [this](const std::pair<bool, TicketError> &rate) {
            // Traced for a good rating: (true, none) stores m_rating as true, then (false, none)
            // finds it true and reloads. A first value of (false, none) finds it false and does
            // nothing. The flag must be updated last, because the test needs the value from the
            // previous change.
            const auto &[loading, error] = rate;
            if (error)
                ZuvoSnackBar(this, ticketErrorText(this, *error));
            else if (m_rating && !loading)
                m_bloc->add(TicketListRequestEvent { true });
            m_rating = loading;
        });
}

void TicketsListScreen::showEvent(QShowEvent *event)
{
    // Comes first, so that render is subscribed before the load starts. Later shows skip the
    // request.
    ensureBuilt();
    if (!m_requested) {
        // Besides the route's own request: the later answer of the two decides.
        m_requested = true;
        m_bloc->add(TicketListRequestEvent { false });
    }
    QWidget::showEvent(event);
}

// Runs at the first show, when the screen has its place in the widget tree through which the
// title's text is looked up. m_bodyHost has to exist before the subscription, as render puts its
// views there.
void TicketsListScreen::ensureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ZuvoAppBarConfig bar;
    bar.title = StyledCVontext(this).texts().ticketMyTickets();
    bar.titleGradient = AppGradientColors::blue();
    bar.showBack = true;
    bar.isGlass = true;
    m_appBar = new ZuvoAppBar(bar, this);
    layout->addWidget(m_appBar);
    m_bodyHost = new QWidget(this);
    auto *host = new QVBoxLayout(m_bodyHost);
    host->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bodyHost, 1);

    QPointer<TicketsListScreen> self(this);
    m_fab = new TicketAddButton(
        [self] {
            if (self)
                detach(self->createTicket(), "TicketsListScreen::createTicket");
        },
        this);
    // Made while the screen is being shown, outside any layout: nothing else shows it.
    m_fab->show();
    m_fab->raise();
    // The body follows the list's load only: the rating's progress leaves the cards alone.
    m_bloc->selectWith(
        [](const TicketState &s) { return std::tuple(s.loading, s.error, s.tickets); }, this,
        [this](const auto &) { render(); });
    placeFab();
}

// Finds the cards last built. The list is kept while another body is shown, so the result can be
// non-empty during a load or an error.
QList<TicketListItem *> TicketsListScreen::items() const
{
    return m_listColumn ? m_listColumn->findChildren<TicketListItem *>()
                        : QList<TicketListItem *>();
}

ZuvoErrorState *TicketsListScreen::errorState() const
{
    return m_body == Body::error ? qobject_cast<ZuvoErrorState *>(m_bodyView.data()) : nullptr;
}

// Swaps the view inside m_bodyHost. The list is hidden and kept for reuse, other views are
// discarded; deleteLater is needed because the call can come from a press inside the very view
// being replaced, such as the error's retry. Passing m_list again while it is showing leaves it in
// place.
void TicketsListScreen::setBody(Body body, QWidget *view)
{
    if (m_bodyView && m_bodyView != m_list)
        m_bodyView->deleteLater();
    if (m_list && view != m_list)
        m_list->hide();
    m_body = body;
    m_bodyView = view;
    if (view->parentWidget() != m_bodyHost)
        m_bodyHost->layout()->addWidget(view);
    view->show();
    if (m_fab)
        m_fab->raise();
}

// Picks the body in a fixed order: load, then error, then empty, then cards. A state with loading
// set and old tickets still in it therefore shows the spinner.
void TicketsListScreen::render()
{
    const TicketState &state = m_bloc->state();
    if (state.loading) {
        if (m_body != Body::spinner)
            setBody(Body::spinner, centredInArea(newProgressSpinner()));
        return;
    }
    if (state.error) {
        const TicketError error = state.error;
        ZuvoErrorStateConfig config;
        // The error is captured by value, so its text can still be made for another language after
        // the bloc has moved on to a new state.
        config.error
            = [error](const QString &language) { return error->getLocalizations(language); };
        QPointer<TicketsListScreen> self(this);
        config.onRetry = [self] {
            if (self)
                self->m_bloc->add(TicketListRequestEvent { false });
        };
        config.showBack = true;
        setBody(Body::error, new ZuvoErrorState(config));
        return;
    }
    if (state.tickets.isEmpty()) {
        if (m_body == Body::empty)
            return;
        const auto &s = ticketScreenStyle();
        auto *empty = new QWidget;
        auto *column = new QVBoxLayout(empty);
        column->addStretch();
        ZuvoSvgOptions icon;
        icon.size = s.avatarSize / 2.0;
        icon.color = StyledCVontext(this).colors().textSecondary();
        column->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/support_24.svg"), icon, empty),
            0, Qt::AlignHCenter);
        auto *title = new ZuvoText(
            StyledCVontext(this).texts().ticketNoTicketsYet(),
            [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, empty);
        title->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        auto *hint = new ZuvoText(
            StyledCVontext(this).texts().ticketEmptyListHint(),
            [](const StyledCVontext &c) { return c.textStyle().caption(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, empty);
        hint->setAlignment(Qt::AlignHCenter);
        hint->setWordWrap(true);
        column->addWidget(hint);
        column->addStretch();
        setBody(Body::empty, empty);
        return;
    }

    if (!m_list) {
        m_listColumn = new QWidget;
        auto *column = new QVBoxLayout(m_listColumn);
        const auto &s = ticketScreenStyle();
        // The bottom margin makes room for the add button. With margins of 16 and a button of 56
        // it is 16 + 56 + 16 = 88, so at the end of the scroll the last card stops 16 above the
        // button's top edge.
        column->setContentsMargins(
            s.listMargin, s.listMargin, s.listMargin, s.listMargin + s.fabSize + s.fabMargin);
        column->setSpacing(s.cardGap);
        PaginationWidget::Config config;
        config.slivers = { new WidgetSliver(m_listColumn) };
        m_list = new PaginationWidget(std::move(config));
    }
    // The cards are built anew for every published list.
    for (TicketListItem *item : items())
        delete item;
    QPointer<TicketsListScreen> self(this);
    for (const TicketModel &ticket : state.tickets) {
        // Copied for the callbacks, since ticket refers into a state that the next one replaces.
        const QString id = ticket.id;
        std::function<void()> onRate;
        if (ticket.isClosed() && !ticket.isRated())
            onRate = [self, id] {
                if (self)
                    detach(showRateTicketModal(self, self->m_bloc, id), "TicketsListScreen::rate");
            };
        auto *item = new TicketListItem(
            ticket,
            [self, id] {
                if (self)
                    detach(self->openTicket(id), "TicketsListScreen::openTicket");
            },
            onRate, m_listColumn);
        m_listColumn->layout()->addWidget(item);
    }
    PaginationViewInput input;
    input.itemCount = state.tickets.size();
    input.onRefresh = [self]() { return self ? self->refresh() : ticketsNothingToDo(); };
    m_list->setInput(input);
    setBody(Body::list, m_list);
}

QCoro::Task<void> TicketsListScreen::refresh()
{
    QPointer<TicketsListScreen> self(this);
    // Held in the coroutine's frame, so the bloc outlives the wait even if the screen does not;
    // holder stays valid for the same reason.
    std::shared_ptr<TicketBloc> bloc = m_bloc;
    bloc->add(TicketListRequestEvent { false });
    TicketBloc *holder = bloc.get();
    // Named: a lambda with captures that is a temporary of a co_await expression is destroyed
    // twice by GCC 12.
    std::function<bool()> settled = [holder] { return !holder->state().loading; };
    co_await waitForState(holder, std::move(settled));
}

QCoro::Task<void> TicketsListScreen::openTicket(QString ticketId)
{
    QPointer<TicketsListScreen> self(this);
    AppRouter *router = AppRouter::of(this);
    if (!router)
        co_return;
    QMap<QString, QString> path;
    path.insert(QString::fromLatin1("id"), ticketId);
    const std::any result
        = co_await router->pushNamedForResult(QString::fromLatin1("ticketDetail"), path);
    // While the route was open the screen may have been destroyed or its own route left, so m_bloc
    // must not be touched before this test.
    if (!self || !isRouteMounted(self))
        co_return;
    // The pointer form of any_cast gives null instead of throwing when the route returned nothing
    // or another type, and that counts as no change.
    const bool *changed = std::any_cast<bool>(&result);
    if (changed && *changed)
        self->m_bloc->add(TicketListRequestEvent { true });
}

QCoro::Task<void> TicketsListScreen::createTicket()
{
    QPointer<TicketsListScreen> self(this);
    AppRouter *router = AppRouter::of(this);
    if (!router)
        co_return;
    AppRouter::Query query;
    query.append({ QString::fromLatin1("intent"), QString::fromLatin1("create") });
    const std::any result = co_await router->pushNamedForResult(
        QString::fromLatin1("support"), QMap<QString, QString>(), query);
    if (!self || !isRouteMounted(self))
        co_return;
    // Reloads whatever the result was; the returned id just decides whether a conversation opens
    // as well. An empty id opens none.
    self->m_bloc->add(TicketListRequestEvent { true });
    const QString *created = std::any_cast<QString>(&result);
    if (created && !created->isEmpty())
        co_await self->openTicket(*created);
}

void TicketsListScreen::placeFab()
{
    if (!m_fab)
        return;
    const auto &s = ticketScreenStyle();
    // The button sits at the end corner of the reading direction.
    const QRect ltr(width() - s.fabMargin - s.fabSize, height() - s.fabMargin - s.fabSize,
        s.fabSize, s.fabSize);
    // Computed for left to right, then mirrored. In a screen 400 wide with a margin of 16 and a
    // button of 56 the left edge is 400 - 16 - 56 = 328, which becomes 16 when the direction is
    // right to left.
    m_fab->setGeometry(mirrored(this, ltr));
    m_fab->raise();
}

void TicketsListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFab();
}

void TicketsListScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
