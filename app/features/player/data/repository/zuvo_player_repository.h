#pragma once
// An episode's hard-sub link list, fetched over the mirror hosts, and the mirror chosen for it by
// latency and file size. The download page runs the same two stages with its own fetch.
#include "core/model/hardsub_player_model.h"
#include "core/model/server_check_model.h"
#include "core/resource/data_state.h"
#include "share/ping/data/repository/ping_repository.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class CancelToken;
class IDownloadManager;
class IZuvoPlayerDatasource;

namespace MirrorChoice {

// Size candidates within this fraction of the largest stay.
constexpr double kMinSizeRatio = 0.9;
// The first or fifth mirror wins when this close to the quickest.
constexpr qint64 kPreferredSlackMs = 600;
constexpr qint64 kNoLatency = 999999;

// The mirror to play: `sized` holds the candidates whose size probe succeeded, in the order the
// probes finished (their latency is ignored); `latencies` the mirrors that answered the latency
// probe. Candidates without a latency count as kNoLatency. No candidate: the first mirror.
QString choose(const QList<ServerCheckModel> &sized, const PingTable &latencies);

// Fetches the link list at `address` on one mirror; throws when that mirror fails.
using LinkListFetch = std::function<QCoro::Task<HardsubPlayerModel>(QString address)>;
// The size of a remote file; throws when the probe fails.
using SizeProbe = std::function<QCoro::Task<qint64>(QString url)>;

struct Stages
{
    LinkListFetch fetch;
    std::shared_ptr<IPingRepository> ping;
    SizeProbe probeSize;
    // What a failed fetch on every mirror, or an unreachable latency probe, answers.
    ZuvoException failure { QString(), QString() };
    // Answers an unreachable latency probe in place of `failure` when set.
    std::optional<ZuvoException> latencyFailure;
    // Set when the caller gave up: no further mirror is tried.
    std::shared_ptr<CancelToken> cancel;
};

// `address` moved onto a candidate mirror's host: the first occurrence of its host replaced.
QString addressOnMirror(const QString &address, const QString &mirrorLabel);

// Both stages: the first mirror (of the probe order) whose list holds a link, then the choice;
// the links come back re-hosted on the chosen mirror. Never throws.
QCoro::Task<DataState<HardsubPlayerModel>> run(Stages stages, QString address);

} // namespace MirrorChoice

class IZuvoPlayerRepository
{
public:
    virtual ~IZuvoPlayerRepository() = default;
    // Never throws. `cancel` aborts the running request and stops the mirror loop.
    virtual QCoro::Task<DataState<HardsubPlayerModel>> hardsub(
        QString jsonPlayer, std::shared_ptr<CancelToken> cancel = {})
        = 0;
};

class ZuvoPlayerRepositoryIMPL : public IZuvoPlayerRepository
{
public:
    ZuvoPlayerRepositoryIMPL(std::shared_ptr<IZuvoPlayerDatasource> datasource,
        std::shared_ptr<IPingRepository> ping, std::shared_ptr<IDownloadManager> downloadManager);

    QCoro::Task<DataState<HardsubPlayerModel>> hardsub(
        QString jsonPlayer, std::shared_ptr<CancelToken> cancel = {}) override;

    static ZuvoException streamingLinkFailure();

private:
    std::shared_ptr<IZuvoPlayerDatasource> m_datasource;
    std::shared_ptr<IPingRepository> m_ping;
    std::shared_ptr<IDownloadManager> m_downloadManager;
};

} // namespace zuvo
