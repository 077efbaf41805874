#pragma once
// Settings of the download engine and of the download method, kept in settings boxes. Reads never
// fail: a missing, unknown or unreadable value gives the default.
#include <QString>

namespace zuvo {

class BoxStore;

enum class DownloadAnimeListSort { addedOrder, latestAdded, byName, status };
enum class DownloadEpisodeListSort {
    addedOrder,
    seasonEpisodeAsc,
    seasonEpisodeDesc,
    latestAdded,
    status
};

class DownloadSettings
{
public:
    explicit DownloadSettings(BoxStore *store = nullptr)
        : m_store(store)
    { }

    // 2 when absent, clamped to 1..5.
    int maxActive() const;
    // 1, 2, 4, 8, 12 or 16; 16 otherwise.
    int connections() const;
    // The stored id (4200 when absent); stores the next one, wrapping to 4200.
    qint64 allocateNotificationId();
    DownloadAnimeListSort animeListSort() const;
    DownloadEpisodeListSort episodeListSort() const;
    void setAnimeListSort(DownloadAnimeListSort sort);
    void setEpisodeListSort(DownloadEpisodeListSort sort);

    static QString name(DownloadAnimeListSort sort);
    static QString name(DownloadEpisodeListSort sort);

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
