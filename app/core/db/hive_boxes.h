#pragma once
// The program's 27 boxes, in opening order, and the accessors of the 23 that code reads or writes.
#include "core/db/box_store.h"

#include <QList>

namespace zuvo {

namespace HiveBoxNames {
inline constexpr char languageKey[] = "languageKey";
inline constexpr char themeModeKey[] = "themeModeKey";
inline constexpr char premiumStatusKey[] = "premiumStatusKey";
inline constexpr char taskDownloadMangerKey[] = "taskDownloadMangerKey";
inline constexpr char animeDetailDlKey[] = "animeDetailDlKey";
inline constexpr char userInformationKey[] = "userInformationKey";
inline constexpr char dismissedFlexibleUpdateVersionKey[] = "dismissedFlexibleUpdateVersionKey";
inline constexpr char birthdayGreetingYearKey[] = "birthdayGreetingYearKey";
inline constexpr char playerBrightnessKey[] = "playerBrightnessKey";
inline constexpr char playerVideoEnhanceKey[] = "playerVideoEnhanceKey";
inline constexpr char playerLastQualityKey[] = "playerLastQualityKey";
inline constexpr char playerLastServerKey[] = "playerLastServerKey";
inline constexpr char downloadedPlaybackModeKey[] = "downloadedPlaybackModeKey";
inline constexpr char downloadParallelPartsKey[] = "downloadParallelPartsKey";
inline constexpr char downloadNotificationAskedKey[] = "downloadNotificationAskedKey";
inline constexpr char downloadNotificationPermissionStateKey[]
    = "downloadNotificationPermissionStateKey";
inline constexpr char downloadMaxActiveKey[] = "downloadMaxActiveKey";
inline constexpr char downloadMaxConnectionsKey[] = "downloadMaxConnectionsKey";
inline constexpr char downloadNotificationIdKey[] = "downloadNotificationIdKey";
inline constexpr char downloadAdaptiveProfilesKey[] = "downloadAdaptiveProfilesKey";
inline constexpr char downloadListSortKey[] = "downloadListSortKey";
inline constexpr char downloadAnimeListSortKey[] = "downloadAnimeListSortKey";
inline constexpr char downloadEpisodeListSortKey[] = "downloadEpisodeListSortKey";
inline constexpr char downloadLastServerKey[] = "downloadLastServerKey";
inline constexpr char downloadMethodModeKey[] = "downloadMethodModeKey";
inline constexpr char downloadWatchProgressSeededKey[] = "downloadWatchProgressSeededKey";
inline constexpr char watchProgressOutboxKey[] = "watchProgressOutboxKey";
} // namespace HiveBoxNames

struct HiveBoxEntry
{
    const char *name;
    // The value type of a text, boolean, integer or real box; invalid for a record box.
    QMetaType builtInType;
    // The record adapter's type id of a record box, else -1.
    int recordTypeId = -1;
    bool recreateOnCorrupt = false;
};

class HiveBoxes
{
public:
    // All 27 boxes in the order openBoxes opens them.
    static const QList<HiveBoxEntry> &all();
    // The value type a box is opened with: a record box takes its adapter's type once the adapter
    // is registered, and any value before that.
    static QMetaType valueType(const HiveBoxEntry &entry, const BoxStore &store);
    static QMetaType valueType(const QString &name, const BoxStore &store);

    // Each returns the open box (of `store`, default the process-wide one) and throws BoxError
    // when it is not open or was opened with another value type.
    static Box &language(BoxStore *store = nullptr);
    static Box &themeMode(BoxStore *store = nullptr);
    static Box &premiumStatus(BoxStore *store = nullptr);
    static Box &taskDownloadManger(BoxStore *store = nullptr);
    static Box &animeDetailDl(BoxStore *store = nullptr);
    static Box &userInformation(BoxStore *store = nullptr);
    static Box &dismissedFlexibleUpdateVersion(BoxStore *store = nullptr);
    static Box &birthdayGreetingYear(BoxStore *store = nullptr);
    static Box &playerVideoEnhance(BoxStore *store = nullptr);
    static Box &playerLastQuality(BoxStore *store = nullptr);
    static Box &playerLastServer(BoxStore *store = nullptr);
    static Box &downloadedPlaybackMode(BoxStore *store = nullptr);
    static Box &downloadParallelParts(BoxStore *store = nullptr);
    static Box &downloadMaxActive(BoxStore *store = nullptr);
    static Box &downloadMaxConnections(BoxStore *store = nullptr);
    static Box &downloadNotificationId(BoxStore *store = nullptr);
    static Box &downloadListSort(BoxStore *store = nullptr);
    static Box &downloadAnimeListSort(BoxStore *store = nullptr);
    static Box &downloadEpisodeListSort(BoxStore *store = nullptr);
    static Box &downloadLastServer(BoxStore *store = nullptr);
    static Box &downloadMethodMode(BoxStore *store = nullptr);
    static Box &downloadWatchProgressSeeded(BoxStore *store = nullptr);
    static Box &watchProgressOutbox(BoxStore *store = nullptr);
};

} // namespace zuvo
