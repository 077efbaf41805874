#include "share/playback/data/repository/player_servers_repository.h"

#include "share/playback/data/datasource/player_servers_datasource.h"

#include <QDebug>

namespace zuvo {

PlayerServersRepositoryIMPL::PlayerServersRepositoryIMPL(
    std::shared_ptr<IPlayerServersDatasource> datasource, QList<PlayerServerModel> fallback)
    : m_datasource(std::move(datasource))
    , m_fallback(std::move(fallback))
    , m_last(m_fallback)
{ }

QCoro::Task<QList<PlayerServerModel>> PlayerServersRepositoryIMPL::getServers()
{
    // The repository is a registry singleton that outlives every caller; no guard is needed.
    try {
        QList<PlayerServerModel> fetched = co_await m_datasource->fetchServers();
        m_last = fetched.isEmpty() ? m_fallback : fetched;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Load player servers failed:" << error.what();
    } catch (...) {
        qDebug().noquote() << "Load player servers failed";
    }
    // A copy: QCoro 0.8 moves from an lvalue given to co_return, which would empty the member.
    co_return QList<PlayerServerModel>(m_last);
}

} // namespace zuvo
