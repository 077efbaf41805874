#pragma once
// The mirror an episode's hard-sub link list is played or downloaded from: the first mirror whose
// list holds a link, then the choice by latency and file size. The player and the download page
// run the same two stages, each with its own fetch.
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

// What the player answers when no mirror gives a playable list; the download page answers it for
// an unreachable latency probe.
ZuvoException streamingLinkFailure();

} // namespace MirrorChoice

} // namespace zuvo
