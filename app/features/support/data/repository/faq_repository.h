/*
 * Offers the help centre's questions through an interface whose implementation passes the language
 * code on to a shared datasource.
 */
#pragma once
#include "core/resource/data_state.h"
#include "features/support/data/model/faq_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class IFaqDatasource;

// The questions as a result; never throws.
class IFaqRepository
{
public:
    virtual ~IFaqRepository() = default;
    virtual QCoro::Task<DataState<QList<FaqModel>>> getFaqs(QString languageCode) = 0;
};

class FaqRepositoryIMPL : public IFaqRepository
{
public:
    explicit FaqRepositoryIMPL(std::shared_ptr<IFaqDatasource> datasource);
    QCoro::Task<DataState<QList<FaqModel>>> getFaqs(QString languageCode) override;

private:
    // Copied into each running call, which keeps the datasource alive for as long as it waits.
    std::shared_ptr<IFaqDatasource> m_datasource;
};

} // namespace zuvo
