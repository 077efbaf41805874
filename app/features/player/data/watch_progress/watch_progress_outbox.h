#pragma once
// Watch progress that could not be delivered: one record per episode in the box
// "watchProgressOutboxKey", stored as JSON text under the episode identifier. Integer keys of the
// same box hold, in the same record form, what each playing tracker counted but has not handed to
// the sender yet, so that a killed run loses at most a few seconds.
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
    // Adds a non-negative delta to the existing record's unless that belongs to another known
    // user; the position replaces it (0 if negative).
    static PendingWatchProgress merge(const QString &episodeId,
        const std::optional<PendingWatchProgress> &existing, qint64 positionSeconds, qint64 userId,
        qint64 watchDeltaSeconds);

    // The sum of two second counts, held at the ends of the range instead of overflowing: a
    // damaged outbox may hold any count.
    static qint64 addSeconds(qint64 a, qint64 b);

    // 0 is an unknown user, who matches anyone.
    static bool sameUser(qint64 a, qint64 b) { return a == 0 || b == 0 || a == b; }

    bool operator==(const PendingWatchProgress &) const = default;
};

// Every operation catches its failures and prints them; a failed merge is also passed on.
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
    // Both kinds of entry: a signed-out user's unsent seconds go too.
    QCoro::Task<void> clear();

    // A playing tracker's unsent seconds and position under its slot; failures are only printed,
    // counting goes on without them.
    void keepUnsent(quint32 slot, const PendingWatchProgress &record);
    void dropUnsent(quint32 slot);
    // Merges every slot's seconds into its episode's record, as a failed final report would have,
    // and empties the slots. Only for a run that has no tracker yet: the slots are a killed run's.
    void adoptUnsent();

private:
    BoxStore *m_store;
};

} // namespace zuvo
