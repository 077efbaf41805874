#pragma once
// The player's saved defaults and the downloaded-playback choice, kept in settings boxes. Reads
// never fail: a missing, unknown or unreadable value gives the default and failures are printed.
#include "core/model/episode_video_qualities.h"
#include "core/model/player_server_model.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

class BoxStore;

class PlayerPlaybackSettings
{
public:
    explicit PlayerPlaybackSettings(BoxStore *store = nullptr)
        : m_store(store)
    { }

    // By name or label; p480 when absent, unknown or unreadable.
    EpisodeVideoQuality quality() const;
    void setQuality(EpisodeVideoQuality quality);
    // Stores nothing for a label it does not know.
    void setQualityFromLabel(const QString &label);
    // Trimmed; none when absent or empty.
    std::optional<QString> serverId() const;
    // Stores the trimmed identifier unless it is empty.
    void setServer(const QString &id);
    QString resolveServer(bool isVip, const QList<PlayerServerModel> &servers) const;

private:
    BoxStore *m_store;
};

enum class DownloadedPlaybackMode { askEveryTime, offline, online };

class DownloadedPlaybackSettings
{
public:
    explicit DownloadedPlaybackSettings(BoxStore *store = nullptr)
        : m_store(store)
    { }

    static QString name(DownloadedPlaybackMode mode);
    DownloadedPlaybackMode mode() const;
    void setMode(DownloadedPlaybackMode mode);

private:
    BoxStore *m_store;
};

} // namespace zuvo
