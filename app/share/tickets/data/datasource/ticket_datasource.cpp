/*
 * Sends the ticket requests over HTTP and turns the answers into ticket models. Each call awaits
 * authorized() for options that carry the access token, then sends its request and parses the JSON
 * answer. Creating and replying share requirePayload(), which turns away an empty message without
 * files, and bodyOf(), which picks JSON or a multipart form. Nothing is caught here, so failures
 * reach whoever awaits the task.
 */
#include "share/tickets/data/datasource/ticket_datasource.h"

#include "core/network/http_client.h"
#include "core/network/path_segment.h"
#include "core/session/auth_manager.h"
#include "core/utils/optional_text.h"
#include "share/tickets/data/model/ticket_attachment_rules.h"

namespace zuvo {

namespace {

using Fields = QList<std::pair<QString, QString>>;

// The token is asked for on each call and not kept, so a request uses the one the auth manager
// gives at that moment.
QCoro::Task<RequestOptions> authorized(std::shared_ptr<IAuthManager> authManager)
{
    const std::optional<QString> token = co_await authManager->getAccessToken();
    RequestOptions options;
    options.headers.set(
        "Authorization", "Bearer " + (token ? token->toUtf8() : QByteArray("null")));
    co_return options;
}

// Ticket "12" gives "tickets/12" without an action and "tickets/12/reply" with "reply". Only the
// identifier is encoded; the action is appended as it stands.
QString ticketPath(const QString &ticketId, const char *action = nullptr)
{
    QString path = QString::fromLatin1("tickets/") + encodePathSegment(ticketId);
    if (action)
        path += QLatin1Char('/') + QString::fromLatin1(action);
    return path;
}

// Files alone are enough, and so is text alone; a message that trimmedOrNone reduces to none
// counts as missing.
void requirePayload(const std::optional<QString> &message, const QStringList &attachments)
{
    if (!trimmedOrNone(message) && attachments.isEmpty())
        throw TicketPayloadError();
}

// Encoded here so that members keep their order (the client's JSON encoder sorts them).
QByteArray jsonBytes(const Json &object)
{
    return QByteArray::fromStdString(object.dump());
}

// JSON without files; a multipart form (fields first, then one "attachments" part per file)
// with them.
RequestBody bodyOf(const Fields &fields, const QStringList &attachments)
{
    if (attachments.isEmpty()) {
        Json object = Json::object();
        // Each value is written as a JSON string, so a number does not belong in these fields;
        // rateTicket builds its own object for that reason.
        for (const auto &[name, value] : fields)
            object[name.toStdString()] = value.toStdString();
        return jsonBytes(object);
    }
    MultipartForm form;
    form.fields = fields;
    for (const QString &path : attachments) {
        MultipartFile file;
        file.field = QStringLiteral("attachments");
        file.filePath = path;
        file.fileName = ticketAttachmentFileName(path);
        // The type is worked out from the file name set on the line before, so these two steps
        // must keep their order.
        file.contentType = ticketAttachmentContentType(file.fileName);
        form.files << file;
    }
    return form;
}

// For calls answered with a single object. getTickets does not use it and hands the whole answer
// to listFromJson.
const Json &objectAnswer(const Json &answer)
{
    return json::expectObject(answer, "ticket answer");
}

} // namespace

TicketDatasourceIMPL::TicketDatasourceIMPL(
    std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager)
    : m_client(std::move(client))
    , m_authManager(std::move(authManager))
{ }

QCoro::Task<QList<TicketModel>> TicketDatasourceIMPL::getTickets()
{
    // Taken before the first wait: from there on only locals are used, so the call can finish even
    // if this datasource is destroyed meanwhile. The other calls do the same.
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await authorized(m_authManager);
    const HttpResponse response = co_await client->get(QString::fromLatin1("tickets"), options);
    co_return TicketModel::listFromJson(response.json());
}

QCoro::Task<TicketModel> TicketDatasourceIMPL::getTicket(QString ticketId)
{
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await authorized(m_authManager);
    const HttpResponse response = co_await client->get(ticketPath(ticketId), options);
    co_return TicketModel::fromJson(objectAnswer(response.json()));
}

QCoro::Task<TicketModel> TicketDatasourceIMPL::createTicket(QStringList attachmentPaths,
    std::optional<QString> category, std::optional<QString> message, QString subject)
{
    // Checked before the token is read, so an empty payload costs no request. As this is a
    // coroutine, the exception appears when the task is awaited.
    requirePayload(message, attachmentPaths);
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await authorized(m_authManager);
    Fields fields;
    fields.append({ QString::fromLatin1("subject"), subject });
    // A ticket without a category is sent as "other", so the field is present in each create
    // request.
    fields.append(
        { QString::fromLatin1("category"), category ? *category : QString::fromLatin1("other") });
    // With files but no text the message field is left out, not sent empty.
    if (const auto text = trimmedOrNone(message))
        fields.append({ QString::fromLatin1("message"), *text });
    // Must follow the same test as bodyOf(). It stays empty for a form, because a multipart type
    // has to name the form's boundary, which is not known here.
    options.contentType = attachmentPaths.isEmpty() ? QByteArray("application/json") : QByteArray();
    const HttpResponse response = co_await client->post(
        QString::fromLatin1("tickets"), bodyOf(fields, attachmentPaths), options);
    co_return TicketModel::fromJson(objectAnswer(response.json()));
}

QCoro::Task<TicketMessageModel> TicketDatasourceIMPL::replyTicket(
    QStringList attachmentPaths, QString ticketId, std::optional<QString> message)
{
    requirePayload(message, attachmentPaths);
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await authorized(m_authManager);
    Fields fields;
    // With files alone the field list stays empty and the form holds just the file parts.
    if (const auto text = trimmedOrNone(message))
        fields.append({ QString::fromLatin1("message"), *text });
    options.contentType = attachmentPaths.isEmpty() ? QByteArray("application/json") : QByteArray();
    const HttpResponse response = co_await client->post(
        ticketPath(ticketId, "reply"), bodyOf(fields, attachmentPaths), options);
    co_return TicketMessageModel::fromJson(objectAnswer(response.json()));
}

QCoro::Task<TicketModel> TicketDatasourceIMPL::closeTicket(QString ticketId)
{
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await authorized(m_authManager);
    // Closing needs nothing beyond the path, so the body is a default-made one and no content type
    // is set.
    const HttpResponse response
        = co_await client->post(ticketPath(ticketId, "close"), RequestBody {}, options);
    co_return TicketModel::fromJson(objectAnswer(response.json()));
}

QCoro::Task<TicketModel> TicketDatasourceIMPL::rateTicket(
    QString ticketId, qint64 rating, std::optional<QString> comment)
{
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await authorized(m_authManager);
    Json body = Json::object();
    // Stored as a number: a rating of 5 is sent as 5, where bodyOf() would send "5".
    body["rating"] = rating;
    if (const auto text = trimmedOrNone(comment))
        body["rating_comment"] = text->toStdString();
    options.contentType = "application/json";
    const HttpResponse response = co_await client->post(
        ticketPath(ticketId, "rate"), RequestBody { jsonBytes(body) }, options);
    co_return TicketModel::fromJson(objectAnswer(response.json()));
}

} // namespace zuvo
