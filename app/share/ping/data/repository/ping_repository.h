#pragma once
#include "core/resource/data_state.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <utility>

namespace zuvo {

class IPingDatasource;

// Mirror label -> latency in milliseconds, in the order the probes finished.
using PingTable = QList<std::pair<QString, qint64>>;

// The measurement's overall limit ended before any probe finished.
class PingTimeoutError : public std::runtime_error
{
public:
    PingTimeoutError()
        : std::runtime_error("timeout")
    { }
};

class IPingRepository
{
public:
    virtual ~IPingRepository() = default;
    // Probes the file's path on every mirror at once; failed probes are dropped from the table.
    // Throws PingTimeoutError when the overall limit ends before any probe finished.
    virtual QCoro::Task<DataState<PingTable>> checkPing(QStringList mirrors, QString url) = 0;
    // The quickest mirror; of equal latencies the one that finished later.
    virtual DataState<QString> faster(const QStringList &mirrors, const PingTable &table) = 0;
};

class PingRepositoryIMPL : public IPingRepository
{
public:
    static constexpr std::chrono::seconds defaultLimitPerMirror { 1500 };

    explicit PingRepositoryIMPL(std::shared_ptr<IPingDatasource> datasource,
        std::chrono::milliseconds limitPerMirror = defaultLimitPerMirror);

    QCoro::Task<DataState<PingTable>> checkPing(QStringList mirrors, QString url) override;
    DataState<QString> faster(const QStringList &mirrors, const PingTable &table) override;

    // The address of `url`'s path on a mirror: https, `<label>.<base host>`, no query.
    static QString mirrorAddress(const QString &label, const QString &url);
    // The mirrors the player and the download page probe: main mirrors, then free ones.
    static QStringList probeOrder();

    static ZuvoException unreachableError();

private:
    std::shared_ptr<IPingDatasource> m_datasource;
    std::chrono::milliseconds m_limitPerMirror;
};

} // namespace zuvo
