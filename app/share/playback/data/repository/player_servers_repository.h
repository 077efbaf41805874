#pragma once
#include "core/model/player_server_model.h"

#include <QCoroTask>
#include <QList>
#include <memory>

namespace zuvo {

class IPlayerServersDatasource;

class IPlayerServersRepository
{
public:
    virtual ~IPlayerServersRepository() = default;
    // The streaming-server list; never fails: a failure answers the last list. A plain list, not
    // a DataState: every caller shows a list, and there is always one to show.
    virtual QCoro::Task<QList<PlayerServerModel>> getServers() = 0;
    // The list the last fetch left (the built-in one before any answered), at once: a screen
    // starts from it instead of waiting for a fetch that most often answers the same.
    virtual QList<PlayerServerModel> lastServers() const { return PlayerServerModel::builtIn(); }
};

class PlayerServersRepositoryIMPL : public IPlayerServersRepository
{
public:
    // `fallback`: the list kept until a fetch answers a non-empty one, and used for empty answers.
    PlayerServersRepositoryIMPL(
        std::shared_ptr<IPlayerServersDatasource> datasource, QList<PlayerServerModel> fallback);

    QCoro::Task<QList<PlayerServerModel>> getServers() override;
    QList<PlayerServerModel> lastServers() const override { return m_last; }

private:
    std::shared_ptr<IPlayerServersDatasource> m_datasource;
    QList<PlayerServerModel> m_fallback;
    QList<PlayerServerModel> m_last;
};

} // namespace zuvo
