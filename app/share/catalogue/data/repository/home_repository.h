/*
 * Loads what the home screen shows: a slider list, the home sections and the titles airing on one
 * day. Callers await a DataState through IHomeRepository, so a failure reaches them as a value.
 * HomeRepositoryIMPL answers over a datasource it shares ownership of.
 */
#pragma once
#include "core/model/anime_model.h"
#include "core/resource/data_state.h"
#include "share/catalogue/data/model/anime_home.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class IHomeDatasource;

class IHomeRepository
{
public:
    virtual ~IHomeRepository() = default;
    // None of these throws.
    virtual QCoro::Task<DataState<QList<AnimeModel>>> slider(QString language, bool forceRefresh)
        = 0;
    // A row that fails is empty; the rows as a whole fail only when assembling them fails.
    virtual QCoro::Task<DataState<AnimeHomeModel>> fetchHomeSections(
        QString language, bool forceRefresh)
        = 0;
    virtual QCoro::Task<DataState<QList<AnimeModel>>> fetchAiringDay(
        QString language, QString day, bool forceRefresh = false)
        = 0;
};

class HomeRepositoryIMPL : public IHomeRepository
{
public:
    explicit HomeRepositoryIMPL(std::shared_ptr<IHomeDatasource> datasource);

    QCoro::Task<DataState<QList<AnimeModel>>> slider(QString language, bool forceRefresh) override;
    QCoro::Task<DataState<AnimeHomeModel>> fetchHomeSections(
        QString language, bool forceRefresh) override;
    // A default argument is chosen by the static type at the call, so this one must stay equal to
    // the interface's.
    QCoro::Task<DataState<QList<AnimeModel>>> fetchAiringDay(
        QString language, QString day, bool forceRefresh = false) override;

private:
    std::shared_ptr<IHomeDatasource> m_datasource;
};

} // namespace zuvo
