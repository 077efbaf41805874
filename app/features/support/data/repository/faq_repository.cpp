/*
 * Turns the datasource's answer, or whatever it throws, into a DataState, so that a caller awaits
 * one result.
 */
#include "features/support/data/repository/faq_repository.h"

#include "features/support/data/datasource/faq_datasource.h"

namespace zuvo {

FaqRepositoryIMPL::FaqRepositoryIMPL(std::shared_ptr<IFaqDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<DataState<QList<FaqModel>>> FaqRepositoryIMPL::getFaqs(QString languageCode)
{
    std::shared_ptr<IFaqDatasource> datasource = m_datasource;
    std::optional<QList<FaqModel>> items;
    std::exception_ptr failure;
    try {
        items = co_await datasource->getFaqs(std::move(languageCode));
    } catch (...) {
        // Only kept here; the handler ends before it is converted. Without a failure the await has
        // filled items, so the dereference below needs the test before it.
        failure = std::current_exception();
    }
    if (failure)
        co_return DataState<QList<FaqModel>>::failure(ZuvoException::toZuvoException(failure));
    co_return DataState<QList<FaqModel>>::success(std::move(*items));
}

} // namespace zuvo
