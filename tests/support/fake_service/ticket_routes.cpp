/*
 * Answers the support ticket API from memory and supplies the sample tickets to fill it with. A
 * request is split by its path, recorded, checked for a token and for a queued failure, and only
 * then listed, created, read, replied to, closed or rated. The handlers and the test share one
 * state object, so a test can change tickets or queue failures between calls and read back what
 * was received. Files sent with a message are kept in that state and served again by a second
 * route at the address the message carries.
 */
#include "support/fake_service/ticket_routes.h"

#include "support/fake_service/fake_service.h"
#include "support/fake_service/session_routes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QUrl>

namespace zuvo::fake {

namespace {

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// The sample conversations' name for the asking user; answers show the signed-in user's own.
const QString ticketAskerPlaceholder = QStringLiteral("sample_user");

// Works on a copy, so the stored ticket keeps the placeholder and the next answer can carry
// another user's name. Messages from support, and those already stored under a real name, pass
// through unchanged.
QJsonObject ticketNamedFor(QJsonObject ticket, const QString &name)
{
    QJsonArray messages = ticket.value("messages").toArray();
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        QJsonObject message = it->toObject();
        if (!message.value("is_admin").toBool()
            && message.value("sender_name").toString() == ticketAskerPlaceholder) {
            message["sender_name"] = name;
            *it = message;
        }
    }
    ticket["messages"] = messages;
    return ticket;
}

// Reads one parameter of a header value: for name in `form-data; name="message"` it returns
// message without the quotes. A piece has to start with the name and "=", so asking for name
// doesn't match filename. A missing parameter gives an empty array.
QByteArray headerParameter(const QByteArray &header, const QByteArray &name)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        if (piece.startsWith(name + '=')) {
            QByteArray value = piece.mid(name.size() + 1);
            // The size check matters for a value that is a single quote character: it both starts
            // and ends with one, yet has no pair to strip.
            if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// The type a file was sent with, or the one its name and bytes tell when it came without one.
QByteArray ticketFileType(const MultipartPart &file)
{
    // The generic binary type says nothing about the content, so it counts as no type at all.
    if (!file.contentType.isEmpty() && file.contentType != "application/octet-stream")
        return file.contentType;
    return QMimeDatabase().mimeTypeForFileNameAndData(file.fileName, file.body).name().toLatin1();
}

// Keeps the files and answers their records, each at an address of its own on the request's host.
QJsonObject messageOf(TicketFakeState &state, const FakeRequest &request, const QString &text,
    const QList<MultipartPart> &files, bool admin, const QString &sender)
{
    const QString host = request.host();
    const QString origin
        = QStringLiteral("https://") + (host.startsWith(u"api.") ? host.mid(4) : host);
    QJsonArray attachments;
    for (const MultipartPart &file : files) {
        // The file is added before its record is built, so the list's size is already its number,
        // counted from 1. The upload route subtracts 1 again to find it, so entries must not be
        // removed or reordered while messages still point at them. Percent-encoding the name keeps
        // a "/" or "?" in it from changing the path.
        state.uploads << file;
        attachments.append(QJsonObject {
            { "id", int(state.uploads.size()) },
            { "url",
                origin + QStringLiteral("/uploads/tickets/%1/").arg(state.uploads.size())
                    + QString::fromLatin1(QUrl::toPercentEncoding(file.fileName)) },
            { "original_name", file.fileName },
            { "content_type", QString::fromLatin1(ticketFileType(file)) },
            { "size_bytes", file.body.size() },
            { "created_at", now() },
        });
    }
    return QJsonObject {
        { "id", QString::number(QDateTime::currentMSecsSinceEpoch()) },
        { "sender", admin ? 1 : 42 },
        { "sender_name", sender },
        { "message", text },
        { "is_admin", admin },
        { "created_at", now() },
        { "attachments", attachments },
    };
}

// The fields and files of a create or reply body, JSON or multipart.
struct Payload
{
    QJsonObject fields;
    QList<MultipartPart> files;
};

// A body without multipart parts is taken as JSON and brings no files. In a multipart body every
// field becomes a string, and a field sent twice keeps its last value.
Payload payloadOf(const TicketFakeState::Received &received)
{
    Payload payload;
    if (received.parts.isEmpty()) {
        payload.fields = received.json;
        return payload;
    }
    for (const MultipartPart &part : received.parts) {
        if (part.isFile())
            payload.files << part;
        else
            payload.fields.insert(part.name, QString::fromUtf8(part.body));
    }
    return payload;
}

FakeResponse notFound()
{
    return FakeResponse::error(404, "Not Found", QJsonObject { { "detail", "Not found." } });
}

} // namespace

// Walks the body from one boundary to the next. With boundary b, the body `--b`, headers, blank
// line, `hi`, `--b--` gives one part holding hi, and the "--" after the second boundary ends the
// loop. A body that breaks off early gives the parts completed before the break, and another
// content type gives none.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    QList<MultipartPart> parts;
    if (!contentType.toLower().startsWith("multipart/form-data"))
        return parts;
    // The type is compared in lower case, but the boundary is taken from the header as sent,
    // because it must match the body byte for byte.
    const QByteArray boundary = "--" + headerParameter(contentType, "boundary");
    // Only the two dashes are left when the header names no boundary, and searching for those
    // alone would cut the body in wrong places.
    if (boundary.size() <= 2)
        return parts;
    qsizetype at = body.indexOf(boundary);
    while (at >= 0) {
        at += boundary.size();
        if (body.mid(at, 2) == "--")
            break;
        at += 2; // CRLF after the boundary line
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        // The line break before a boundary belongs to the boundary, so it is searched for together
        // with it and stays out of the part's content.
        const qsizetype next = body.indexOf("\r\n" + boundary, at);
        if (headersEnd < 0 || next < 0)
            break;
        MultipartPart part;
        // Splitting at the line feed leaves a carriage return on each line, which the trim
        // removes. Header names are lower-cased because senders differ in how they write them.
        for (const QByteArray &line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParameter(value, "name"));
                // A part without this parameter keeps its file name unset, while one with an empty
                // name still goes through the assignment.
                if (value.contains("filename="))
                    part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // With the headers ending at 10 and the next boundary's line break at 16, the content
        // starts at 14 and is 16 - 10 - 4 = 2 bytes long. Cutting by position keeps binary files
        // intact, including zero bytes and line breaks.
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts << part;
        // Skips the line break so that the next round starts exactly on the boundary, as the first
        // one did.
        at = next + 2;
    }
    return parts;
}

// Queues one failure for a later request; several calls are used up in the order they were made.
// The error and code arguments replace keys of the same name in extra, and an empty one adds no
// key. The reason phrase follows only the 500 limit, so a 429 is also sent as "Bad Request".
void TicketFakeState::failWith(
    int status, const QString &error, const QString &code, const QJsonObject &extra)
{
    QJsonObject body = extra;
    if (!error.isEmpty())
        body.insert("error", error);
    if (!code.isEmpty())
        body.insert("code", code);
    failures << FakeResponse::error(
        status, status >= 500 ? "Internal Server Error" : "Bad Request", body);
}

// Queues an error whose body is a web page, for checking how a client copes when the answer isn't
// JSON.
void TicketFakeState::failWithHtml()
{
    failures << FakeResponse::raw("<html><body><h1>Server Error (500)</h1></body></html>",
        "text/html", 500, "Internal Server Error");
}

// Keeps the order of arrival. Calls refused for their token or answered with a queued failure are
// included, since they are recorded before either check.
QList<TicketFakeState::Received> TicketFakeState::receivedOf(const QString &action) const
{
    QList<Received> out;
    for (const Received &entry : received)
        if (entry.action == action)
            out << entry;
    return out;
}

// Compares ids as text, so a ticket stored with the number 12 and one with the string "12" are
// both found by "12". The pointer leads into the ticket list itself: writing through it changes
// the stored ticket, and adding or removing tickets makes it invalid.
QJsonObject *TicketFakeState::find(const QString &id)
{
    for (QJsonObject &ticket : tickets)
        if (ticket.value("id").toVariant().toString() == id)
            return &ticket;
    return nullptr;
}

// The session must not be null, as the handler reads its user on each call it gets to answer. The
// handlers share ownership of the state, so it lives as long as the routes do, even if the caller
// drops the returned pointer.
std::shared_ptr<TicketFakeState> registerTicketRoutes(
    FakeService &service, std::shared_ptr<SessionFakeState> session)
{
    auto state = std::make_shared<TicketFakeState>();

    const auto handle = [state, session](const FakeRequest &request) -> FakeResponse {
        // The raw target keeps an encoded "/" inside the id.
        QByteArray target = request.target;
        if (const qsizetype query = target.indexOf('?'); query >= 0)
            target.truncate(query);
        QList<QByteArray> segments = target.split('/');
        // Dropping empty pieces removes the one before the leading slash and makes
        // /api/v1/tickets/12/ the same as /api/v1/tickets/12. Both give four segments.
        segments.removeAll(QByteArray());
        // api, v1, tickets, [id], [action]
        if (segments.size() < 3 || segments.size() > 5)
            return notFound();
        TicketFakeState::Received received;
        received.method = request.method;
        received.authorization = request.header("Authorization");
        received.contentType = request.header("Content-Type");
        received.rawBody = request.body;
        received.json = request.jsonBody();
        received.parts = parseMultipart(received.contentType, request.body);
        // Decoding happens after the split, so an id sent as a%2Fb stays one segment here and
        // becomes a/b.
        if (segments.size() >= 4)
            received.ticketId = QUrl::fromPercentEncoding(segments[3]);
        const QByteArray action = segments.size() == 5 ? segments[4] : QByteArray();
        // The name is chosen from the path first and the method second. A PUT on the collection is
        // therefore recorded as "list", but the list branch takes only GET and the call ends as a
        // 404.
        if (segments.size() == 3)
            received.action = request.method == "POST" ? "create" : "list";
        else if (action.isEmpty())
            received.action = "detail";
        else
            received.action = QString::fromLatin1(action);
        state->received << received;

        // Skipping the 7 characters of "Bearer " leaves the token, which is looked up in the
        // session's current set. Expiring or refreshing tokens there takes effect on the next
        // ticket call. An open state skips the check altogether.
        if (!state->open) {
            const QByteArray header = received.authorization;
            if (!header.startsWith("Bearer ")
                || !session->validAccess.contains(QString::fromUtf8(header.mid(7))))
                return FakeResponse::error(401, "Unauthorized",
                    QJsonObject { { "detail", "Given token not valid for any token type" },
                        { "code", "token_not_valid" } });
        }
        // Comes after the token check, so a call refused with 401 doesn't use up a queued failure
        // and the retry with a new token still meets it.
        if (!state->failures.isEmpty())
            return state->failures.takeFirst();

        const QString &kind = received.action;
        const QString signedIn = session->user.value("username").toString();
        const QString asker = signedIn.isEmpty() ? ticketAskerPlaceholder : signedIn;
        if (kind == "list" && request.method == "GET") {
            QJsonArray list;
            for (const QJsonObject &ticket : std::as_const(state->tickets))
                list.append(ticketNamedFor(ticket, asker));
            // An empty wrapper sends the bare array; otherwise the array is put in an object under
            // that key, so a test can try both shapes.
            if (state->listWrapper.isEmpty())
                return FakeResponse::json(list);
            return FakeResponse::json(QJsonObject { { state->listWrapper, list } });
        }
        if (kind == "create" && request.method == "POST") {
            const Payload payload = payloadOf(received);
            const QString message = payload.fields.value("message").toString();
            QJsonArray messages;
            messages.append(messageOf(*state, request, message, payload.files, false, asker));
            // The nulls are needed as they stand: the rate branch takes only a null rating as not
            // yet rated. A subject or category missing from the request becomes an empty string
            // and isn't refused.
            QJsonObject ticket {
                { "id", QString::number(state->nextId++) },
                { "subject", payload.fields.value("subject").toString() },
                { "category", payload.fields.value("category").toString() },
                { "status", "open" },
                { "created_at", now() },
                { "updated_at", now() },
                { "closed_at", QJsonValue::Null },
                { "user", 42 },
                { "rating", QJsonValue::Null },
                { "rating_comment", "" },
                { "messages", messages },
                { "rated_staff", QJsonArray {} },
            };
            // New tickets go to the front, so the list answers the latest created first.
            state->tickets.prepend(ticket);
            return FakeResponse::json(ticket, 201, "Created");
        }
        // The branches below change the stored ticket through this pointer, so none of them may
        // add to the ticket list while using it.
        QJsonObject *ticket = state->find(received.ticketId);
        if (!ticket)
            return notFound();
        if (kind == "detail" && request.method == "GET")
            return FakeResponse::json(ticketNamedFor(*ticket, asker));
        // Past this point each action changes the ticket, and only POST may do that.
        if (request.method != "POST")
            return notFound();
        if (kind == "reply") {
            if (ticket->value("status").toString() == "closed")
                return FakeResponse::error(
                    400, "Bad Request", QJsonObject { { "error", "ticket is closed" } });
            const Payload payload = payloadOf(received);
            const QJsonObject message = messageOf(*state, request,
                payload.fields.value("message").toString(), payload.files, false, asker);
            // The array read from the ticket is a copy, so it has to be inserted again for the
            // reply to be kept. The answer is the new message alone, not the whole ticket.
            QJsonArray messages = ticket->value("messages").toArray();
            messages.append(message);
            ticket->insert("messages", messages);
            ticket->insert("updated_at", now());
            return FakeResponse::json(message, 201, "Created");
        }
        // Closing opens the way to rating: a ticket goes from closed to rated, and neither step
        // can be done twice.
        if (kind == "close") {
            if (ticket->value("status").toString() == "closed")
                return FakeResponse::error(
                    400, "Bad Request", QJsonObject { { "error", "ticket is already closed" } });
            ticket->insert("status", "closed");
            ticket->insert("closed_at", now());
            return FakeResponse::json(ticketNamedFor(*ticket, asker));
        }
        if (kind == "rate") {
            if (ticket->value("status").toString() != "closed")
                return FakeResponse::error(
                    400, "Bad Request", QJsonObject { { "error", "ticket is not closed" } });
            // A ticket with no rating key at all reads as undefined, which is not null, and is
            // treated as already rated. Tickets put in by a test need an explicit null to be
            // ratable.
            if (!ticket->value("rating").isNull())
                return FakeResponse::error(
                    400, "Bad Request", QJsonObject { { "error", "ticket is already rated" } });
            const QJsonValue rating = received.json.value("rating");
            // The string "4" is refused because it is not a number. For 4.5 toInt() gives its
            // default of 0, which the lower limit refuses.
            if (!rating.isDouble() || rating.toInt() < 1 || rating.toInt() > 5)
                return FakeResponse::error(400, "Bad Request",
                    QJsonObject {
                        { "rating", QJsonArray { "Ensure this value is between 1 and 5." } } });
            ticket->insert("rating", rating.toInt());
            ticket->insert("rating_comment", received.json.value("rating_comment").toString());
            return FakeResponse::json(ticketNamedFor(*ticket, asker));
        }
        // Reached by a POST with an unknown action, and by a POST to a ticket's own address, which
        // is named "detail" but is answered only for GET.
        return notFound();
    };
    service.route("*", QStringLiteral("/api/v1/tickets"), handle);
    service.route("*", QStringLiteral("/api/v1/tickets/*"), handle);
    // The attached files as they came, at the addresses their messages carry.
    service.route("GET", QStringLiteral("/uploads/tickets/{number}/{name}"),
        [state](const FakeRequest &request) {
            // Uploads are numbered from 1, so with three files kept, 1 to 3 are served and 0, 4 or
            // text give an empty 404. The name in the path isn't compared, and no token is asked
            // for.
            bool ok = false;
            const qsizetype number = request.params.value(QStringLiteral("number")).toLong(&ok);
            if (!ok || number < 1 || number > state->uploads.size())
                return FakeResponse::empty(404, "Not Found");
            const MultipartPart &file = state->uploads.at(number - 1);
            return FakeResponse::raw(file.body, ticketFileType(file));
        });
    return state;
}

// Two tickets with fixed times, so their content is the same on every run: one answered and not
// yet rated, one closed and rated, which refuses replies and a second rating.
QList<QJsonObject> sampleTickets()
{
    const auto message = [](const char *sender, const char *text, bool admin, const char *at) {
        return QJsonObject { { "id", QString::fromLatin1(at) }, { "sender_name", sender },
            { "message", QString::fromUtf8(text) }, { "is_admin", admin }, { "created_at", at },
            { "attachments", QJsonArray {} } };
    };
    return {
        QJsonObject { { "id", "12" }, { "subject", "Subtitles out of sync" },
            { "category", "subtitle_issue" }, { "status", "answered" },
            { "created_at", "2026-12-10T09:12:00Z" }, { "updated_at", "2026-12-11T15:40:00Z" },
            { "closed_at", QJsonValue::Null }, { "user", 42 }, { "rating", QJsonValue::Null },
            { "rating_comment", "" },
            { "messages",
                QJsonArray { message("sample_user", "Episode 4 subtitles run two seconds late.",
                                 false, "2026-12-10T09:12:00Z"),
                    message("Support", "Thanks, a fixed file is on its way.", true,
                        "2026-12-11T15:40:00Z") } },
            { "rated_staff", QJsonArray {} } },
        QJsonObject { { "id", "9" }, { "subject", "Request: a new season" },
            { "category", "request_anime" }, { "status", "closed" },
            { "created_at", "2026-11-02T18:00:00Z" }, { "updated_at", "2026-11-04T08:00:00Z" },
            { "closed_at", "2026-11-04T08:00:00Z" }, { "user", 42 }, { "rating", 5 },
            { "rating_comment", "Quick answer" },
            { "messages",
                QJsonArray { message("sample_user", "Please add the second season.", false,
                    "2026-11-02T18:00:00Z") } },
            { "rated_staff", QJsonArray {} } },
    };
}

// Builds tickets dated back from the given moment, so that a view grouping messages by day shows
// the same days whenever it runs. Between them they hold the harder cases: Markdown, raw HTML,
// attachments, a message without a time, a ticket with no messages and a status the handlers never
// set.
QList<QJsonObject> sampleConversationTickets(const QDateTime &now)
{
    // Sets the clock in local time and converts last, so the day and hour hold in the viewer's own
    // zone. With now on 10 June in UTC+3, at(2, 9, 15) is 8 June 09:15 local and is written as
    // 06:15 UTC.
    const auto at = [&now](int daysBack, int hour, int minute) {
        QDateTime local = now.toLocalTime().addDays(-daysBack);
        local.setTime(QTime(hour, minute));
        return local.toUTC().toString(Qt::ISODate);
    };
    const auto attachment = [](const char *url, const char *name, const char *type) {
        return QJsonObject { { "id", 1 }, { "url", url }, { "original_name", name },
            { "content_type", type }, { "size_bytes", 2048 } };
    };
    // The id is derived from the text, so the same text keeps its id when the list is built again,
    // and replaced text needs a new one.
    const auto message = [](const char *sender, const QString &text, bool admin,
                             const QJsonValue &createdAt, QJsonArray attachments = {}) {
        return QJsonObject { { "id", QString::number(qHash(text)) }, { "sender_name", sender },
            { "message", text }, { "is_admin", admin }, { "created_at", createdAt },
            { "attachments", attachments } };
    };
    // One time serves as created, updated and, for a closed ticket, closed. Other statuses get a
    // null closing time.
    const auto ticket = [](const char *id, const char *subject, const char *category,
                            const char *status, const QString &createdAt, const QJsonValue &rating,
                            QJsonArray messages) {
        return QJsonObject { { "id", id }, { "subject", subject }, { "category", category },
            { "status", status }, { "created_at", createdAt }, { "updated_at", createdAt },
            { "closed_at",
                QString::fromLatin1(status) == "closed" ? QJsonValue(createdAt) : QJsonValue() },
            { "user", 42 }, { "rating", rating }, { "rating_comment", "" },
            { "messages", messages }, { "rated_staff", QJsonArray {} } };
    };

    // demoConversationTickets() edits this list by position: it replaces entry 2 and copies the
    // time of entry 3 to entry 4. Adding or moving messages here means changing those numbers too.
    const QJsonArray conversation {
        message("sample_user",
            QStringLiteral("Episode 3 **stops** after `00:42` every time.\nSame on both servers."),
            false, at(2, 9, 15),
            QJsonArray { attachment(sampleAttachmentImageUrl, "screen.png", "image/png"),
                attachment(sampleAttachmentPdfUrl, "receipt.pdf", "application/pdf") }),
        message("Support",
            QStringLiteral("> Same on both servers.\n\nThanks! Please read "
                           "[the playback guide](https://zuvo.example/help/playback)."),
            true, at(2, 11, 5)),
        message("sample_user",
            QStringLiteral("Tried it. [local file](file:///etc/passwd) "
                           "<b>raw html</b> <img src=\"https://zuvo.example/tracker.png\"> "
                           "![inline](")
                + QString::fromLatin1(sampleMarkdownImageUrl) + QStringLiteral(")"),
            false, at(1, 20, 30),
            QJsonArray { attachment(sampleAttachmentMissingUrl, "missing.png", "image/png") }),
        message("Support", QStringLiteral("A fix is on its way today."), true, at(0, 8, 0)),
        message("sample_user", QStringLiteral("Thank you!"), false, QJsonValue()),
    };
    // Of the two closed tickets, 9 already has a rating and 7 has none, so both outcomes of the
    // rate call can be tried.
    return {
        ticket("21", "Playback stops on episode 3", "playback_issue", "open", at(2, 9, 15),
            QJsonValue(), conversation),
        ticket("12", "Subtitles out of sync", "subtitle_issue", "answered", at(1, 10, 0),
            QJsonValue(),
            QJsonArray {
                message("sample_user", QStringLiteral("Episode 4 runs late."), false, at(1, 10, 0)),
                message("Support",
                    QStringLiteral("Thanks for telling us: the fixed subtitles are online now."),
                    true, at(1, 14, 20)) }),
        ticket("9", "Request: a new season", "request_anime", "closed", at(20, 18, 0),
            QJsonValue(5),
            QJsonArray { message(
                "sample_user", QStringLiteral("Please add season two."), false, at(20, 18, 0)) }),
        ticket("7", "Cannot change my avatar", "account_issue", "closed", at(9, 12, 0),
            QJsonValue(),
            QJsonArray {
                message("sample_user", QStringLiteral("The upload fails."), false, at(9, 12, 0)) }),
        ticket("5", "Where is my invoice?", "other", "pending_review", at(4, 16, 45), QJsonValue(),
            QJsonArray {}),
    };
}

// Takes the sample conversations and swaps the deliberately awkward content for ordinary text,
// picking tickets by id and leaving the others as they are.
QList<QJsonObject> demoConversationTickets(const QDateTime &now)
{
    QList<QJsonObject> tickets = sampleConversationTickets(now);
    for (QJsonObject &ticket : tickets) {
        // This is a copy of the ticket's messages; the edits below count only because it is stored
        // back at the end of the loop.
        QJsonArray messages = ticket.value("messages").toArray();
        const QString id = ticket.value("id").toString();
        if (id == QLatin1String("21")) {
            // In place of the raw HTML, the local file link, the inline picture and the one
            // that is gone.
            QJsonObject tried = messages.at(2).toObject();
            const QString text
                = QStringLiteral("Tried the other server too: it stops at the same second.");
            tried["id"] = QString::number(qHash(text));
            tried["message"] = text;
            tried["attachments"] = QJsonArray {};
            messages.replace(2, tried);
            // A message without a time opens a day chip of its own after the last one.
            QJsonObject thanks = messages.at(4).toObject();
            thanks["created_at"] = messages.at(3).toObject().value("created_at");
            messages.replace(4, thanks);
        } else if (id == QLatin1String("5")) {
            // This ticket comes with an unusual status and no messages, so it gets a plain status
            // and a first message dated at its creation. The placeholder as sender lets the
            // answers show the signed-in user's name.
            ticket["status"] = "open";
            const QString text = QStringLiteral(
                "I paid for the yearly plan yesterday. Where can I find the invoice?");
            messages.append(QJsonObject { { "id", QString::number(qHash(text)) },
                { "sender_name", ticketAskerPlaceholder }, { "message", text },
                { "is_admin", false }, { "created_at", ticket.value("created_at") },
                { "attachments", QJsonArray {} } });
        }
        ticket["messages"] = messages;
    }
    return tickets;
}

} // namespace zuvo::fake
