#pragma once
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "share/tickets/data/model/ticket_model.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class ITicketRepository;

// An error as published: shared, so observers tell a new failure from the one they already
// showed by identity even when the texts are the same.
using TicketError = std::shared_ptr<const ZuvoException>;

struct TicketState
{
    bool loading = false;
    bool detailLoading = false;
    bool createLoading = false;
    bool replyLoading = false;
    bool closeLoading = false;
    bool rateLoading = false;
    TicketError error;
    TicketError detailError;
    TicketError createError;
    TicketError replyError;
    TicketError closeError;
    TicketError rateError;
    QList<TicketModel> tickets;
    std::optional<TicketModel> selectedTicket;
    std::optional<TicketModel> createdTicket;

    // Set per publish: two states are equal only when they are the same publish, so every
    // publish reaches the observers.
    quint64 revision = 0;
    bool operator==(const TicketState &other) const { return revision == other.revision; }
};

// What a copy changes: a given value replaces the field, a clear flag empties it (and wins).
struct TicketStateChange
{
    std::optional<bool> loading, detailLoading, createLoading, replyLoading, closeLoading,
        rateLoading;
    TicketError error, detailError, createError, replyError, closeError, rateError;
    std::optional<QList<TicketModel>> tickets;
    std::optional<TicketModel> selectedTicket;
    std::optional<TicketModel> createdTicket;
    bool clearError = false, clearDetailError = false, clearCreateError = false,
         clearReplyError = false, clearCloseError = false, clearRateError = false,
         clearCreatedTicket = false;
};

TicketState copyWith(const TicketState &state, const TicketStateChange &change);

struct TicketListRequestEvent
{
    bool silent = false;
};
struct TicketDetailRequestEvent
{
    QString ticketId;
};
struct TicketCreateSubmitEvent
{
    QString subject;
    std::optional<QString> category;
    std::optional<QString> message;
    QStringList attachmentPaths;
};
struct TicketClearCreateStateEvent
{
};
struct TicketReplySubmitEvent
{
    QString ticketId;
    std::optional<QString> message;
    QStringList attachmentPaths;
};
struct TicketCloseSubmitEvent
{
    QString ticketId;
};
struct TicketRateSubmitEvent
{
    QString ticketId;
    qint64 rating = 0;
    std::optional<QString> comment;
};

using TicketEvent = std::variant<TicketListRequestEvent, TicketDetailRequestEvent,
    TicketCreateSubmitEvent, TicketClearCreateStateEvent, TicketReplySubmitEvent,
    TicketCloseSubmitEvent, TicketRateSubmitEvent>;

// Behind every ticket screen. Every event runs as it comes, none waits for, drops or cancels
// another; each publish copies the state current at that moment, so overlapping handlers keep
// each other's fields.
class TicketBloc : public Bloc<TicketState, TicketEvent>
{
    Q_OBJECT
public:
    explicit TicketBloc(std::shared_ptr<ITicketRepository> repository, QObject *parent = nullptr);

private:
    // Applies the change to the state current now.
    void publish(const std::shared_ptr<Emitter> &emitter,
        const std::function<void(TicketStateChange &)> &fill);

    QCoro::Task<void> onList(TicketListRequestEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onDetail(TicketDetailRequestEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onCreate(TicketCreateSubmitEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onClear(TicketClearCreateStateEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onReply(TicketReplySubmitEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onClose(TicketCloseSubmitEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onRate(TicketRateSubmitEvent event, std::shared_ptr<Emitter> emitter);

    std::shared_ptr<ITicketRepository> m_repository;
    quint64 m_revision = 0;
};

} // namespace zuvo
