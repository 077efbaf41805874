#pragma once
// Readers of the settings boxes (one value under key 0). They never fail: a missing, empty or
// unrecognised value gives the reader's default, and a failure to read (box not open, say) is
// printed as a diagnostic and gives the default too.
#include <QString>
#include <optional>

namespace zuvo {

class BoxStore;

namespace SettingsReaders {

QString language(BoxStore *store = nullptr); // "fa" or "en"; "fa"
bool themeModeDark(BoxStore *store = nullptr); // true
bool premiumStatus(BoxStore *store = nullptr); // false
std::optional<QString> dismissedFlexibleUpdateVersion(BoxStore *store = nullptr);
std::optional<qint64> birthdayGreetingYear(BoxStore *store = nullptr);
bool playerVideoEnhance(BoxStore *store = nullptr); // false
std::optional<QString> playerLastQuality(BoxStore *store = nullptr); // trimmed name
std::optional<QString> playerLastServer(BoxStore *store = nullptr); // trimmed, empty = absent
QString downloadedPlaybackMode(BoxStore *store = nullptr); // trimmed: askEveryTime|offline|online
std::optional<int> downloadParallelParts(BoxStore *store = nullptr); // > 0, capped at 16
int downloadMaxActive(BoxStore *store = nullptr); // 2, clamped to 1..5
int downloadMaxConnections(BoxStore *store = nullptr); // 1|2|4|8|12|16; 16
qint64 downloadNotificationId(BoxStore *store = nullptr); // 4200
// The id handed out after `id`: one more, or 4200 again from 2147483646 on.
qint64 nextDownloadNotificationId(qint64 id);
QString downloadAnimeListSort(BoxStore *store = nullptr); // addedOrder
QString downloadEpisodeListSort(BoxStore *store = nullptr); // seasonEpisodeAsc
std::optional<QString> downloadLastServer(BoxStore *store = nullptr); // trimmed, empty = absent
QString downloadMethodMode(BoxStore *store = nullptr); // trimmed: askEveryTime|internal|external

} // namespace SettingsReaders
} // namespace zuvo
