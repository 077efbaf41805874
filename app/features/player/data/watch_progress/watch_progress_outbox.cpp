/*
 * Stores undelivered watch progress as JSON text in one box and reads it back, tolerating damaged
 * entries. Text keys hold one record per episode, which the sender reads, merges into and deletes;
 * integer keys hold the running totals of playing trackers. A start that finds integer entries
 * folds them into the episode records before any tracker runs, and from then on they are sent like
 * undelivered reports. Storage errors are caught and printed here, so callers see an absent record
 * or an unchanged flow, except that a failed merge also throws.
 */
#include "features/player/data/watch_progress/watch_progress_outbox.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/utils/json_read.h"

#include <QDebug>
#include <QtNumeric>

#include <limits>
#include <map>

namespace zuvo {

namespace {

// Counted in UTF-8 bytes, not in QString characters: 100 characters of three bytes each make 300
// and are over the limit.
constexpr qsizetype kOutboxTextKeyMaxBytes = 255;

// A number beyond the 64-bit range (a damaged file) reads as the nearest end of it: converting
// it unchecked would be undefined or turn a huge count negative.
qint64 number(const Json &object, const char *key)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    auto it = object.find(key);
    // A missing or null member reads as 0, so an incomplete record still loads; a user of 0 then
    // matches anyone in sameUser.
    if (it == object.end() || it->is_null())
        return 0;
    // Tested before the signed case, because an unsigned value also answers true to
    // is_number_integer and would be converted there without the range check.
    if (it->is_number_unsigned())
        return it->get<quint64>() > quint64(largest) ? largest : it->get<qint64>();
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_number_float()) {
        const double value = it->get<double>();
        // 2^63 is exact as a double; everything strictly between the two ends converts.
        if (value >= 9223372036854775808.0)
            return largest;
        if (value <= -9223372036854775808.0)
            return smallest;
        // Only NaN differs from itself, and it reads as 0. Other values lose their fraction: 12.9
        // gives 12.
        return value == value ? qint64(value) : 0;
    }
    throw JsonReadError(std::string(key) + " is not a number");
}

} // namespace

std::optional<PendingWatchProgress> PendingWatchProgress::fromJson(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    Json object;
    // Only the parsing is guarded. Text that is not JSON gives no record, while a member of the
    // wrong kind, read further down, throws on to the caller.
    try {
        object = json::parse(text.toUtf8());
    } catch (const JsonReadError &) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;
    PendingWatchProgress record;
    record.userId = number(object, "userId");
    record.watchDeltaSeconds = number(object, "watchDeltaSeconds");
    record.positionSeconds = number(object, "positionSeconds");
    // An absent identifier stays empty rather than failing: values() fills it in from the key, and
    // adoptUnsent() skips such a slot.
    auto episode = object.find("episodeId");
    if (episode != object.end() && !episode->is_null()) {
        if (!episode->is_string())
            throw JsonReadError("episodeId is not text");
        record.episodeId = QString::fromStdString(episode->get<std::string>());
    }
    return record;
}

QString PendingWatchProgress::toJson() const
{
    Json object = Json::object();
    object["userId"] = userId;
    object["episodeId"] = episodeId.toStdString();
    object["watchDeltaSeconds"] = watchDeltaSeconds;
    object["positionSeconds"] = positionSeconds;
    return QString::fromStdString(object.dump());
}

// Computes the new record without touching the box. With 40 seconds stored for user 7, a delta of
// 15 gives 55 for user 7 but 15 for user 8, whose record then replaces the old one.
PendingWatchProgress PendingWatchProgress::merge(const QString &episodeId,
    const std::optional<PendingWatchProgress> &existing, qint64 positionSeconds, qint64 userId,
    qint64 watchDeltaSeconds)
{
    PendingWatchProgress record;
    record.userId = userId;
    record.episodeId = episodeId;
    // Seconds another user watched are never reported under this one.
    record.watchDeltaSeconds = addSeconds(
        existing && sameUser(existing->userId, userId) ? existing->watchDeltaSeconds : 0,
        std::max<qint64>(watchDeltaSeconds, 0));
    record.positionSeconds = std::max<qint64>(positionSeconds, 0);
    return record;
}

qint64 PendingWatchProgress::addSeconds(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    // A sum can overflow only when both terms have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

std::optional<PendingWatchProgress> WatchProgressOutbox::get(const QString &episodeId) const
{
    try {
        const QVariant value = HiveBoxes::watchProgressOutbox(m_store).get(BoxKey(episodeId));
        // An entry of any other type counts as no record, so the next merge for this episode
        // starts from zero and overwrites it.
        if (value.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        return PendingWatchProgress::fromJson(value.toString());
    } catch (const std::exception &error) {
        qDebug().noquote() << "Read watch-progress outbox failed:" << error.what();
    }
    return std::nullopt;
}

QList<PendingWatchProgress> WatchProgressOutbox::values() const
{
    QList<PendingWatchProgress> records;
    try {
        for (const BoxKey &key : HiveBoxes::watchProgressOutbox(m_store).keys()) {
            if (!key.isText())
                continue;
            // get() catches its own failures, so one unreadable record is skipped and the rest are
            // still listed.
            if (auto record = get(key.textKey())) {
                // Records are kept under their episode: one that lost its "episodeId" would
                // otherwise post nowhere and block every later record of the flush.
                if (record->episodeId.isEmpty())
                    record->episodeId = key.textKey();
                records.append(*record);
            }
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "List watch-progress outbox failed:" << error.what();
    }
    return records;
}

QCoro::Task<std::optional<PendingWatchProgress>> WatchProgressOutbox::merge(
    QString episodeId, qint64 positionSeconds, qint64 userId, qint64 watchDeltaSeconds)
{
    // Nothing is awaited between this read and the write below, so no other coroutine of the
    // thread can change the record in between and have its seconds lost.
    const PendingWatchProgress record = PendingWatchProgress::merge(
        episodeId, get(episodeId), positionSeconds, userId, watchDeltaSeconds);
    try {
        HiveBoxes::watchProgressOutbox(m_store).put(BoxKey(episodeId), record.toJson());
    } catch (const std::exception &error) {
        // Passed on: the caller must not count these seconds as kept.
        qDebug().noquote() << "Merge watch-progress outbox failed:" << error.what();
        throw;
    }
    co_return record;
}

QCoro::Task<void> WatchProgressOutbox::deleteRecord(QString episodeId)
{
    try {
        HiveBoxes::watchProgressOutbox(m_store).deleteKey(BoxKey(episodeId));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Delete watch-progress outbox failed:" << error.what();
    }
    co_return;
}

void WatchProgressOutbox::keepUnsent(quint32 slot, const PendingWatchProgress &record)
{
    try {
        // Replaces the slot instead of adding to it, so the caller passes its whole unsent total:
        // 10 and then 20 leaves 20, not 30. The integer key keeps the entry out of values().
        HiveBoxes::watchProgressOutbox(m_store).put(BoxKey(slot), record.toJson());
    } catch (const std::exception &error) {
        qDebug().noquote() << "Keep unsent watch progress failed:" << error.what();
    }
}

void WatchProgressOutbox::dropUnsent(quint32 slot)
{
    try {
        HiveBoxes::watchProgressOutbox(m_store).deleteKey(BoxKey(slot));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Drop unsent watch progress failed:" << error.what();
    }
}

// Works in two phases: the slots are read and added up in memory, then the box is changed once the
// loop over its keys is done.
void WatchProgressOutbox::adoptUnsent()
{
    try {
        Box &box = HiveBoxes::watchProgressOutbox(m_store);
        QList<BoxKey> unsentKeys;
        // Merged here first: two slots of one episode add up, the later one's position wins.
        std::map<QString, PendingWatchProgress> merged;
        for (const BoxKey &key : box.keys()) {
            if (key.isText())
                continue;
            // Noted before the slot is read, so a damaged or unusable one is also deleted at the
            // end instead of returning at every start.
            unsentKeys.append(key);
            std::optional<PendingWatchProgress> unsent;
            try {
                const QVariant value = box.get(key);
                if (value.metaType() == QMetaType::fromType<QString>())
                    unsent = PendingWatchProgress::fromJson(value.toString());
            } catch (const std::exception &error) {
                qDebug().noquote() << "Read unsent watch progress failed:" << error.what();
            }
            // A damaged slot whose episode cannot be a text key must not hold the others back.
            if (!unsent || unsent->episodeId.isEmpty()
                || unsent->episodeId.toUtf8().size() > kOutboxTextKeyMaxBytes)
                continue;
            auto it = merged.find(unsent->episodeId);
            // The box is still unwritten here, so a second slot must build on the merged record.
            // With 30 seconds stored and slots of 10 and 20, the total goes to 40 and then 60;
            // reading the box again would give 50.
            const std::optional<PendingWatchProgress> existing = it != merged.end()
                ? std::optional<PendingWatchProgress>(it->second)
                : get(unsent->episodeId);
            merged[unsent->episodeId] = PendingWatchProgress::merge(unsent->episodeId, existing,
                unsent->positionSeconds, unsent->userId, unsent->watchDeltaSeconds);
        }
        if (unsentKeys.isEmpty())
            return;
        QList<std::pair<BoxKey, QVariant>> records;
        for (const auto &[episodeId, record] : merged)
            records.append({ BoxKey(episodeId), record.toJson() });
        // Records first: a run killed in between sends these seconds twice rather than never.
        // A failed write keeps the slots for the next start.
        box.putAll(records);
        box.deleteAll(unsentKeys);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Adopt unsent watch progress failed:" << error.what();
    }
}

// QCoro tasks start at once and nothing here is awaited, so the box has been emptied, or the
// failure printed, by the time the call returns, even if the task is detached.
QCoro::Task<void> WatchProgressOutbox::clear()
{
    try {
        HiveBoxes::watchProgressOutbox(m_store).clear();
    } catch (const std::exception &error) {
        qDebug().noquote() << "Clear watch-progress outbox failed:" << error.what();
    }
    co_return;
}

} // namespace zuvo
