#pragma once
#include "share/tickets/data/model/ticket_model.h"

#include <QCoroTask>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuvo {

class HttpClient;
class IAuthManager;

// A create or reply without text and without files.
class TicketPayloadError : public std::invalid_argument
{
public:
    TicketPayloadError()
        : std::invalid_argument("message or attachments required")
    { }
};

// The ticket calls. Every call throws on failure (TransportError, JsonReadError,
// TicketPayloadError).
class ITicketDatasource
{
public:
    virtual ~ITicketDatasource() = default;
    virtual QCoro::Task<QList<TicketModel>> getTickets() = 0;
    virtual QCoro::Task<TicketModel> getTicket(QString ticketId) = 0;
    virtual QCoro::Task<TicketModel> createTicket(QStringList attachmentPaths,
        std::optional<QString> category, std::optional<QString> message, QString subject)
        = 0;
    virtual QCoro::Task<TicketMessageModel> replyTicket(
        QStringList attachmentPaths, QString ticketId, std::optional<QString> message)
        = 0;
    virtual QCoro::Task<TicketModel> closeTicket(QString ticketId) = 0;
    virtual QCoro::Task<TicketModel> rateTicket(
        QString ticketId, qint64 rating, std::optional<QString> comment)
        = 0;
};

class TicketDatasourceIMPL : public ITicketDatasource
{
public:
    TicketDatasourceIMPL(
        std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager);

    // Every call sends "Authorization: Bearer <token>", "Bearer null" when signed out.
    QCoro::Task<QList<TicketModel>> getTickets() override;
    QCoro::Task<TicketModel> getTicket(QString ticketId) override;
    // Without files the fields go as JSON, with files as a multipart form.
    QCoro::Task<TicketModel> createTicket(QStringList attachmentPaths,
        std::optional<QString> category, std::optional<QString> message, QString subject) override;
    QCoro::Task<TicketMessageModel> replyTicket(
        QStringList attachmentPaths, QString ticketId, std::optional<QString> message) override;
    QCoro::Task<TicketModel> closeTicket(QString ticketId) override;
    QCoro::Task<TicketModel> rateTicket(
        QString ticketId, qint64 rating, std::optional<QString> comment) override;

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
