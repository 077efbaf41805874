#pragma once
// Which streaming server and quality the player plays: the server list, the episode's links
// re-hosted on the current server, switching server and the failover after a playback error.
// Widget-free; the player screen is its host.
#include "core/model/episode_video_qualities.h"
#include "core/model/player_server_model.h"
#include "share/playback/data/settings/player_playback_settings.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zuvo {

class BoxStore;
class IPlayerServersRepository;

// One quality option: its label and its link on the current server. Options are compared by
// identity: choosing the one already selected opens nothing.
struct QualityEntry
{
    QString label;
    QString link;
};
using QualityEntryPtr = std::shared_ptr<const QualityEntry>;

// What the selection needs of the player screen.
class IPlaybackHost
{
public:
    virtual ~IPlaybackHost() = default;
    // Shown and not closing.
    virtual bool isLive() const = 0;
    // The engine's position; none without an engine. Throws when it cannot be read.
    virtual std::optional<std::chrono::milliseconds> enginePosition() = 0;
    // The position the screen shows.
    virtual std::chrono::milliseconds shownPosition() const = 0;
    virtual std::optional<std::chrono::milliseconds> pendingSeek() const = 0;
    virtual void setPendingSeek(std::optional<std::chrono::milliseconds> position) = 0;
    // Opens a link (or the downloaded file's path), at the pending seek when one is set.
    virtual void open(const QString &linkOrPath) = 0;
    virtual void clearPlaybackError() = 0;
};

class ServerQualitySelection : public QObject
{
    Q_OBJECT
public:
    // `hardSub`: the screen plays an online episode (never a downloaded file).
    ServerQualitySelection(IPlaybackHost *host, std::shared_ptr<IPlayerServersRepository> servers,
        bool hardSub, std::optional<QString> localVideoPath = std::nullopt,
        BoxStore *store = nullptr, QObject *parent = nullptr);

    QList<PlayerServerModel> servers;
    QString currentServerId;
    bool serverForced = false;
    QSet<QString> triedServerIds;
    std::optional<EpisodeVideoQualities> playbackQualities;
    QList<QualityEntryPtr> qualityOptions;
    PlayerPlaybackSettings playbackSettings;
    // Set by the move to the next episode.
    std::optional<QString> carriedQualityLabel;
    bool reloadOnSources = false;

    QualityEntryPtr selectedQuality() const { return m_selectedQuality; }
    // A new entry opens its link.
    void setSelectedQuality(QualityEntryPtr entry);

    bool isVipUser() const;
    QCoro::Task<void> loadPlayerServers();
    void onPlaybackSourcesLoaded(EpisodeVideoQualities qualities);
    void rebuildQualityListForServer(std::optional<QString> wantedLabel, bool forceReload);
    void switchServer(const QString &id, bool storeAsDefault);
    bool canSwitchServer() const;
    bool hasAnotherServerToTry() const;
    void retryWithNextServer();
    void retryVideo();
    void capturePlaybackPositionForRetry();
    std::chrono::milliseconds readEnginePosition() const;
    // The settings sheet's choices.
    void chooseQualityLabel(const QString &label);
    void chooseServer(const QString &id) { switchServer(id, true); }
    // Offered only while the server can be switched: the selectable servers with an id.
    QList<PlayerServerModel> settingsServerOptions() const;
    QStringList qualityLabels() const;

signals:
    void selectedQualityChanged();

private:
    std::optional<QString> selectedLabel() const;

    IPlaybackHost *m_host;
    std::shared_ptr<IPlayerServersRepository> m_repository;
    bool m_hardSub;
    std::optional<QString> m_localVideoPath;
    BoxStore *m_store;
    QualityEntryPtr m_selectedQuality;
};

} // namespace zuvo
