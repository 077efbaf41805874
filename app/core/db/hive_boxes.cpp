/*
 * Keeps one table of the program's boxes and uses it both to open them and to fetch them once
 * open. A row carries either a built-in value type or the type id of a record adapter, which is
 * looked up in the store's registry on each call. The accessors go through openBoxOf, which works
 * out the value type from the same row that openBoxes used, so the two agree as long as the
 * registry has not changed in between. Adapters therefore have to be registered before the boxes
 * are opened.
 */
#include "core/db/hive_boxes.h"

namespace zuvo {

namespace {

// Fetches a box that is already open; it does not open one. The value type is worked out afresh on
// each call, so a record box opened before its adapter was registered would be asked for with a
// different type afterwards.
Box &openBoxOf(BoxStore *store, const char *name)
{
    BoxStore &s = store ? *store : BoxStore::instance();
    const QString boxName = QString::fromLatin1(name);
    return s.box(boxName, HiveBoxes::valueType(boxName, s));
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order matters: openBoxes stops at the first box that fails, and the rows after
// that one are then not opened.
const QList<HiveBoxEntry> &HiveBoxes::all()
{
    // A row has either a built-in type with id -1, or an invalid QMetaType with an adapter id of 0
    // or more. Only userInformationKey sets the last flag, so it is the one box that openBoxes may
    // delete and start again empty.
    static const QList<HiveBoxEntry> boxes {
        { HiveBoxNames::languageKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::themeModeKey, QMetaType::fromType<bool>(), -1, false },
        { HiveBoxNames::premiumStatusKey, QMetaType::fromType<bool>(), -1, false },
        { HiveBoxNames::taskDownloadMangerKey, QMetaType(), 6, false },
        { HiveBoxNames::animeDetailDlKey, QMetaType(), 9, false },
        { HiveBoxNames::userInformationKey, QMetaType(), 11, true },
        { HiveBoxNames::dismissedFlexibleUpdateVersionKey, QMetaType::fromType<QString>(), -1,
            false },
        { HiveBoxNames::birthdayGreetingYearKey, QMetaType::fromType<qint64>(), -1, false },
        { HiveBoxNames::playerBrightnessKey, QMetaType::fromType<double>(), -1, false },
        { HiveBoxNames::playerVideoEnhanceKey, QMetaType::fromType<bool>(), -1, false },
        { HiveBoxNames::playerLastQualityKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::playerLastServerKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadedPlaybackModeKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadParallelPartsKey, QMetaType::fromType<qint64>(), -1, false },
        { HiveBoxNames::downloadNotificationAskedKey, QMetaType::fromType<bool>(), -1, false },
        { HiveBoxNames::downloadNotificationPermissionStateKey, QMetaType::fromType<QString>(), -1,
            false },
        { HiveBoxNames::downloadMaxActiveKey, QMetaType::fromType<qint64>(), -1, false },
        { HiveBoxNames::downloadMaxConnectionsKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadNotificationIdKey, QMetaType::fromType<qint64>(), -1, false },
        { HiveBoxNames::downloadAdaptiveProfilesKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadListSortKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadAnimeListSortKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadEpisodeListSortKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadLastServerKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadMethodModeKey, QMetaType::fromType<QString>(), -1, false },
        { HiveBoxNames::downloadWatchProgressSeededKey, QMetaType::fromType<bool>(), -1, false },
        { HiveBoxNames::watchProgressOutboxKey, QMetaType::fromType<QString>(), -1, false },
    };
    return boxes;
}

QMetaType HiveBoxes::valueType(const HiveBoxEntry &entry, const BoxStore &store)
{
    // The id decides, not the built-in type: any id of 0 or more makes the row a record box, and
    // builtInType is then ignored.
    if (entry.recordTypeId < 0)
        return entry.builtInType;
    // For taskDownloadMangerKey this asks the registry for id 6. With no adapter under that id the
    // result is an invalid QMetaType, which leaves the value type open instead of failing here.
    const auto adapter = store.registry().adapterForTypeId(entry.recordTypeId);
    return adapter ? adapter->valueType() : QMetaType();
}

// Finds the row by a linear search through the table and passes it to the other overload.
QMetaType HiveBoxes::valueType(const QString &name, const BoxStore &store)
{
    for (const HiveBoxEntry &entry : all()) {
        // Case is ignored because box files are named by the lower-cased name, so "LANGUAGEKEY"
        // and "languageKey" mean the same box.
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return valueType(entry, store);
    }
    // An unknown name gives the same invalid type as a record box without an adapter; a caller
    // cannot tell the two apart from the result.
    return QMetaType();
}

Box &HiveBoxes::language(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::languageKey);
}

Box &HiveBoxes::themeMode(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::themeModeKey);
}

Box &HiveBoxes::premiumStatus(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::premiumStatusKey);
}

// A record box: its value type comes from the adapter with id 6.
Box &HiveBoxes::taskDownloadManger(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::taskDownloadMangerKey);
}

Box &HiveBoxes::animeDetailDl(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::animeDetailDlKey);
}

// Because this box may be recreated after repeated open failures, an empty box here can also mean
// that its earlier contents were dropped.
Box &HiveBoxes::userInformation(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::userInformationKey);
}

Box &HiveBoxes::dismissedFlexibleUpdateVersion(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::dismissedFlexibleUpdateVersionKey);
}

Box &HiveBoxes::birthdayGreetingYear(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::birthdayGreetingYearKey);
}

Box &HiveBoxes::playerVideoEnhance(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::playerVideoEnhanceKey);
}

Box &HiveBoxes::playerLastQuality(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::playerLastQualityKey);
}

Box &HiveBoxes::playerLastServer(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::playerLastServerKey);
}

Box &HiveBoxes::downloadedPlaybackMode(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadedPlaybackModeKey);
}

Box &HiveBoxes::downloadParallelParts(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadParallelPartsKey);
}

Box &HiveBoxes::downloadMaxActive(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadMaxActiveKey);
}

// Holds text although the setting is a number; SettingsReaders::downloadMaxConnections parses it,
// so a writer has to store "8", not 8.
Box &HiveBoxes::downloadMaxConnections(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadMaxConnectionsKey);
}

Box &HiveBoxes::downloadNotificationId(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadNotificationIdKey);
}

// The shared sort setting that both list sort readers fall back to when their own box holds no
// name.
Box &HiveBoxes::downloadListSort(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadListSortKey);
}

Box &HiveBoxes::downloadAnimeListSort(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadAnimeListSortKey);
}

Box &HiveBoxes::downloadEpisodeListSort(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadEpisodeListSortKey);
}

Box &HiveBoxes::downloadLastServer(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadLastServerKey);
}

Box &HiveBoxes::downloadMethodMode(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadMethodModeKey);
}

Box &HiveBoxes::downloadWatchProgressSeeded(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::downloadWatchProgressSeededKey);
}

Box &HiveBoxes::watchProgressOutbox(BoxStore *store)
{
    return openBoxOf(store, HiveBoxNames::watchProgressOutboxKey);
}

} // namespace zuvo
