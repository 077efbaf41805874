/*
 * Turns the service's JSON into ticket values and maps categories and statuses to display texts.
 * TicketModel::fromJson reads its own fields through the small helpers at the top and hands nested
 * arrays to listOf, which calls fromJson of the message and staff types; messages read their
 * attachments the same way. Missing members end as empty strings, empty lists, zero, false or no
 * value, so the rest of the ticket is still read. The category functions share one table,
 * kCategories, which ties each enum value to its service text and its label.
 */
#include "share/tickets/data/model/ticket_model.h"

#include "l10n/app_localizations.h"

namespace zuvo {

namespace {

QString ticketTextOf(const Json &object, std::string_view key)
{
    const Json *value = json::member(object, key);
    return value ? json::textForm(*value) : QString();
}

// An integer is taken directly; anything else goes through its text form, and parseInteger decides
// whether that is a number.
std::optional<qint64> integerOf(const Json &value)
{
    if (json::isInteger(value))
        return value.get<qint64>();
    return json::parseInteger(json::textForm(value));
}

// Absent or null members read as the text "null" does: no number.
std::optional<qint64> integerOf(const Json &object, std::string_view key)
{
    const Json *value = json::member(object, key);
    return value ? integerOf(*value) : std::nullopt;
}

std::optional<QDateTime> dateOf(const Json &object, std::string_view key)
{
    const Json *value = json::member(object, key);
    return value ? json::parseDateTime(json::textForm(*value)) : std::nullopt;
}

// A member that is missing or not an array gives an empty list, and elements that are not objects
// are dropped: [{...}, null, 3] yields one entry.
template <typename T> QList<T> listOf(const Json &object, std::string_view key)
{
    QList<T> out;
    const Json *value = json::member(object, key);
    if (!value || !value->is_array())
        return out;
    for (const Json &element : *value)
        if (element.is_object())
            out.append(T::fromJson(element));
    return out;
}

struct CategoryRow
{
    TicketCategory category;
    const char *apiValue;
    QString (AppLocalizations::*label)() const;
};

// The row order is the order values() returns, and rowOf falls back to the last row, so other has
// to stay last. A new enum value needs a row here, or it would take the service text and label of
// other.
const CategoryRow kCategories[] = {
    { TicketCategory::requestAnime, "request_anime",
        &AppLocalizations::ticketCategoryRequestAnime },
    { TicketCategory::requestDonghua, "request_donghua",
        &AppLocalizations::ticketCategoryRequestDonghua },
    { TicketCategory::bug, "bug", &AppLocalizations::ticketCategoryBug },
    { TicketCategory::playbackIssue, "playback_issue",
        &AppLocalizations::ticketCategoryPlaybackIssue },
    { TicketCategory::subtitleIssue, "subtitle_issue",
        &AppLocalizations::ticketCategorySubtitleIssue },
    { TicketCategory::accountIssue, "account_issue",
        &AppLocalizations::ticketCategoryAccountIssue },
    { TicketCategory::other, "other", &AppLocalizations::ticketCategoryOther },
};

const CategoryRow &rowOf(TicketCategory category)
{
    for (const CategoryRow &row : kCategories)
        if (row.category == category)
            return row;
    return kCategories[std::size(kCategories) - 1];
}

} // namespace

bool TicketAttachmentModel::isImage() const
{
    return contentType.startsWith(QLatin1String("image/"));
}

bool TicketAttachmentModel::isPdf() const
{
    return contentType == QLatin1String("application/pdf");
}

TicketAttachmentModel TicketAttachmentModel::fromJson(const Json &json)
{
    return { ticketTextOf(json, "url"), ticketTextOf(json, "original_name"),
        ticketTextOf(json, "content_type") };
}

TicketMessageModel TicketMessageModel::fromJson(const Json &json)
{
    TicketMessageModel out;
    out.senderName = ticketTextOf(json, "sender_name");
    out.message = ticketTextOf(json, "message");
    const Json *admin = json::member(json, "is_admin");
    // Only a JSON true marks an admin message; 1 or the text "true" leaves it false.
    out.isAdmin = admin && admin->is_boolean() && admin->get<bool>();
    out.createdAt = dateOf(json, "created_at");
    out.attachments = listOf<TicketAttachmentModel>(json, "attachments");
    return out;
}

TicketRatedStaffModel TicketRatedStaffModel::fromJson(const Json &json)
{
    return { integerOf(json, "staff_id").value_or(0), ticketTextOf(json, "staff_name"),
        integerOf(json, "score").value_or(0) };
}

TicketModel TicketModel::copyWith(std::optional<QList<TicketMessageModel>> newMessages) const
{
    TicketModel out = *this;
    // An optional without a value keeps the messages, while one holding an empty list clears them.
    if (newMessages)
        out.messages = std::move(*newMessages);
    return out;
}

TicketModel TicketModel::fromJson(const Json &json)
{
    TicketModel out;
    out.id = ticketTextOf(json, "id");
    out.subject = ticketTextOf(json, "subject");
    out.category = ticketTextOf(json, "category");
    out.status = ticketTextOf(json, "status");
    out.createdAt = dateOf(json, "created_at");
    out.updatedAt = dateOf(json, "updated_at");
    out.closedAt = dateOf(json, "closed_at");
    out.user = integerOf(json, "user").value_or(0);
    // Stays optional, unlike user above, because isRated tells a rating of 0 from no rating.
    out.rating = integerOf(json, "rating");
    out.ratingComment = ticketTextOf(json, "rating_comment");
    out.messages = listOf<TicketMessageModel>(json, "messages");
    out.ratedStaff = listOf<TicketRatedStaffModel>(json, "rated_staff");
    return out;
}

QList<TicketModel> TicketModel::listFromJson(const Json &json)
{
    const auto read = [](const Json &array) {
        QList<TicketModel> out;
        for (const Json &element : array)
            if (element.is_object())
                out.append(TicketModel::fromJson(element));
        return out;
    };
    if (json.is_array())
        return read(json);
    if (json.is_object()) {
        // The first key that holds an array wins, even an empty one: with "results": [] and a
        // filled "data" the list is empty. With an object under "results" the search moves on to
        // "data".
        for (const char *key : { "results", "data", "tickets" }) {
            const Json *value = json::member(json, key);
            if (value && value->is_array())
                return read(*value);
        }
    }
    return {};
}

namespace ticket_category {

const QList<TicketCategory> &values()
{
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<TicketCategory> all = [] {
        QList<TicketCategory> out;
        for (const CategoryRow &row : kCategories)
            out.append(row.category);
        return out;
    }();
    return all;
}

QString apiValue(TicketCategory category)
{
    return QString::fromLatin1(rowOf(category).apiValue);
}

// The match is exact, letter case included. Unknown text gives no value rather than other, which
// lets ticketCategoryLabelFromApi show the text itself.
std::optional<TicketCategory> fromApiValue(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    for (const CategoryRow &row : kCategories)
        if (*value == QLatin1String(row.apiValue))
            return row.category;
    return std::nullopt;
}

} // namespace ticket_category

QString ticketCategoryLabel(TicketCategory category, const AppLocalizations &texts)
{
    // The outer parentheses are needed: a call binds tighter than .*, while rowOf(category).label
    // is resolved before it.
    return (texts.*rowOf(category).label)();
}

QString ticketCategoryLabelFromApi(const AppLocalizations &texts, const QString &apiValue)
{
    const auto category = ticket_category::fromApiValue(apiValue);
    return category ? ticketCategoryLabel(*category, texts) : apiValue;
}

QString ticketStatusLabel(const AppLocalizations &texts, const QString &status)
{
    if (status == QLatin1String("open"))
        return texts.ticketStatusOpen();
    if (status == QLatin1String("closed"))
        return texts.ticketStatusClosed();
    if (status == QLatin1String("answered"))
        return texts.ticketStatusAnswered();
    // A status without a label of its own is shown as the service sent it.
    return status;
}

} // namespace zuvo
