/*
 * Reads single settings and turns whatever is stored into a usable value. The public readers that
 * take a store all go through readSetting, which catches errors and gives an invalid variant
 * instead. Helpers then check that the variant has exactly the expected type and that its content
 * is allowed, and otherwise report absence or the reader's default. Nothing is written back, so an
 * unusable stored value stays in its box.
 */
#include "core/db/settings_readers.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"

#include <QDebug>
#include <QStringList>

namespace zuvo::SettingsReaders {

namespace {

constexpr qint64 kFirstNotificationId = 4200;
constexpr qint64 kLastNotificationId = 2147483646;

// The value under key 0, or an invalid QVariant when absent or unreadable.
QVariant readSetting(BoxStore *store, const char *boxName)
{
    try {
        BoxStore &s = store ? *store : BoxStore::instance();
        return s.box(QString::fromLatin1(boxName)).get(0);
    } catch (const std::exception &e) {
        qDebug() << "Reading the setting" << boxName << "failed:" << e.what();
        // An invalid variant matches none of the types tested below, so a failed read and a
        // missing value take the same path to the default.
        return {};
    }
}

std::optional<QString> text(BoxStore *store, const char *boxName)
{
    const QVariant v = readSetting(store, boxName);
    // The type has to match exactly, with no conversion: a stored number 5 counts as absent here,
    // not as "5".
    if (v.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return v.toString();
}

std::optional<QString> trimmedText(BoxStore *store, const char *boxName)
{
    const auto v = text(store, boxName);
    // Text made only of spaces counts as absent, while " abc " is returned as "abc".
    if (!v || v->trimmed().isEmpty())
        return std::nullopt;
    return v->trimmed();
}

QString oneOf(
    BoxStore *store, const char *boxName, const QStringList &allowed, const QString &fallback)
{
    const auto v = text(store, boxName);
    // The comparison is exact, with no trimming and with case respected, so "FA" or " fa" gives
    // the fallback.
    return v && allowed.contains(*v) ? *v : fallback;
}

// The modes are stored by name and read trimmed.
QString trimmedOneOf(
    BoxStore *store, const char *boxName, const QStringList &allowed, const QString &fallback)
{
    const auto v = text(store, boxName);
    // A missing value becomes an empty name, which is in none of the allowed lists, so it ends at
    // the fallback.
    const QString name = v ? v->trimmed() : QString();
    return allowed.contains(name) ? name : fallback;
}

std::optional<qint64> integer(BoxStore *store, const char *boxName)
{
    const QVariant v = readSetting(store, boxName);
    // Only a qint64 counts; a double or a numeric text is treated as absent and not converted.
    if (v.metaType() != QMetaType::fromType<qint64>())
        return std::nullopt;
    return v.toLongLong();
}

bool boolean(BoxStore *store, const char *boxName, bool fallback)
{
    const QVariant v = readSetting(store, boxName);
    return v.metaType() == QMetaType::fromType<bool>() ? v.toBool() : fallback;
}

// A sort setting: the exact name in its own box, or in the older shared box only when its own
// holds nothing; a name outside this list's allowed ones gives the default.
QString listSort(
    BoxStore *store, const char *boxName, const QStringList &allowed, const QString &fallback)
{
    std::optional<QString> name = text(store, boxName);
    // An unknown but non-empty name in the own box does not lead to the shared box: it stays in
    // name and gives the fallback below.
    if (!name || name->isEmpty())
        name = text(store, HiveBoxNames::downloadListSortKey);
    return name && allowed.contains(*name) ? *name : fallback;
}

} // namespace

QString language(BoxStore *store)
{
    return oneOf(store, HiveBoxNames::languageKey, { QStringLiteral("fa"), QStringLiteral("en") },
        QStringLiteral("fa"));
}

bool themeModeDark(BoxStore *store)
{
    return boolean(store, HiveBoxNames::themeModeKey, true);
}

bool premiumStatus(BoxStore *store)
{
    // The default is false, so a failed read is never taken for premium.
    return boolean(store, HiveBoxNames::premiumStatusKey, false);
}

std::optional<QString> dismissedFlexibleUpdateVersion(BoxStore *store)
{
    return trimmedText(store, HiveBoxNames::dismissedFlexibleUpdateVersionKey);
}

std::optional<qint64> birthdayGreetingYear(BoxStore *store)
{
    return integer(store, HiveBoxNames::birthdayGreetingYearKey);
}

bool playerVideoEnhance(BoxStore *store)
{
    return boolean(store, HiveBoxNames::playerVideoEnhanceKey, false);
}

std::optional<QString> playerLastQuality(BoxStore *store)
{
    return trimmedText(store, HiveBoxNames::playerLastQualityKey);
}

std::optional<QString> playerLastServer(BoxStore *store)
{
    return trimmedText(store, HiveBoxNames::playerLastServerKey);
}

QString downloadedPlaybackMode(BoxStore *store)
{
    return trimmedOneOf(store, HiveBoxNames::downloadedPlaybackModeKey,
        { QStringLiteral("askEveryTime"), QStringLiteral("offline"), QStringLiteral("online") },
        QStringLiteral("askEveryTime"));
}

std::optional<int> downloadParallelParts(BoxStore *store)
{
    const auto v = integer(store, HiveBoxNames::downloadParallelPartsKey);
    // Zero and negative numbers mean no setting, which leaves the choice to the caller.
    if (!v || *v <= 0)
        return std::nullopt;
    // The cap is applied in 64 bits before narrowing, so a huge stored number becomes 16 instead
    // of wrapping: 3 stays 3 and 40 gives 16.
    return int(std::min<qint64>(*v, 16));
}

int downloadMaxActive(BoxStore *store)
{
    const auto v = integer(store, HiveBoxNames::downloadMaxActiveKey);
    // Nothing stored gives 2; a stored 0 is raised to 1 and a stored 9 is lowered to 5.
    return int(std::clamp<qint64>(v.value_or(2), 1, 5));
}

int downloadMaxConnections(BoxStore *store)
{
    // The parsed number decides, so "04" is 4.
    bool ok = false;
    // Base 10 is given explicitly, so a leading zero does not mean octal. Missing text becomes an
    // empty string, which fails to parse and leaves ok false.
    const qint64 parsed = text(store, HiveBoxNames::downloadMaxConnectionsKey)
                              .value_or(QString())
                              .toLongLong(&ok, 10);
    static const QList<qint64> allowed { 1, 2, 4, 8, 12, 16 };
    // A number that parses but is not in the list is not rounded to a neighbour: "5" gives 16, not
    // 4 or 8.
    return ok && allowed.contains(parsed) ? int(parsed) : 16;
}

qint64 downloadNotificationId(BoxStore *store)
{
    return integer(store, HiveBoxNames::downloadNotificationIdKey).value_or(kFirstNotificationId);
}

qint64 nextDownloadNotificationId(qint64 id)
{
    // 2147483645 is followed by 2147483646, and that one by 4200. The >= also brings larger ids
    // back to the start, and the test comes before the addition, so id + 1 cannot overflow.
    return id >= kLastNotificationId ? kFirstNotificationId : id + 1;
}

// The shared box may also supply "byName" here, a name that the episode list does not accept.
QString downloadAnimeListSort(BoxStore *store)
{
    return listSort(store, HiveBoxNames::downloadAnimeListSortKey,
        { QStringLiteral("addedOrder"), QStringLiteral("latestAdded"), QStringLiteral("byName"),
            QStringLiteral("status") },
        QStringLiteral("addedOrder"));
}

// With nothing in its own box and "byName" in the shared one, the result is "seasonEpisodeAsc",
// because the shared name is checked against this list too.
QString downloadEpisodeListSort(BoxStore *store)
{
    return listSort(store, HiveBoxNames::downloadEpisodeListSortKey,
        { QStringLiteral("addedOrder"), QStringLiteral("seasonEpisodeAsc"),
            QStringLiteral("seasonEpisodeDesc"), QStringLiteral("latestAdded"),
            QStringLiteral("status") },
        QStringLiteral("seasonEpisodeAsc"));
}

std::optional<QString> downloadLastServer(BoxStore *store)
{
    return trimmedText(store, HiveBoxNames::downloadLastServerKey);
}

// Surrounding spaces are dropped before the check, so " internal " is read as "internal"; an
// unknown name gives "askEveryTime".
QString downloadMethodMode(BoxStore *store)
{
    return trimmedOneOf(store, HiveBoxNames::downloadMethodModeKey,
        { QStringLiteral("askEveryTime"), QStringLiteral("internal"), QStringLiteral("external") },
        QStringLiteral("askEveryTime"));
}

} // namespace zuvo::SettingsReaders
