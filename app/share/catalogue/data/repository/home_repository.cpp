/*
 * Turns the datasource's throwing tasks into DataState results, so callers get failures as values.
 * The slider and the airing day go through homeGuarded, where any exception becomes a failure
 * state. The seven rows go through fetchSection instead, which hides a row's error behind an empty
 * list.
 */
#include "share/catalogue/data/repository/home_repository.h"

#include "share/catalogue/data/datasource/home_datasource.h"

#include <QCoroCore>
#include <vector>

namespace zuvo {

namespace {

using Cards = QList<AnimeModel>;

// Turns a throwing card-list task into a DataState.
QCoro::Task<DataState<Cards>> homeGuarded(QCoro::Task<Cards> work)
{
    // Only stored in the handler; the conversion to a ZuvoException happens once the catch block
    // is left.
    std::exception_ptr failure;
    try {
        Cards cards = co_await std::move(work);
        co_return DataState<Cards>::success(std::move(cards));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return DataState<Cards>::failure(ZuvoException::toZuvoException(failure));
}

// One row: any failure leaves it empty.
QCoro::Task<Cards> fetchSection(std::shared_ptr<IHomeDatasource> datasource, QString language,
    bool forceRefresh, HomeListQuery query)
{
    // Swallowing the error here keeps one bad row from costing the other six. It also means that
    // fetchHomeSections reports success with seven empty lists when every request fails.
    try {
        Cards cards = co_await datasource->searchSection(std::move(language), forceRefresh, query);
        co_return cards;
    } catch (...) { }
    co_return Cards {};
}

} // namespace

HomeRepositoryIMPL::HomeRepositoryIMPL(std::shared_ptr<IHomeDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<DataState<QList<AnimeModel>>> HomeRepositoryIMPL::slider(
    QString language, bool forceRefresh)
{
    // Not a coroutine itself: it starts the request and hands the task on. An exception inside the
    // task surfaces at the co_await in homeGuarded.
    return homeGuarded(m_datasource->slider(std::move(language), forceRefresh));
}

QCoro::Task<DataState<AnimeHomeModel>> HomeRepositoryIMPL::fetchHomeSections(
    QString language, bool forceRefresh)
{
    const std::shared_ptr<IHomeDatasource> datasource = m_datasource;
    std::exception_ptr failure;
    try {
        // All seven rows at once.
        std::vector<QCoro::Task<Cards>> rows;
        rows.reserve(allHomeListQueries.size());
        // QCoro tasks start running when called, so this loop sends all the requests before the
        // first one is awaited. The language is copied each time because every row needs it.
        for (HomeListQuery query : allHomeListQueries)
            rows.push_back(fetchSection(datasource, language, forceRefresh, query));
        AnimeHomeModel model;
        // Awaited in list order whatever order the answers come in. Index i is also the enum
        // value, which AnimeHomeModel::list() relies on to find a row.
        for (size_t i = 0; i < rows.size(); ++i)
            model.rows[i] = co_await std::move(rows[i]);
        co_return DataState<AnimeHomeModel>::success(std::move(model));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return DataState<AnimeHomeModel>::failure(ZuvoException::toZuvoException(failure));
}

QCoro::Task<DataState<QList<AnimeModel>>> HomeRepositoryIMPL::fetchAiringDay(
    QString language, QString day, bool forceRefresh)
{
    return homeGuarded(
        m_datasource->searchAiringDay(std::move(language), std::move(day), forceRefresh));
}

} // namespace zuvo
