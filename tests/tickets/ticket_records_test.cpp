/*
 * Pins how service JSON becomes ticket records and how categories and statuses become labels.
 * Literal JSON goes through parseTickets into the model's own readers, and the tables list the
 * answer shapes and value types that must be accepted, replaced by a default or skipped. The label
 * tests run the same lookups against the English and Persian texts, where an unknown value comes
 * back as it was sent.
 */
#include "share/tickets/data/model/ticket_model.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fa.h"

#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

Json parseTickets(const char *text)
{
    return json::parse(std::string_view(text));
}

// Reduces tickets to their ids, so that a table row can state the expected selection and order in
// one short list.
QStringList ids(const QList<TicketModel> &tickets)
{
    QStringList out;
    for (const TicketModel &ticket : tickets)
        out << ticket.id;
    return out;
}

TEST(TicketRecordsTest, ListShapes)
{
    struct Case
    {
        const char *answer;
        QStringList ids;
    };
    // The list may be the answer itself or sit under a known key. "results" wins over "data", an
    // object under "data" is passed over in favour of "tickets", elements that are not objects are
    // skipped, and an answer without a list gives no tickets.
    const Case cases[] = {
        { R"([{"id":1},{"id":"2"}])", { "1", "2" } },
        { R"({"results":[{"id":1},{"id":"2"}]})", { "1", "2" } },
        { R"({"data":[{"id":1},{"id":"2"}]})", { "1", "2" } },
        { R"({"tickets":[{"id":1},{"id":"2"}]})", { "1", "2" } },
        { R"({"data":[{"id":"d"}],"results":[{"id":"r"}]})", { "r" } },
        { R"({"data":{"id":"x"},"tickets":[{"id":"t"}]})", { "t" } },
        { R"({"data":{"id":"x"}})", {} },
        { R"([{"id":1},7,"x",null,{"id":2}])", { "1", "2" } },
        { R"("nothing")", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(TicketModel::listFromJson(parseTickets(c.answer))), c.ids) << c.answer;
}

TEST(TicketRecordsTest, RatingAndUserRules)
{
    struct Case
    {
        const char *ticket;
        std::optional<qint64> rating;
        qint64 user;
    };
    // Digits in text count as numbers, so "4" gives 4. Unreadable text, null and the fraction 4.5
    // give no rating, while an absent, unreadable or boolean user becomes 0.
    const Case cases[] = {
        { R"({"rating":"4","user":"17"})", 4, 17 },
        { R"({"rating":"x","user":17})", std::nullopt, 17 },
        { R"({"rating":null})", std::nullopt, 0 },
        { R"({"rating":0,"user":"abc"})", 0, 0 },
        { R"({"rating":4.5,"user":true})", std::nullopt, 0 },
    };
    for (const Case &c : cases) {
        const TicketModel ticket = TicketModel::fromJson(parseTickets(c.ticket));
        EXPECT_EQ(ticket.rating, c.rating) << c.ticket;
        // Being rated depends on a rating being present, not on its size: the row with rating 0
        // counts as rated.
        EXPECT_EQ(ticket.isRated(), c.rating.has_value()) << c.ticket;
        EXPECT_EQ(ticket.user, c.user) << c.ticket;
    }
}

TEST(TicketRecordsTest, FieldsMessagesAndAttachments)
{
    const TicketModel ticket = TicketModel::fromJson(parseTickets(R"({
        "id": 12, "subject": null, "category": "bug", "status": "closed",
        "created_at": "2026-12-10T09:12:00Z", "updated_at": "garbage", "rating_comment": 5,
        "messages": [
            {"sender_name": "me", "message": "hi", "is_admin": "true", "attachments": [
                {"url": "https://x/a.png", "original_name": "a.png", "content_type": "IMAGE/PNG"},
                {"content_type": "image/svg+xml"}, {"content_type": "application/pdf"}, 3]},
            {"is_admin": true, "created_at": "2026-12-10T12:00:00"},
            {"is_admin": 1}
        ],
        "rated_staff": [{"staff_id": "3", "staff_name": "Sara", "score": 5}]
    })"));
    // Numbers are turned into text for text fields: id 12 becomes "12" and the comment 5 becomes
    // "5", while a null subject becomes empty.
    EXPECT_EQ(ticket.id, "12");
    EXPECT_EQ(ticket.subject, "");
    EXPECT_EQ(ticket.ratingComment, "5");
    EXPECT_TRUE(ticket.isClosed());
    ASSERT_TRUE(ticket.createdAt);
    // The trailing Z marks the time as UTC. The message time checked below has no zone and is
    // taken as local.
    EXPECT_EQ(ticket.createdAt->timeSpec(), Qt::UTC);
    // An unreadable date leaves the field empty and does not reject the ticket.
    EXPECT_EQ(ticket.updatedAt, std::nullopt);
    ASSERT_EQ(ticket.messages.size(), 3);
    // Only a JSON true marks staff; the text "true" in this message and the number 1 in the third
    // do not.
    EXPECT_FALSE(ticket.messages[0].isAdmin);
    EXPECT_TRUE(ticket.messages[1].isAdmin);
    EXPECT_FALSE(ticket.messages[2].isAdmin);
    EXPECT_EQ(ticket.messages[1].createdAt->timeSpec(), Qt::LocalTime);
    const auto &attachments = ticket.messages[0].attachments;
    // The bare 3 at the end of the array is not an object and is dropped, leaving three of four.
    ASSERT_EQ(attachments.size(), 3);
    // The type is matched by letter case, so "IMAGE/PNG" is no image, and the name ending in .png
    // does not help.
    EXPECT_FALSE(attachments[0].isImage());
    EXPECT_FALSE(attachments[0].isPdf());
    EXPECT_TRUE(attachments[1].isImage());
    EXPECT_TRUE(attachments[2].isPdf());
    ASSERT_EQ(ticket.ratedStaff.size(), 1);
    EXPECT_EQ(ticket.ratedStaff[0].staffId, 3);

    TicketMessageModel reply;
    reply.message = QStringLiteral("new");
    QList<TicketMessageModel> messages = ticket.messages;
    messages << reply;
    const TicketModel copy = ticket.copyWith(messages);
    // copyWith takes the complete new message list and does not append: the three parsed messages
    // plus the reply make four.
    EXPECT_EQ(copy.messages.size(), 4);
    EXPECT_EQ(copy.subject, ticket.subject);
    EXPECT_EQ(copy.rating, ticket.rating);
}

TEST(TicketRecordsTest, Labels)
{
    const AppLocalizationsEn en;
    const AppLocalizationsFa fa;
    EXPECT_EQ(ticketCategoryLabelFromApi(en, "bug"), "Bug Report");
    EXPECT_EQ(ticketCategoryLabelFromApi(fa, "bug"), "ریپورت باگ");
    // Lookup respects letter case, so "Bug" is unknown and shown unchanged.
    EXPECT_EQ(ticketCategoryLabelFromApi(en, "Bug"), "Bug");
    EXPECT_EQ(ticketCategoryLabelFromApi(fa, "request_donghua"), "درخواست دونگهوا");
    EXPECT_EQ(ticket_category::fromApiValue(std::nullopt), std::nullopt);
    EXPECT_EQ(ticket_category::values().size(), 7);
    // Fixes the order as well as the number of categories: "other" has to stay last.
    EXPECT_EQ(ticket_category::apiValue(ticket_category::values().last()), "other");
    EXPECT_EQ(ticketStatusLabel(en, "answered"), "Answered");
    EXPECT_EQ(ticketStatusLabel(fa, "open"), "باز");
    EXPECT_EQ(ticketStatusLabel(fa, "pending"), "pending");
}

// Every status the service sends, in both languages: the three the client knows get their
// label, any other one (the review state, another letter case) is shown as sent.
TEST(TicketRecordsTest, StatusLabelsInBothLanguages)
{
    const AppLocalizationsEn en;
    const AppLocalizationsFa fa;
    const struct
    {
        const char *status;
        const char *english;
        const char *persian;
    } rows[] = {
        { "open", "Open", "باز" },
        { "answered", "Answered", "پاسخ داده شده" },
        { "closed", "Closed", "بسته" },
        { "pending_review", "pending_review", "pending_review" },
        { "Closed", "Closed", "Closed" },
        { "", "", "" },
    };
    for (const auto &row : rows) {
        // The Persian literals are UTF-8 bytes and have to be decoded before they are compared.
        const QString status = QString::fromUtf8(row.status);
        EXPECT_EQ(ticketStatusLabel(en, status), QString::fromUtf8(row.english)) << row.status;
        EXPECT_EQ(ticketStatusLabel(fa, status), QString::fromUtf8(row.persian)) << row.status;
    }
}

} // namespace
} // namespace zuvo::test
