#pragma once
#include "support/fake_service/fake_service.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zuvo::fake {

struct SessionFakeState;

// One part of a multipart/form-data body.
struct MultipartPart
{
    QString name;
    QString fileName; // empty for a text part
    QByteArray contentType;
    QByteArray body;
    bool isFile() const { return !fileName.isNull(); }
};

// Splits a multipart body by the boundary of its Content-Type; empty when it is not one.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

// The support tickets of the signed-in user; tests read what arrived and make calls fail.
struct TicketFakeState
{
    struct Received
    {
        QByteArray method;
        QString action; // "list", "detail", "create", "reply", "close", "rate"
        QString ticketId;
        QByteArray authorization;
        QByteArray contentType;
        QByteArray rawBody;
        QJsonObject json; // the body when it was JSON
        QList<MultipartPart> parts; // the body when it was a multipart form
    };

    QList<QJsonObject> tickets;
    int nextId = 100;
    // How the list answer is wrapped: "" (bare array), "results", "data" or "tickets".
    QString listWrapper;
    // When true, calls are answered without checking the token.
    bool open = false;
    // Answers the next ticket calls take instead of the normal one, first first.
    QList<FakeResponse> failures;
    QList<Received> received;
    // Files attached to messages here, oldest first; the n-th is served under
    // /uploads/tickets/<n>/.
    QList<MultipartPart> uploads;

    // Queues an error answer {"error": error, "code": code, ...}; empty texts are left out.
    void failWith(
        int status, const QString &error, const QString &code = {}, const QJsonObject &extra = {});
    void failWithHtml();
    QList<Received> receivedOf(const QString &action) const;
    QJsonObject *find(const QString &id);
};

// GET/POST /api/v1/tickets, GET /api/v1/tickets/{id}, POST .../{id}/reply, /close, /rate, for
// a token the session accepts. The id may arrive percent-encoded: it is one segment. Attached
// files are served back byte for byte under /uploads/tickets/.
std::shared_ptr<TicketFakeState> registerTicketRoutes(
    FakeService &service, std::shared_ptr<SessionFakeState> session);

// A few tickets with a conversation, for local runs.
QList<QJsonObject> sampleTickets();

// What the sample attachments point at: a picture the image routes serve, a PDF, and a picture
// address that answers 404.
inline constexpr char sampleAttachmentImageUrl[] = "https://zuvo.example/images/tickets/screen.png";
inline constexpr char sampleAttachmentPdfUrl[] = "https://zuvo.example/media/tickets/receipt.pdf";
inline constexpr char sampleAttachmentMissingUrl[]
    = "https://zuvo.example/media/tickets/missing.png";
inline constexpr char sampleMarkdownImageUrl[] = "https://zuvo.example/images/markdown/inline.png";

// Tickets of every status for the ticket screens: "21" open with a conversation over three days
// ending with an undated message (Markdown, links, raw HTML, a picture, attachments), "12"
// answered, "9" closed and rated, "7" closed without a rating, "5" of an unknown status.
// Dates count back from `now`.
QList<QJsonObject> sampleConversationTickets(const QDateTime &now);
// The same tickets as a person trying the demo meets them: "5" open with its question, and
// "21"'s conversation without the raw HTML, the local file link, the inline picture and the
// missing one.
QList<QJsonObject> demoConversationTickets(const QDateTime &now);

} // namespace zuvo::fake
