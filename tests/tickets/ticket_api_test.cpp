/*
 * Checks the ticket repository against a fake HTTP service, looking at both ends: the result the
 * caller gets and the request the service recorded. Each test calls one or more repository methods
 * through wait(), then reads the last entry of the received list for its headers, raw body or
 * parts. Changes to the fake state, such as a failure or a missing token, are made before the call
 * they are meant for. Cases that must be refused locally are recognised by a received list that
 * stays empty.
 */
#include "tickets/ticket_fixture.h"

namespace zuvo::test {
namespace {

using Received = fake::TicketFakeState::Received;

// Keeps the order and the repeats, so a comparison covers both the sequence of the fields and the
// number of files.
QStringList partNames(const Received &received)
{
    QStringList out;
    for (const auto &part : received.parts)
        out << part.name;
    return out;
}

class TicketApiTest : public TicketServiceFixture
{
protected:
    void SetUp() override
    {
        TicketServiceFixture::SetUp();
        // Replaces the tickets after the base set-up; the tests below count on two of them, the
        // first with id "12".
        tickets->tickets = fake::sampleTickets();
    }
};

TEST_F(TicketApiTest, ListAndDetailCarryTheToken)
{
    // The same two tickets must be read whichever of these wrapper names the service is told to
    // use, the empty one included.
    for (const char *wrapper : { "", "results", "data", "tickets" }) {
        tickets->listWrapper = QString::fromLatin1(wrapper);
        const auto list = wait(repository()->getTickets());
        ASSERT_TRUE(list.isSuccess()) << wrapper;
        ASSERT_EQ(list.data().size(), 2) << wrapper;
        EXPECT_EQ(list.data()[0].id, "12");
    }
    const auto detail = wait(repository()->getTicket(QStringLiteral("12")));
    ASSERT_TRUE(detail.isSuccess());
    EXPECT_EQ(detail.data().messages.size(), 2);
    EXPECT_EQ(tickets->received.last().authorization, "Bearer " + session->token->toUtf8());
}

TEST_F(TicketApiTest, SignedOutSendsBearerNullAndFails)
{
    // The request still goes out without a token, and its header then carries the word "null". The
    // failure thus comes from the service's answer, not from a check before sending.
    session->token.reset();
    const auto list = wait(repository()->getTickets());
    ASSERT_TRUE(list.isFailed());
    EXPECT_EQ(tickets->received.last().authorization, "Bearer null");
}

TEST_F(TicketApiTest, CreateRequests)
{
    // JSON, no category: "other"; the message is trimmed; the subject is sent as given.
    auto created = wait(repository()->createTicket(
        {}, std::nullopt, QStringLiteral("  it broke  "), QStringLiteral(" Subject ")));
    ASSERT_TRUE(created.isSuccess());
    Received sent = tickets->received.last();
    // Compared as raw bytes, so the order of the keys and the absence of blanks are part of what
    // is checked.
    EXPECT_EQ(sent.rawBody, R"({"subject":" Subject ","category":"other","message":"it broke"})");
    EXPECT_TRUE(sent.contentType.startsWith("application/json"));
    EXPECT_EQ(created.data().subject, " Subject ");

    // Multipart: fields first, a blank message gives no part, a nested shot.PNG keeps its name.
    const QString shot = file("deep/er/folder/shot.PNG", 300);
    const QString pdf = file("doc.pdf", 40);
    created = wait(repository()->createTicket(
        { shot, pdf }, QStringLiteral("bug"), QStringLiteral("   "), QStringLiteral("S")));
    ASSERT_TRUE(created.isSuccess());
    sent = tickets->received.last();
    EXPECT_TRUE(sent.contentType.startsWith("multipart/form-data"));
    // Both files use the same part name. The indexes below follow this order: 1 is the category, 2
    // and 3 are the files as they were passed in.
    EXPECT_EQ(
        partNames(sent), (QStringList { "subject", "category", "attachments", "attachments" }));
    EXPECT_EQ(sent.parts[1].body, "bug");
    EXPECT_EQ(sent.parts[2].fileName, "shot.PNG");
    EXPECT_EQ(sent.parts[2].contentType, "image/png");
    EXPECT_EQ(sent.parts[2].body.size(), 300);
    EXPECT_EQ(sent.parts[3].fileName, "doc.pdf");
    EXPECT_EQ(sent.parts[3].contentType, "application/pdf");
    // Although no message text was sent, the new ticket has one message, which carries the two
    // files.
    ASSERT_EQ(created.data().messages.size(), 1);
    EXPECT_EQ(created.data().messages[0].attachments.size(), 2);
}

TEST_F(TicketApiTest, PayloadRuleSendsNothing)
{
    // Blanks and a line break trim to nothing, and there is no file either, so the call fails
    // before a request is made. The reply below does the same with an absent message; the last
    // check covers both calls.
    const auto created
        = wait(repository()->createTicket({}, std::nullopt, QStringLiteral(" \n "), "S"));
    ASSERT_TRUE(created.isFailed());
    EXPECT_EQ(created.error().error, "message or attachments required");
    const auto replied = wait(repository()->replyTicket({}, "12", std::nullopt));
    ASSERT_TRUE(replied.isFailed());
    EXPECT_TRUE(tickets->received.isEmpty());
}

TEST_F(TicketApiTest, ReplyCloseRate)
{
    auto replied = wait(repository()->replyTicket({}, "12", QStringLiteral(" thanks ")));
    ASSERT_TRUE(replied.isSuccess());
    EXPECT_EQ(replied.data().message, "thanks");
    EXPECT_EQ(tickets->received.last().rawBody, R"({"message":"thanks"})");
    const QString pdf = file("log.pdf");
    // An empty message is accepted here because a file comes with it. The body holds the file
    // alone, with no empty message part.
    replied = wait(repository()->replyTicket({ pdf }, "12", QStringLiteral("")));
    ASSERT_TRUE(replied.isSuccess());
    EXPECT_EQ(partNames(tickets->received.last()), (QStringList { "attachments" }));

    const auto closed = wait(repository()->closeTicket("12"));
    ASSERT_TRUE(closed.isSuccess());
    EXPECT_EQ(closed.data().status, "closed");

    // A blank comment is left out of the body and not sent as an empty string.
    auto rated = wait(repository()->rateTicket("12", 4, QStringLiteral("   ")));
    ASSERT_TRUE(rated.isSuccess());
    EXPECT_EQ(tickets->received.last().rawBody, R"({"rating":4})");
    EXPECT_EQ(rated.data().rating, 4);
    // Takes the first rating away again, so that the second call meets a ticket that is not yet
    // rated.
    tickets->find("12")->insert("rating", QJsonValue::Null);
    rated = wait(repository()->rateTicket("12", 5, QStringLiteral(" great ")));
    EXPECT_EQ(tickets->received.last().rawBody, R"({"rating":5,"rating_comment":"great"})");
}

TEST_F(TicketApiTest, IdIsOneEncodedSegment)
{
    // The id holds a slash and a question mark. Put into the path as it is, "a/b?c" would become
    // two segments and a query; encoded as a%2Fb%3Fc it stays one, and the service reads the same
    // id back.
    tickets->tickets << QJsonObject { { "id", "a/b?c" }, { "status", "open" } };
    const auto detail = wait(repository()->getTicket(QStringLiteral("a/b?c")));
    ASSERT_TRUE(detail.isSuccess());
    EXPECT_EQ(detail.data().id, "a/b?c");
    EXPECT_TRUE(tickets->received.last().ticketId == "a/b?c");
    const auto closed = wait(repository()->closeTicket(QStringLiteral("a/b?c")));
    ASSERT_TRUE(closed.isSuccess());
    EXPECT_EQ(tickets->received.last().action, "close");
    EXPECT_EQ(service.requests().last().target, "/api/v1/tickets/a%2Fb%3Fc/close");
}

TEST_F(TicketApiTest, ErrorMapping)
{
    const QString general = QStringLiteral("یک خطای ناشناخته در برنامه رخ داد");
    struct Case
    {
        // The first three fields go into the service's answer, the last two are the texts expected
        // from it.
        QString error;
        QString code;
        QJsonObject extra;
        QString english;
        QString persian; // empty: the same as English
    };
    // The rows fix an order of choice. A known code wins over the text ("anything" with
    // file_too_large), and a known text wins over field errors. "ticket is closed" is translated,
    // while "Ticket is closed" with a capital passes unchanged into both languages. With neither
    // code nor text, the first message of the field is used and "Second." is dropped.
    const QList<Case> cases = {
        { "anything", "file_too_large", {}, "File exceeds maximum size of 5 MB.",
            "حجم فایل بیش از حد مجاز ۵ مگابایت است." },
        { "File is over the Maximum Size", "", {}, "File exceeds maximum size of 5 MB.",
            "حجم فایل بیش از حد مجاز ۵ مگابایت است." },
        { "", "unsupported_type", {}, "Unsupported file type. Allowed: JPEG, PNG, WebP, GIF, PDF.",
            "نوع فایل پشتیبانی نمی‌شود. مجاز: JPEG، PNG، WebP، GIF، PDF." },
        { "", "daily_image_limit", {}, "Daily image upload limit reached (5 per day).",
            "محدودیت روزانه آپلود تصویر (۵ عدد) پر شده است." },
        { "ticket is closed", "", {}, "This ticket is closed.", "این تیکت بسته شده است." },
        { "ticket is already closed", "", {}, "This ticket is already closed.",
            "این تیکت قبلاً بسته شده است." },
        { "ticket is not closed", "", {}, "This ticket is not closed yet.",
            "این تیکت هنوز بسته نشده است." },
        { "ticket is already rated", "", {}, "This ticket has already been rated.",
            "این تیکت قبلاً امتیازدهی شده است." },
        { "message or attachments required", "", {}, "Message or attachment is required.",
            "پیام یا فایل پیوست الزامی است." },
        { "Ticket is closed", "", {}, "Ticket is closed", "" },
        { "", "",
            QJsonObject { { "rating", QJsonArray { "Must be between 1 and 5.", "Second." } } },
            "Must be between 1 and 5.", "" },
        { "ticket is closed", "", QJsonObject { { "rating", QJsonArray { "x" } } },
            "This ticket is closed.", "این تیکت بسته شده است." },
    };
    for (const Case &c : cases) {
        // Set anew for each row, so every call meets its own failure.
        tickets->failWith(400, c.error, c.code, c.extra);
        const auto result = wait(repository()->closeTicket("12"));
        ASSERT_TRUE(result.isFailed()) << c.english.toStdString();
        EXPECT_EQ(result.error().error, c.english);
        EXPECT_EQ(result.error().errorFa, c.persian.isEmpty() ? c.english : c.persian);
        // The code serves to choose the text and is not handed on, even in rows that sent one.
        EXPECT_EQ(result.error().errorCode, std::nullopt);
    }
    // Not a known body: the general conversion of the client's error.
    tickets->failWithHtml();
    const auto html = wait(repository()->getTickets());
    ASSERT_TRUE(html.isFailed());
    tickets->failWith(500, "", "");
    const auto emptyBody = wait(repository()->getTickets());
    ASSERT_TRUE(emptyBody.isFailed());
    // An HTML page and a 500 with empty texts must end in the same general message, so nothing of
    // the page reaches the viewer.
    EXPECT_EQ(html.error().error, emptyBody.error().error);
    EXPECT_FALSE(html.error().error.contains("html"));
}

TEST_F(TicketApiTest, VanishedFileFailsTheUpload)
{
    // Only a path is formed; no file is created there. The unreadable file is not skipped: the
    // whole call fails although a message was given, and no request is sent.
    const QString gone = files.filePath("gone.png");
    const auto created = wait(repository()->createTicket({ gone }, std::nullopt, "m", "S"));
    ASSERT_TRUE(created.isFailed());
    EXPECT_TRUE(tickets->received.isEmpty());
}

} // namespace
} // namespace zuvo::test
