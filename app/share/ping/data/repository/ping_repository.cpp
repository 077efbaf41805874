/*
 * Measures how quickly each mirror answers for one file path and picks the quickest. checkPing
 * starts one probe per label, and the probes share a Measurement: each records its latency there,
 * and the last one wakes the waiting coroutine through the notifier. The last probe or the time
 * limit, whichever comes first, ends the measurement. Failed entries are then filtered out, and
 * the caller can hand the remaining table to faster.
 */
#include "share/ping/data/repository/ping_repository.h"

#include "constants/app_constant.h"
#include "core/network/http_types.h"
#include "core/utils/async_primitives.h"
#include "l10n/app_localizations.h"
#include "share/ping/data/datasource/ping_datasource.h"

#include <QObject>
#include <QUrl>
#include <stdexcept>

namespace zuvo {

namespace {

class ProbeNotifier : public QObject
{
    Q_OBJECT
signals:
    void allFinished();
};

// Shared by the probes of one measurement and the measurement itself, which may stop waiting
// before the probes end.
struct Measurement
{
    PingTable table;
    int total = 0;
    // Counts failed probes too, so it can reach total even when no mirror answered.
    int finished = 0;
    // Once set, a late probe leaves the table and the counter alone, so the result can't change
    // after it was read.
    bool closed = false;
    std::shared_ptr<CancelToken> cancel = std::make_shared<CancelToken>();
    ProbeNotifier notifier;
};

// Keeps one entry per label: a repeated label overwrites its latency and stays at its first
// position.
void record(PingTable &table, const QString &label, qint64 latency)
{
    for (auto &entry : table) {
        if (entry.first == label) {
            entry.second = latency;
            return;
        }
    }
    table.append({ label, latency });
}

// Takes its arguments by value because the coroutine may outlive the loop that started it; the
// shared state also stays alive for a probe that ends after checkPing has returned.
QCoro::Task<void> probe(std::shared_ptr<IPingDatasource> datasource,
    std::shared_ptr<Measurement> state, QString label, QString url)
{
    // Starts as a failure, so a probe that throws is still recorded and counted.
    qint64 latency = IPingDatasource::failedLatency;
    try {
        latency = co_await datasource->testServerLatency(url, state->cancel);
    } catch (...) { }
    if (state->closed)
        co_return;
    record(state->table, label, latency);
    if (++state->finished == state->total)
        emit state->notifier.allFinished();
}

} // namespace

PingRepositoryIMPL::PingRepositoryIMPL(
    std::shared_ptr<IPingDatasource> datasource, std::chrono::milliseconds limitPerMirror)
    : m_datasource(std::move(datasource))
    , m_limitPerMirror(limitPerMirror)
{ }

QString PingRepositoryIMPL::mirrorAddress(const QString &label, const QString &url)
{
    // Only the path is taken over, with its percent escapes kept: an address ending in
    // /v/a%20b.mp4?t=1 contributes /v/a%20b.mp4.
    return QStringLiteral("https://") + AppConstant::mirrorHost(label)
        + QUrl(url).path(QUrl::FullyEncoded);
}

QStringList PingRepositoryIMPL::probeOrder()
{
    return AppConstant::servers + AppConstant::freeServers;
}

ZuvoException PingRepositoryIMPL::unreachableError()
{
    return ZuvoException::fromTexts(&AppLocalizations::errorStreamingServersUnreachable);
}

QCoro::Task<DataState<PingTable>> PingRepositoryIMPL::checkPing(QStringList mirrors, QString url)
{
    // Carries the timeout out of the try block; thrown inside, PingTimeoutError would be caught
    // below and turned into an ordinary failure.
    bool nothingInTime = false;
    try {
        const auto datasource = m_datasource;
        auto state = std::make_shared<Measurement>();
        state->total = int(mirrors.size());
        for (const QString &label : mirrors)
            probe(datasource, state, label, mirrorAddress(label, url)); // runs on by itself
        // Probes may all have finished without suspending, and their signal is then already gone,
        // so the wait is entered only while one is outstanding. An empty mirror list skips it too
        // and ends as unreachable.
        if (state->finished < state->total) {
            // One limit covers the whole group and grows with it: 2 seconds per mirror and three
            // mirrors give 6 seconds in all.
            const auto limit = m_limitPerMirror * std::max<qsizetype>(mirrors.size(), 1);
            co_await nextSignal(&state->notifier, &ProbeNotifier::allFinished, limit);
        }
        // A probe still running at the limit is stopped and left out.
        state->closed = true;
        // Decided by the counters, not by how the wait ended. As closed is already set, a probe
        // resumed by the cancel below returns without recording.
        const bool allFinished = state->finished == state->total;
        if (!allFinished)
            state->cancel->cancel();
        nothingInTime = state->finished == 0 && !allFinished;

        if (!nothingInTime) {
            PingTable reachable;
            for (const auto &entry : std::as_const(state->table)) {
                if (entry.second != IPingDatasource::failedLatency)
                    reachable.append(entry);
            }
            // Cut short by the limit, what answered is the result, even when nothing did.
            if (allFinished && reachable.isEmpty())
                co_return DataState<PingTable>::failure(unreachableError());
            co_return DataState<PingTable>::success(reachable);
        }
    } catch (...) {
        co_return DataState<PingTable>::failure(
            ZuvoException::toZuvoException(std::current_exception()));
    }
    // Callers choose without latencies when none could be measured in time.
    throw PingTimeoutError();
}

DataState<QString> PingRepositoryIMPL::faster(const QStringList &mirrors, const PingTable &table)
{
    try {
        if (table.isEmpty()) {
            // With no measurement the first mirror of the list is taken; an empty list throws and
            // comes back as a failure through the catch below.
            if (mirrors.isEmpty())
                throw std::out_of_range("No element");
            return DataState<QString>::success(mirrors.first());
        }
        // For A 80, B 50, C 50 the best moves from A to B, then to C, because 50 is not less than
        // 50.
        auto best = table.first();
        for (qsizetype i = 1; i < table.size(); ++i) {
            // The earlier entry stays only when strictly quicker.
            if (!(best.second < table[i].second))
                best = table[i];
        }
        return DataState<QString>::success(best.first);
    } catch (...) {
        return DataState<QString>::failure(
            ZuvoException::toZuvoException(std::current_exception()));
    }
}

} // namespace zuvo

#include "ping_repository.moc"
