#pragma once
// Support tickets as the service sends them. The readers are lenient: a member of an unexpected
// type gives the field's empty value instead of failing the whole answer.
#include "core/utils/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

class AppLocalizations;

struct TicketAttachmentModel
{
    QString url;
    QString originalName;
    QString contentType;

    // Exact comparisons, letter case included.
    bool isImage() const;
    bool isPdf() const;

    static TicketAttachmentModel fromJson(const Json &json);
    bool operator==(const TicketAttachmentModel &) const = default;
};

struct TicketMessageModel
{
    QString senderName;
    QString message; // Markdown source
    bool isAdmin = false;
    std::optional<QDateTime> createdAt;
    QList<TicketAttachmentModel> attachments;

    static TicketMessageModel fromJson(const Json &json);
    bool operator==(const TicketMessageModel &) const = default;
};

struct TicketRatedStaffModel
{
    qint64 staffId = 0;
    QString staffName;
    qint64 score = 0;

    static TicketRatedStaffModel fromJson(const Json &json);
    bool operator==(const TicketRatedStaffModel &) const = default;
};

struct TicketModel
{
    QString id;
    QString subject;
    QString category;
    QString status;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> closedAt;
    qint64 user = 0;
    std::optional<qint64> rating;
    QString ratingComment;
    QList<TicketMessageModel> messages;
    QList<TicketRatedStaffModel> ratedStaff;

    bool isClosed() const { return status == QLatin1String("closed"); }
    // A rating of 0 counts.
    bool isRated() const { return rating.has_value(); }

    // Only the message list can be replaced (a sent reply is appended).
    TicketModel copyWith(std::optional<QList<TicketMessageModel>> messages = std::nullopt) const;

    static TicketModel fromJson(const Json &json);
    // A bare array, or the first array among "results", "data" and "tickets"; else nothing.
    static QList<TicketModel> listFromJson(const Json &json);
    bool operator==(const TicketModel &) const = default;
};

enum class TicketCategory {
    requestAnime,
    requestDonghua,
    bug,
    playbackIssue,
    subtitleIssue,
    accountIssue,
    other,
};

namespace ticket_category {
// Every category in its display order.
const QList<TicketCategory> &values();
QString apiValue(TicketCategory category);
std::optional<TicketCategory> fromApiValue(const std::optional<QString> &value);
} // namespace ticket_category

// The label in the table's language (Persian table: Persian, any other: English).
QString ticketCategoryLabel(TicketCategory category, const AppLocalizations &texts);
// The label of a known service value; any other value unchanged.
QString ticketCategoryLabelFromApi(const AppLocalizations &texts, const QString &apiValue);
QString ticketStatusLabel(const AppLocalizations &texts, const QString &status);

} // namespace zuvo
