/*
 * Turns ticket events into repository calls and publishes their progress and outcome as new
 * TicketState values. A request handler publishes a loading flag, awaits the repository through
 * handlerRequest, then publishes either the data or an error in the fields of its own operation.
 * Each change passes through publish(), which lays a TicketStateChange over the current state with
 * copyWith and stamps a new revision. Handlers overlap, so anything taken from state() before an
 * await may be out of date after it.
 */
#include "share/tickets/bloc/ticket_bloc.h"

#include "core/resource/handler_request.h"
#include "share/tickets/data/repository/ticket_repository.h"

namespace zuvo {

namespace {

// Each call allocates a new object, so two failures with equal texts still have different
// pointers.
TicketError shared(const ZuvoException &error)
{
    return std::make_shared<const ZuvoException>(error);
}

// A null given error means "no change", not "no error", which is why emptying a field needs the
// separate flag.
void applyTicketError(TicketError &field, const TicketError &given, bool clear)
{
    if (clear)
        field.reset();
    else if (given)
        field = given;
}

} // namespace

TicketState copyWith(const TicketState &state, const TicketStateChange &change)
{
    // Starting from a full copy keeps whatever the change does not name, the revision included;
    // publish() overwrites that afterwards.
    TicketState next = state;
    // An absent flag differs from a false one: with loading true in the state, a change holding
    // false gives false, while a change holding nothing leaves true.
    next.loading = change.loading.value_or(state.loading);
    next.detailLoading = change.detailLoading.value_or(state.detailLoading);
    next.createLoading = change.createLoading.value_or(state.createLoading);
    next.replyLoading = change.replyLoading.value_or(state.replyLoading);
    next.closeLoading = change.closeLoading.value_or(state.closeLoading);
    next.rateLoading = change.rateLoading.value_or(state.rateLoading);
    applyTicketError(next.error, change.error, change.clearError);
    applyTicketError(next.detailError, change.detailError, change.clearDetailError);
    applyTicketError(next.createError, change.createError, change.clearCreateError);
    applyTicketError(next.replyError, change.replyError, change.clearReplyError);
    applyTicketError(next.closeError, change.closeError, change.clearCloseError);
    applyTicketError(next.rateError, change.rateError, change.clearRateError);
    if (change.tickets)
        next.tickets = *change.tickets;
    // There is no clear flag for selectedTicket, so a change can replace the selection but never
    // empty it.
    if (change.selectedTicket)
        next.selectedTicket = change.selectedTicket;
    if (change.clearCreatedTicket)
        next.createdTicket.reset();
    else if (change.createdTicket)
        next.createdTicket = change.createdTicket;
    return next;
}

TicketBloc::TicketBloc(std::shared_ptr<ITicketRepository> repository, QObject *parent)
    : Bloc(TicketState {}, parent)
    , m_repository(std::move(repository))
{
    // An event type needs a handler registered here as well as its place in TicketEvent.
    const auto concurrent = EventTransform::concurrent;
    on<TicketListRequestEvent>(concurrent, &TicketBloc::onList);
    on<TicketDetailRequestEvent>(concurrent, &TicketBloc::onDetail);
    on<TicketCreateSubmitEvent>(concurrent, &TicketBloc::onCreate);
    on<TicketClearCreateStateEvent>(concurrent, &TicketBloc::onClear);
    on<TicketReplySubmitEvent>(concurrent, &TicketBloc::onReply);
    on<TicketCloseSubmitEvent>(concurrent, &TicketBloc::onClose);
    on<TicketRateSubmitEvent>(concurrent, &TicketBloc::onRate);
}

// Fill runs before this returns, so the handlers' lambdas may capture their locals by reference.
// It starts with an empty change and needs to set only the fields that differ. Nothing is
// published once the bloc is closed or the emitter is done.
void TicketBloc::publish(
    const std::shared_ptr<Emitter> &emitter, const std::function<void(TicketStateChange &)> &fill)
{
    if (isClosed() || (emitter && emitter->isDone()))
        return;
    TicketStateChange change;
    fill(change);
    TicketState next = copyWith(state(), change);
    // The counter lives in the bloc, not in the state: the initial state has revision 0, the first
    // publish gets 1, the next 2, and so no two publishes compare equal.
    next.revision = ++m_revision;
    setState(emitter, std::move(next));
}

QCoro::Task<void> TicketBloc::onList(TicketListRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    // The coroutine and the request lambda hold their own references, so the repository stays
    // alive while the request runs.
    std::shared_ptr<ITicketRepository> repository = m_repository;
    // A silent request shows no loading and reports no failure; only its success is published, so
    // the list already shown stays when it fails.
    if (!event.silent)
        publish(emitter, [&](TicketStateChange &c) {
            c.loading = true;
            c.clearError = true;
        });
    QCoro::Task<DataState<QList<TicketModel>>> pending = handlerRequest<QList<TicketModel>>(
        emitter, [repository] { return repository->getTickets(); });
    DataState<QList<TicketModel>> result = co_await std::move(pending);
    // The emitter is held by the coroutine itself, so it is asked before anything of the bloc is
    // touched after the wait. The other handlers keep the same order.
    if (emitter->isDone())
        co_return;
    if (result.isSuccess())
        publish(emitter, [&](TicketStateChange &c) {
            c.loading = false;
            c.tickets = result.data();
            c.clearError = true;
        });
    else if (!event.silent)
        publish(emitter, [&](TicketStateChange &c) {
            c.loading = false;
            c.error = shared(result.error());
        });
}

QCoro::Task<void> TicketBloc::onDetail(
    TicketDetailRequestEvent event, std::shared_ptr<Emitter> emitter)
{
    std::shared_ptr<ITicketRepository> repository = m_repository;
    // Quiet when the requested ticket is already the selected one, as in the reload that follows a
    // reply: with "7" selected, a request for "7" shows no loading, while one for "8" does. The
    // choice is made before the wait and kept, so that the outcome is reported in the way the
    // request began.
    const bool quiet = state().selectedTicket && state().selectedTicket->id == event.ticketId;
    if (!quiet)
        publish(emitter, [&](TicketStateChange &c) {
            c.detailLoading = true;
            c.clearDetailError = true;
        });
    QCoro::Task<DataState<TicketModel>> pending = handlerRequest<TicketModel>(
        emitter, [repository, event] { return repository->getTicket(event.ticketId); });
    DataState<TicketModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (result.isSuccess())
        publish(emitter, [&](TicketStateChange &c) {
            c.detailLoading = false;
            c.selectedTicket = result.data();
            // Sent with the data, so an error left from an earlier load disappears in the same
            // publish that shows the ticket.
            c.clearDetailError = true;
        });
    else if (quiet)
        publish(emitter, [&](TicketStateChange &c) { c.replyError = shared(result.error()); });
    else
        publish(emitter, [&](TicketStateChange &c) {
            c.detailLoading = false;
            c.detailError = shared(result.error());
        });
}

QCoro::Task<void> TicketBloc::onCreate(
    TicketCreateSubmitEvent event, std::shared_ptr<Emitter> emitter)
{
    std::shared_ptr<ITicketRepository> repository = m_repository;
    // The ticket created earlier is dropped together with the old error, so while this request
    // runs createdTicket cannot be mistaken for its result.
    publish(emitter, [&](TicketStateChange &c) {
        c.createLoading = true;
        c.clearCreateError = true;
        c.clearCreatedTicket = true;
    });
    QCoro::Task<DataState<TicketModel>> pending
        = handlerRequest<TicketModel>(emitter, [repository, event] {
              return repository->createTicket(
                  event.attachmentPaths, event.category, event.message, event.subject);
          });
    DataState<TicketModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (result.isSuccess())
        publish(emitter, [&](TicketStateChange &c) {
            c.createLoading = false;
            // The new ticket goes to createdTicket only; the tickets list changes when it is next
            // loaded.
            c.createdTicket = result.data();
            c.clearCreateError = true;
        });
    else
        publish(emitter, [&](TicketStateChange &c) {
            c.createLoading = false;
            c.createError = shared(result.error());
        });
}

// Resets the three create fields in one publish, for instance before a form is shown again. It
// cancels nothing: a create still running publishes its result when it ends.
QCoro::Task<void> TicketBloc::onClear(TicketClearCreateStateEvent, std::shared_ptr<Emitter> emitter)
{
    publish(emitter, [&](TicketStateChange &c) {
        c.createLoading = false;
        c.clearCreateError = true;
        c.clearCreatedTicket = true;
    });
    co_return;
}

QCoro::Task<void> TicketBloc::onReply(
    TicketReplySubmitEvent event, std::shared_ptr<Emitter> emitter)
{
    std::shared_ptr<ITicketRepository> repository = m_repository;
    publish(emitter, [&](TicketStateChange &c) {
        c.replyLoading = true;
        c.clearReplyError = true;
    });
    QCoro::Task<DataState<TicketMessageModel>> pending
        = handlerRequest<TicketMessageModel>(emitter, [repository, event] {
              return repository->replyTicket(event.attachmentPaths, event.ticketId, event.message);
          });
    DataState<TicketMessageModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    // On failure the handler ends here, so the messages stay as they are and no reload is
    // requested.
    if (!result.isSuccess()) {
        publish(emitter, [&](TicketStateChange &c) {
            c.replyLoading = false;
            c.replyError = shared(result.error());
        });
        co_return;
    }
    // Read after the wait, because another handler may have changed the selection or its messages
    // meanwhile. An older copy would undo those changes when it is written back.
    const std::optional<TicketModel> shown = state().selectedTicket;
    // The answer is a single message, not a whole ticket, so it is appended to the selected ticket
    // if that is the one replied to: three messages become four at once, and the detail request
    // below then fetches the service's own version. For another ticket only the reply flags
    // change.
    if (shown && shown->id == event.ticketId) {
        QList<TicketMessageModel> messages = shown->messages;
        messages.append(result.data());
        publish(emitter, [&](TicketStateChange &c) {
            c.replyLoading = false;
            c.selectedTicket = shown->copyWith(messages);
            c.clearReplyError = true;
        });
    } else {
        publish(emitter, [&](TicketStateChange &c) {
            c.replyLoading = false;
            c.clearReplyError = true;
        });
    }
    // A closed holder ignores the event.
    add(TicketDetailRequestEvent { event.ticketId });
}

QCoro::Task<void> TicketBloc::onClose(
    TicketCloseSubmitEvent event, std::shared_ptr<Emitter> emitter)
{
    std::shared_ptr<ITicketRepository> repository = m_repository;
    publish(emitter, [&](TicketStateChange &c) {
        c.closeLoading = true;
        c.clearCloseError = true;
    });
    QCoro::Task<DataState<TicketModel>> pending = handlerRequest<TicketModel>(
        emitter, [repository, event] { return repository->closeTicket(event.ticketId); });
    DataState<TicketModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (result.isSuccess())
        publish(emitter, [&](TicketStateChange &c) {
            c.closeLoading = false;
            // The service's answer replaces the whole selected ticket; the tickets list is not
            // touched here.
            c.selectedTicket = result.data();
            c.clearCloseError = true;
        });
    else
        publish(emitter, [&](TicketStateChange &c) {
            c.closeLoading = false;
            c.closeError = shared(result.error());
        });
}

QCoro::Task<void> TicketBloc::onRate(TicketRateSubmitEvent event, std::shared_ptr<Emitter> emitter)
{
    std::shared_ptr<ITicketRepository> repository = m_repository;
    publish(emitter, [&](TicketStateChange &c) {
        c.rateLoading = true;
        c.clearRateError = true;
    });
    QCoro::Task<DataState<TicketModel>> pending
        = handlerRequest<TicketModel>(emitter, [repository, event] {
              return repository->rateTicket(event.ticketId, event.rating, event.comment);
          });
    DataState<TicketModel> result = co_await std::move(pending);
    if (emitter->isDone())
        co_return;
    if (!result.isSuccess()) {
        publish(emitter, [&](TicketStateChange &c) {
            c.rateLoading = false;
            c.rateError = shared(result.error());
        });
        co_return;
    }
    const TicketModel rated = result.data();
    // The list is copied after the wait, so a list loaded meanwhile is the one updated. Entries
    // with the rated identifier are replaced in place, which keeps the order; if there is none,
    // the list is published unchanged.
    QList<TicketModel> tickets = state().tickets;
    for (TicketModel &ticket : tickets)
        if (ticket.id == rated.id)
            ticket = rated;
    // The selection is replaced only when it is the rated ticket: after rating "7" with "8"
    // selected, "8" stays.
    const bool shown = state().selectedTicket && state().selectedTicket->id == rated.id;
    publish(emitter, [&](TicketStateChange &c) {
        c.rateLoading = false;
        c.tickets = tickets;
        if (shown)
            c.selectedTicket = rated;
        c.clearRateError = true;
    });
}

} // namespace zuvo
