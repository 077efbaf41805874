/*
 * Turns an episode's quality links into an open call on the player's host. onPlaybackSourcesLoaded
 * settles the server, rebuildQualityListForServer rewrites the links for it and picks an entry,
 * and setSelectedQuality has the host open that entry's link. A fetched server list, a manual
 * switch and a failover go through the same rebuild. The host opens at its pending seek, so these
 * three see to it that one is set first. serverForced carries a switch into later loads,
 * triedServerIds into later failovers.
 */
#include "features/player/bloc/server_quality_selection.h"

#include "core/db/settings_readers.h"
#include "share/playback/data/repository/player_servers_repository.h"

#include <QDebug>
#include <QPointer>

namespace zuvo {

// Initialisation follows the header's member order: servers is read through serverRepository
// before m_repository takes it by move, and currentServerId is derived from servers. Moving those
// members around would break this.
ServerQualitySelection::ServerQualitySelection(IPlaybackHost *host,
    std::shared_ptr<IPlayerServersRepository> serverRepository, bool hardSub,
    std::optional<QString> localVideoPath, BoxStore *store, QObject *parent)
    : QObject(parent)
    // The list start-up or an earlier screen fetched: the first open then goes to the server the
    // screen's own fetch would name, and libmpv is not asked for the file twice.
    , servers(serverRepository ? serverRepository->lastServers() : PlayerServerModel::builtIn())
    , currentServerId(PlayerServerModel::defaultIdFrom(servers))
    , playbackSettings(store)
    , m_host(host)
    , m_repository(std::move(serverRepository))
    , m_hardSub(hardSub)
    , m_localVideoPath(std::move(localVideoPath))
    , m_store(store)
{ }

bool ServerQualitySelection::isVipUser() const
{
    return SettingsReaders::premiumStatus(m_store);
}

// Entries are compared by pointer, so a freshly built entry with the same label still opens its
// link; null only clears the selection.
void ServerQualitySelection::setSelectedQuality(QualityEntryPtr entry)
{
    if (entry == m_selectedQuality)
        return;
    m_selectedQuality = std::move(entry);
    emit selectedQualityChanged();
    if (m_selectedQuality)
        m_host->open(m_selectedQuality->link);
}

std::optional<QString> ServerQualitySelection::selectedLabel() const
{
    if (!m_selectedQuality)
        return std::nullopt;
    return m_selectedQuality->label;
}

QCoro::Task<void> ServerQualitySelection::loadPlayerServers()
{
    // The local repository copy keeps it alive while the request is suspended, and self tells
    // whether this object is still there before a member is touched.
    QPointer<ServerQualitySelection> self(this);
    std::shared_ptr<IPlayerServersRepository> repository = m_repository;
    try {
        const QList<PlayerServerModel> list = co_await repository->getServers();
        if (!self || !m_host->isLive())
            co_return;
        servers = list;
        // A server picked by a switch goes before the stored one, so a list that arrives late does
        // not undo a failover.
        const std::optional<QString> wanted
            = serverForced ? std::optional<QString>(currentServerId) : playbackSettings.serverId();
        const QString resolved
            = PlayerServerModel::resolveSelectableId(isVipUser(), wanted, servers);
        if (resolved == currentServerId)
            co_return;
        currentServerId = resolved;
        if (playbackQualities) {
            triedServerIds = { currentServerId };
            // The playing episode moves host: it goes on where it was, not from the start.
            if (!m_host->pendingSeek())
                capturePlaybackPositionForRetry();
            rebuildQualityListForServer(selectedLabel(), false);
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << "Load player servers failed:" << error.what();
    }
}

void ServerQualitySelection::onPlaybackSourcesLoaded(EpisodeVideoQualities qualities)
{
    playbackQualities = std::move(qualities);
    // Both values serve a single load: exchange takes and resets them, so the next load goes back
    // to the selected label and, unless the server is forced, the stored server.
    const std::optional<QString> carried = std::exchange(carriedQualityLabel, std::nullopt);
    const bool reload = std::exchange(reloadOnSources, false);
    const std::optional<QString> wanted = (reload || serverForced)
        ? std::optional<QString>(currentServerId)
        : playbackSettings.serverId();
    currentServerId = PlayerServerModel::resolveSelectableId(isVipUser(), wanted, servers);
    triedServerIds = { currentServerId };
    rebuildQualityListForServer(carried ? carried : selectedLabel(), reload);
}

void ServerQualitySelection::rebuildQualityListForServer(
    std::optional<QString> wantedLabel, bool forceReload)
{
    if (!playbackQualities || !playbackQualities->hasAny())
        return;
    const EpisodeVideoQualities rehosted = playbackQualities->copyWithDl(currentServerId);
    qualityOptions.clear();
    // Each entry is newly allocated, so the one chosen below differs by pointer from the previous
    // selection, and a rebuild reopens the link even when the label stays the same.
    for (const auto &entry : rehosted.asLabeledList())
        qualityOptions.append(
            std::make_shared<const QualityEntry>(QualityEntry { entry.firstKey(), entry.first() }));
    if (qualityOptions.isEmpty())
        return;
    // The wanted label goes first; the stored quality steps in when there is no label or fromLabel
    // does not recognise it.
    std::optional<EpisodeVideoQuality> wanted;
    if (wantedLabel)
        wanted = EpisodeVideoQualityX::fromLabel(*wantedLabel);
    if (!wanted)
        wanted = playbackSettings.quality();
    const std::optional<EpisodeVideoQuality> chosen = rehosted.pickPreferred(*wanted);
    if (!chosen)
        return;
    QualityEntryPtr entry;
    for (const QualityEntryPtr &option : std::as_const(qualityOptions)) {
        if (option->label == EpisodeVideoQualityX::label(*chosen)) {
            entry = option;
            break;
        }
    }
    if (forceReload)
        setSelectedQuality(nullptr);
    setSelectedQuality(entry);
}

bool ServerQualitySelection::canSwitchServer() const
{
    return m_hardSub && playbackQualities && playbackQualities->hasAny();
}

void ServerQualitySelection::switchServer(const QString &id, bool storeAsDefault)
{
    if (!canSwitchServer() || id == currentServerId)
        return;
    for (const PlayerServerModel &server : std::as_const(servers)) {
        if (server.id == id && !PlayerServerModel::canSelect(server, isVipUser()))
            return;
    }
    const std::optional<QString> label = selectedLabel();
    currentServerId = id;
    // Later list fetches and source loads now start from this server, even after a failover that
    // stored nothing.
    serverForced = true;
    if (storeAsDefault)
        playbackSettings.setServer(id);
    triedServerIds.insert(id);
    // After a failed open the engine says 0: the shown position is where to go on.
    capturePlaybackPositionForRetry();
    m_host->clearPlaybackError();
    rebuildQualityListForServer(label, false);
}

bool ServerQualitySelection::hasAnotherServerToTry() const
{
    return canSwitchServer()
        && PlayerServerModel::nextFailoverId(currentServerId, isVipUser(), servers, triedServerIds);
}

// The failover passes false to leave the viewer's stored server as it was; with no candidate left,
// the current link is opened again.
void ServerQualitySelection::retryWithNextServer()
{
    if (!hasAnotherServerToTry()) {
        retryVideo();
        return;
    }
    const std::optional<QString> next
        = PlayerServerModel::nextFailoverId(currentServerId, isVipUser(), servers, triedServerIds);
    capturePlaybackPositionForRetry();
    m_host->clearPlaybackError();
    switchServer(*next, false);
}

void ServerQualitySelection::retryVideo()
{
    capturePlaybackPositionForRetry();
    m_host->clearPlaybackError();
    // Opened on the host directly, because setSelectedQuality ignores the entry that is already
    // selected.
    if (m_selectedQuality)
        m_host->open(m_selectedQuality->link);
    else if (!m_hardSub && m_localVideoPath)
        m_host->open(*m_localVideoPath);
}

void ServerQualitySelection::capturePlaybackPositionForRetry()
{
    const std::chrono::milliseconds engine = readEnginePosition();
    // An engine position of 0 counts as unknown: with 0 ms from the engine and 754000 ms shown the
    // seek becomes 754000, with 12000 ms from the engine it is 12000.
    m_host->setPendingSeek(engine.count() == 0 ? m_host->shownPosition() : engine);
}

std::chrono::milliseconds ServerQualitySelection::readEnginePosition() const
{
    if (!m_host->isLive())
        return m_host->shownPosition();
    // An absent engine and a failed read both end at the shown position, so callers need no error
    // path of their own.
    try {
        if (const auto position = m_host->enginePosition())
            return *position;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Read playback position failed:" << error.what();
    }
    return m_host->shownPosition();
}

void ServerQualitySelection::chooseQualityLabel(const QString &label)
{
    for (const QualityEntryPtr &option : std::as_const(qualityOptions)) {
        if (option->label != label)
            continue;
        // Captured before the selection changes, since that opens the link at once. Choosing the
        // selected entry again opens nothing, so a seek set here would stay pending.
        if (option != m_selectedQuality)
            capturePlaybackPositionForRetry();
        setSelectedQuality(option);
        playbackSettings.setQualityFromLabel(label);
        return;
    }
}

QList<PlayerServerModel> ServerQualitySelection::settingsServerOptions() const
{
    QList<PlayerServerModel> options;
    if (!canSwitchServer())
        return options;
    for (const PlayerServerModel &server : std::as_const(servers)) {
        if (server.showInPlayerSettings())
            options.append(server);
    }
    return options;
}

QStringList ServerQualitySelection::qualityLabels() const
{
    QStringList labels;
    for (const QualityEntryPtr &option : std::as_const(qualityOptions))
        labels.append(option->label);
    return labels;
}

} // namespace zuvo
