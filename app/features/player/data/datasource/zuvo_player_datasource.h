#pragma once
#include "core/model/hardsub_player_model.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class CancelToken;
class HttpClient;

class IZuvoPlayerDatasource
{
public:
    virtual ~IZuvoPlayerDatasource() = default;
    // The hard-sub link list at an absolute address; throws on a transport error, a body without
    // a "sources" object or a link that is not text.
    virtual QCoro::Task<HardsubPlayerModel> hardsub(
        QString url, std::shared_ptr<CancelToken> cancel = {})
        = 0;
};

class ZuvoPlayerDatasourceIMPL : public IZuvoPlayerDatasource
{
public:
    explicit ZuvoPlayerDatasourceIMPL(std::shared_ptr<HttpClient> client);
    QCoro::Task<HardsubPlayerModel> hardsub(
        QString url, std::shared_ptr<CancelToken> cancel = {}) override;

private:
    std::shared_ptr<HttpClient> m_client;
};

} // namespace zuvo
