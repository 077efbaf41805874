#pragma once
// Settings of the download engine and of the download method, kept in settings boxes. Reads never
// fail: a missing, unknown or unreadable value gives the default. Writes of the download settings
// pass a failure on; the download method's are only logged.
#include <QCoroTask>
#include <QString>

namespace zuvo {

class BoxStore;

// The sort orders of the offline library lists, stored by name.
enum class DownloadListSortMode {
    addedOrder,
    seasonEpisodeAsc,
    seasonEpisodeDesc,
    latestAdded,
    status,
    byName
};

class DownloadSettings
{
public:
    explicit DownloadSettings(BoxStore *store = nullptr)
        : m_store(store)
    { }

    // 2 when absent, clamped to 1..5.
    int maxActive() const;
    // 1, 2, 4, 8, 12 or 16 by the parsed number; 16 otherwise.
    int connections() const;
    // The stored id (4200 when absent) once the next one (wrapping to 4200) is stored; a failed
    // write is thrown.
    QCoro::Task<qint64> allocateNotificationId();
    // addedOrder, latestAdded, byName or status; addedOrder otherwise.
    DownloadListSortMode animeListSort() const;
    // addedOrder, seasonEpisodeAsc, seasonEpisodeDesc, latestAdded or status; seasonEpisodeAsc
    // otherwise.
    DownloadListSortMode episodeListSort() const;
    // Complete when the box write did; a failed write is thrown.
    QCoro::Task<void> setAnimeListSort(DownloadListSortMode mode);
    QCoro::Task<void> setEpisodeListSort(DownloadListSortMode mode);

    static QString name(DownloadListSortMode mode);

private:
    BoxStore *m_store;
};

enum class DownloadMethodMode { askEveryTime, internal, external };

class DownloadMethodSettings
{
public:
    explicit DownloadMethodSettings(BoxStore *store = nullptr)
        : m_store(store)
    { }

    static QString name(DownloadMethodMode mode);
    DownloadMethodMode mode() const;
    void setMode(DownloadMethodMode mode);

private:
    BoxStore *m_store;
};

} // namespace zuvo
