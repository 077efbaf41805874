#pragma once
#include "core/network/cache/cache_options.h"
#include "features/support/data/model/faq_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class HttpClient;

// The help centre's questions in one language; throws what the request or the decoding throws.
class IFaqDatasource
{
public:
    virtual ~IFaqDatasource() = default;
    virtual QCoro::Task<QList<FaqModel>> getFaqs(QString languageCode) = 0;
};

class FaqDatasourceIMPL : public IFaqDatasource
{
public:
    FaqDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions);
    // Always asked anew and never stored, without a token.
    QCoro::Task<QList<FaqModel>> getFaqs(QString languageCode) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
};

} // namespace zuvo
