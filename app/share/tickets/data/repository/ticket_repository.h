#pragma once
#include "core/resource/data_state.h"
#include "share/tickets/data/model/ticket_attachment_rules.h"
#include "share/tickets/data/model/ticket_model.h"

#include <QCoroTask>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

namespace zuvo {

class ITicketDatasource;

// The ticket calls as results; never throws.
class ITicketRepository
{
public:
    virtual ~ITicketRepository() = default;
    virtual QCoro::Task<DataState<QList<TicketModel>>> getTickets() = 0;
    virtual QCoro::Task<DataState<TicketModel>> getTicket(QString ticketId) = 0;
    virtual QCoro::Task<DataState<TicketModel>> createTicket(QStringList attachmentPaths,
        std::optional<QString> category, std::optional<QString> message, QString subject)
        = 0;
    virtual QCoro::Task<DataState<TicketMessageModel>> replyTicket(
        QStringList attachmentPaths, QString ticketId, std::optional<QString> message)
        = 0;
    virtual QCoro::Task<DataState<TicketModel>> closeTicket(QString ticketId) = 0;
    virtual QCoro::Task<DataState<TicketModel>> rateTicket(
        QString ticketId, qint64 rating, std::optional<QString> comment)
        = 0;
};

class TicketRepositoryIMPL : public ITicketRepository
{
public:
    // `probe` answers for the files before sending; the real disk when empty.
    explicit TicketRepositoryIMPL(
        std::shared_ptr<ITicketDatasource> datasource, TicketFileProbe probe = {});

    QCoro::Task<DataState<QList<TicketModel>>> getTickets() override;
    QCoro::Task<DataState<TicketModel>> getTicket(QString ticketId) override;
    // Create and reply run the attachment check first; a refusal sends nothing.
    QCoro::Task<DataState<TicketModel>> createTicket(QStringList attachmentPaths,
        std::optional<QString> category, std::optional<QString> message, QString subject) override;
    QCoro::Task<DataState<TicketMessageModel>> replyTicket(
        QStringList attachmentPaths, QString ticketId, std::optional<QString> message) override;
    QCoro::Task<DataState<TicketModel>> closeTicket(QString ticketId) override;
    QCoro::Task<DataState<TicketModel>> rateTicket(
        QString ticketId, qint64 rating, std::optional<QString> comment) override;

private:
    std::shared_ptr<ITicketDatasource> m_datasource;
    TicketFileProbe m_probe;
};

// The service's known ticket errors get fixed texts; everything else the general conversion.
ZuvoException ticketExceptionFromError(std::exception_ptr failure);

} // namespace zuvo
