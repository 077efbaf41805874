#pragma once
// Watch progress that could not be delivered: one record per episode in the box
// "watchProgressOutboxKey", stored as JSON text under the episode identifier.
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

class BoxStore;

struct PendingWatchProgress
{
    qint64 userId = 0;
    QString episodeId;
    qint64 watchDeltaSeconds = 0;
    qint64 positionSeconds = 0;

    // None for an empty, non-JSON or non-object text; throws for a member of the wrong kind.
    static std::optional<PendingWatchProgress> fromJson(const QString &text);
    // {"userId", "episodeId", "watchDeltaSeconds", "positionSeconds"}, in this order.
    QString toJson() const;
    // Adds a non-negative delta to the existing record's; the position replaces it (0 if negative).
    static PendingWatchProgress merge(const QString &episodeId,
        const std::optional<PendingWatchProgress> &existing, qint64 positionSeconds, qint64 userId,
        qint64 watchDeltaSeconds);

    bool operator==(const PendingWatchProgress &) const = default;
};

// Every operation catches its failures and prints them.
class WatchProgressOutbox
{
public:
    explicit WatchProgressOutbox(BoxStore *store = nullptr)
        : m_store(store)
    { }

    std::optional<PendingWatchProgress> get(const QString &episodeId) const;
    // In the box's key order; unreadable records are left out.
    QList<PendingWatchProgress> values() const;
    QCoro::Task<std::optional<PendingWatchProgress>> merge(
        QString episodeId, qint64 positionSeconds, qint64 userId, qint64 watchDeltaSeconds);
    QCoro::Task<void> deleteRecord(QString episodeId);
    QCoro::Task<void> clear();

private:
    BoxStore *m_store;
};

} // namespace zuvo
