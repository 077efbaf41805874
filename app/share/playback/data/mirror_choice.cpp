/*
 * Finds the mirror for an episode's links in two stages. run walks the probe order until one
 * mirror returns a list with links. It then gets latencies from the ping repository and file sizes
 * from its own parallel probes, and passes both to choose. The size probes share a SizeRound,
 * whose last probe wakes run. Errors come back as a failed DataState, and on success the links are
 * re-hosted on the chosen mirror.
 */
#include "share/playback/data/mirror_choice.h"

#include "constants/app_constant.h"
#include "core/network/http_types.h"
#include "core/utils/async_primitives.h"
#include "core/utils/detach.h"
#include "l10n/app_localizations.h"

#include <QCoroSignal>
#include <QDebug>
#include <QUrl>
#include <algorithm>

namespace zuvo {

namespace MirrorChoice {

namespace {

QString firstMirror()
{
    // value() gives an empty string when the list is empty, where at() or first() would need an
    // entry.
    return AppConstant::servers.value(0);
}

// Reads index 1 of the main mirrors, the second label choose prefers; empty when the list is
// shorter.
QString fifthMirror()
{
    return AppConstant::servers.value(1);
}

qint64 latencyOf(const PingTable &latencies, const QString &label)
{
    for (const auto &[mirror, ms] : latencies) {
        if (mirror == label)
            return ms;
    }
    // Sorts an unmeasured mirror behind those with a lower latency instead of dropping it.
    return kNoLatency;
}

// The size probes of one choice; each appends its candidate as it finishes.
struct SizeRound
{
    QList<ServerCheckModel> sized;
    // Probes still running; it falls on failure as well as success, since run would otherwise wait
    // forever.
    int remaining = 0;
    detail::AsyncSignal done;
};

QCoro::Task<void> probeOne(
    std::shared_ptr<SizeRound> round, SizeProbe probeSize, QString label, QString url)
{
    try {
        const qint64 size = co_await probeSize(url);
        qDebug().noquote() << "Mirror" << label << "size:" << size;
        // The 0 is a placeholder for the latency, which choose fills in from the ping table.
        round->sized.append(ServerCheckModel { label, 0, size });
    } catch (const std::exception &error) {
        qDebug().noquote() << "Mirror" << label << "size probe failed:" << error.what();
    } catch (...) {
        qDebug().noquote() << "Mirror" << label << "size probe failed";
    }
    if (--round->remaining == 0)
        emit round->done.fired();
}

} // namespace

QString choose(const QList<ServerCheckModel> &sized, const PingTable &latencies)
{
    if (sized.isEmpty())
        return firstMirror();
    qint64 largest = 0;
    for (const ServerCheckModel &candidate : sized)
        largest = std::max(largest, candidate.size);
    qDebug().noquote() << "Largest size:" << largest;
    QList<ServerCheckModel> kept;
    for (ServerCheckModel candidate : sized) {
        // Sizes 1000, 950 and 880 give a bound of 900, so the third is dropped however quick it
        // is. A size equal to the bound stays.
        if (double(candidate.size) < kMinSizeRatio * double(largest)) {
            qDebug().noquote() << "Dropped mirror" << candidate.host << "size" << candidate.size;
            continue;
        }
        candidate.ping = latencyOf(latencies, candidate.host);
        kept.append(candidate);
    }
    // Stable: of equal latencies, the size probe that finished first leads.
    std::stable_sort(kept.begin(), kept.end(),
        [](const ServerCheckModel &a, const ServerCheckModel &b) { return a.ping < b.ping; });
    const ServerCheckModel best = kept.first();
    qDebug().noquote() << "Best latency:" << best.ping << "on" << best.host;
    // A preferred mirror beats a quicker one within the slack: with the best at 100 ms, one at 700
    // still wins and one at 701 does not. The first mirror is tried before the other, even if the
    // other is quicker. When no candidate has a latency, all differences are 0 and a preferred
    // mirror among them wins.
    for (const QString &preferred : { firstMirror(), fifthMirror() }) {
        for (const ServerCheckModel &candidate : kept) {
            if (candidate.host == preferred
                && std::abs(candidate.ping - best.ping) <= kPreferredSlackMs)
                return preferred;
        }
    }
    return best.host;
}

QString addressOnMirror(const QString &address, const QString &mirrorLabel)
{
    QUrl url(address);
    url.setScheme(QStringLiteral("https"));
    const QString host = url.host();
    // The edit is made on the original text, so the scheme, port, path and query stay as given. An
    // address without a host is returned unchanged.
    QString attempt = address;
    // The parsed host is lower-cased; the address may spell it otherwise.
    const qsizetype at = host.isEmpty() ? -1 : attempt.indexOf(host, 0, Qt::CaseInsensitive);
    if (at >= 0)
        attempt.replace(at, host.size(), AppConstant::mirrorHost(mirrorLabel));
    return attempt;
}

// Both arguments are held by value, so they stay valid while the coroutine is suspended.
QCoro::Task<DataState<HardsubPlayerModel>> run(Stages stages, QString address)
{
    using Result = DataState<HardsubPlayerModel>;
    try {
        const QStringList candidates = PingRepositoryIMPL::probeOrder();
        std::optional<HardsubPlayerModel> found;
        // Mirrors are asked one after another, and the first list with a link ends the search.
        for (const QString &label : candidates) {
            const QString attempt = addressOnMirror(address, label);
            qDebug().noquote() << "Link list on mirror" << label << ":" << attempt;
            // Catches inside the loop so that one failing mirror only moves the search on to the
            // next.
            try {
                HardsubPlayerModel list = co_await stages.fetch(attempt);
                if (!list.listQuality().isEmpty()) {
                    found = std::move(list);
                    break;
                }
                qDebug().noquote() << "Mirror" << label << "listed no link";
            } catch (const std::exception &error) {
                qDebug().noquote() << "Mirror" << label << "failed:" << error.what();
            }
            // Checked only after an attempt without links; a list that was found has already left
            // the loop.
            if (stages.cancel && stages.cancel->isCancelled())
                co_return Result::failure(stages.failure);
        }
        if (!found)
            co_return Result::failure(stages.failure);
        // Not empty, because found is set only for a list with links, so first() and last() on it
        // are valid.
        const QList<QMap<QString, QString>> links = found->listQuality();

        // Latency of the lowest quality's path on every candidate.
        PingTable latencies;
        // Only the timeout is handled here; other exceptions reach the outer catch and become a
        // failure.
        try {
            const DataState<PingTable> ping
                = co_await stages.ping->checkPing(candidates, links.last().first());
            if (ping.isFailed())
                co_return Result::failure(stages.latencyFailure.value_or(stages.failure));
            latencies = ping.data();
        } catch (const PingTimeoutError &error) {
            // Timed out before any mirror answered: no choice to make.
            qDebug().noquote() << "Latency probe ended:" << error.what();
            const HardsubPlayerModel onFirst = found->copyWithDl(firstMirror());
            co_return Result::success(onFirst);
        }
        for (const auto &[label, ms] : latencies)
            qDebug().noquote() << "Mirror" << label << "latency:" << ms;

        // Size of the highest quality on every candidate, all at once.
        auto round = std::make_shared<SizeRound>();
        // Set in full before the first probe starts. Counting up inside the loop would let a probe
        // that finishes at once reach 0 and signal while others are yet to start.
        round->remaining = int(candidates.size());
        const HardsubPlayerModel best = *found;
        for (const QString &label : candidates) {
            const QString url = best.copyWithDl(label).listQuality().first().first();
            detach(probeOne(round, stages.probeSize, label, url), "mirror size probe");
        }
        // If every probe finished without suspending, the signal has already fired and waiting for
        // it now would never end.
        if (round->remaining > 0)
            co_await qCoro(&round->done, &detail::AsyncSignal::fired);

        // Failed size probes are simply absent here; if all failed, choose falls back to the first
        // mirror.
        const QString chosen = choose(round->sized, latencies);
        qDebug().noquote() << "Selected mirror:" << chosen;
        const HardsubPlayerModel result = best.copyWithDl(chosen);
        co_return Result::success(result);
    } catch (...) {
        // Turns what the stages throw into a failed result, so callers need no handler of their
        // own.
        co_return Result::failure(ZuvoException::toZuvoException(std::current_exception()));
    }
}

ZuvoException streamingLinkFailure()
{
    return ZuvoException::fromTexts(&AppLocalizations::playerStreamingLinkFailed);
}

} // namespace MirrorChoice

} // namespace zuvo
