/*
 * Wraps the datasource's throwing calls into DataState results. Every method follows one path:
 * copy the datasource pointer, await the call inside a try, and return success from there; a
 * caught exception is stored and turned into a failure after the handler. Some answers that
 * arrived without an error are still rejected by throwing inside the same try, so they take the
 * same way out. The offline copy combines two detail loads and leaves the storing to a detached
 * task.
 */
#include "features/anime_detail/data/repository/anime_detail_repository.h"

#include "core/model/cover_host.h"
#include "core/utils/detach.h"
#include "features/anime_detail/data/datasource/anime_detail_datasource.h"
#include "l10n/app_localizations.h"

#include <exception>

namespace zuvo {

namespace {

// Needs a captured exception. Callers get here only through their catch block, because the try
// block otherwise ends in a co_return.
template <typename T> DataState<T> failed(std::exception_ptr error)
{
    return DataState<T>::failure(ZuvoException::toZuvoException(error));
}

// Works on a copy and replaces the coverImage address alone; coverImageHorizontal stays as the
// service sent it.
AnimeDetailModel withCoverRewritten(const AnimeDetailModel &detail)
{
    return detail.copyWith(rewriteCoverHost(detail.coverImage));
}

// Runs detached, after its caller may have finished, so it takes the datasource and the record by
// value and keeps both in its own frame.
QCoro::Task<void> save(
    std::shared_ptr<IAnimeDetailDatasource> datasource, AnimeDetailDlModel record)
{
    co_await datasource->animeDetailDLSaveInDb(std::move(record));
}

} // namespace

AnimeDetailRepositoryIMPL::AnimeDetailRepositoryIMPL(
    std::shared_ptr<IAnimeDetailDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<DataState<AnimeDetailModel>> AnimeDetailRepositoryIMPL::animeDetail(
    QString id, QString lang, std::shared_ptr<CancelToken> cancel)
{
    // The local pointer keeps the datasource alive while the call is suspended, even if this
    // repository is destroyed meanwhile. The other methods do the same.
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        QCoro::Task<AnimeDetailModel> pending
            = datasource->animeDetail(std::move(id), std::move(lang), std::move(cancel));
        // The cover is rewritten before the result leaves, so callers of this method do not see
        // the address as the service sent it.
        const AnimeDetailModel detail = co_await std::move(pending);
        co_return DataState<AnimeDetailModel>::success(withCoverRewritten(detail));
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<AnimeDetailModel>(error);
}

QCoro::Task<DataState<FavoriteStatusModel>> AnimeDetailRepositoryIMPL::getFavoriteStatus(
    QString animeId)
{
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        QCoro::Task<FavoriteStatusModel> pending = datasource->getFavoriteStatus(animeId);
        const FavoriteStatusModel status = co_await std::move(pending);
        co_return DataState<FavoriteStatusModel>::success(status);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<FavoriteStatusModel>(error);
}

QCoro::Task<DataState<FavoriteStatusModel>> AnimeDetailRepositoryIMPL::addToFavorite(
    QString animeId)
{
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        QCoro::Task<FavoriteStatusModel> pending = datasource->addToFavorite(animeId);
        const FavoriteStatusModel status = co_await std::move(pending);
        // A request that went through can still answer that the anime is no favourite. The throw
        // lands in the catch below, so the caller gets an ordinary failure carrying this text.
        if (!status.isFavorite)
            throw ZuvoException::fromTexts(&AppLocalizations::detailAddFavoriteFailed);
        co_return DataState<FavoriteStatusModel>::success(status);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<FavoriteStatusModel>(error);
}

QCoro::Task<DataState<bool>> AnimeDetailRepositoryIMPL::removeFromFavoriteByAnimeId(QString animeId)
{
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        // The service deletes by entry id while the caller knows only the anime's, so two requests
        // run in order: if the status for anime "42" names entry 7, entry 7 is then deleted. A
        // failure of the first skips the second.
        QCoro::Task<FavoriteStatusModel> pending = datasource->getFavoriteStatus(animeId);
        const FavoriteStatusModel status = co_await std::move(pending);
        // Both conditions matter: the flag says there is an entry, and the id must be present
        // because it is dereferenced just below.
        if (!status.isFavorite || !status.favoriteId)
            throw ZuvoException::fromTexts(&AppLocalizations::detailFavoriteNotFound);
        QCoro::Task<void> removal = datasource->removeFromFavorite(*status.favoriteId);
        co_await std::move(removal);
        // The removal yields no value, so getting past the await is the success. False is not
        // returned; a failed removal comes back as a failure.
        co_return DataState<bool>::success(true);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<bool>(error);
}

QCoro::Task<DataState<UserRatingStatusModel>> AnimeDetailRepositoryIMPL::getUserRating(
    QString animeId)
{
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        QCoro::Task<UserRatingStatusModel> pending = datasource->getUserRating(animeId);
        const UserRatingStatusModel rating = co_await std::move(pending);
        co_return DataState<UserRatingStatusModel>::success(rating);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<UserRatingStatusModel>(error);
}

QCoro::Task<DataState<UserRatingStatusModel>> AnimeDetailRepositoryIMPL::submitUserRating(
    QString animeId, double score)
{
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        QCoro::Task<UserRatingStatusModel> pending = datasource->submitUserRating(animeId, score);
        const UserRatingStatusModel rating = co_await std::move(pending);
        // fromJson sets hasRated whenever a score was read, so the second test is the one that
        // catches an answer such as {"has_rated": true} with no score in it.
        if (!rating.hasRated || !rating.score)
            throw ZuvoException::fromTexts(&AppLocalizations::detailSubmitRatingFailed);
        co_return DataState<UserRatingStatusModel>::success(rating);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<UserRatingStatusModel>(error);
}

QCoro::Task<DataState<UserRatingStatusModel>> AnimeDetailRepositoryIMPL::removeUserRating(
    QString animeId)
{
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        QCoro::Task<UserRatingStatusModel> pending = datasource->removeUserRating(animeId);
        // Unlike submitUserRating, the answer is not checked, because an absent score is the
        // expected outcome of a removal.
        const UserRatingStatusModel rating = co_await std::move(pending);
        co_return DataState<UserRatingStatusModel>::success(rating);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<UserRatingStatusModel>(error);
}

// Success means that both details were loaded and combined, not that the record has been stored.
QCoro::Task<DataState<AnimeDetailDlModel>> AnimeDetailRepositoryIMPL::animeDetailCatch(QString id)
{
    const std::shared_ptr<IAnimeDetailDatasource> datasource = m_datasource;
    std::exception_ptr error;
    try {
        // Both languages at once; either failing fails the copy and nothing is stored.
        QCoro::Task<AnimeDetailModel> english
            = datasource->animeDetail(id, QString::fromLatin1("en"));
        // A QCoro task starts running when it is called, so this request is under way before the
        // first await below. Awaiting each call as it is made would load the languages one after
        // the other.
        QCoro::Task<AnimeDetailModel> persian
            = datasource->animeDetail(id, QString::fromLatin1("fa"));
        // English is awaited first, so if both loads fail, its error is the one reported.
        const AnimeDetailModel englishDetail = co_await std::move(english);
        const AnimeDetailModel fa = co_await std::move(persian);
        // Only the English detail is rewritten, because the record takes its id and both covers
        // from it; the Persian one supplies just a title and a description.
        const AnimeDetailModel en = withCoverRewritten(englishDetail);
        AnimeDetailDlModel record;
        record.id = en.id;
        record.name = en.title;
        record.des = en.description;
        record.nameFA = fa.title;
        record.desFA = fa.description;
        record.cover = en.coverImage;
        record.coverHorizontal = en.coverImageHorizontal;
        // The record is copied into the task, so it can still be returned below. An error while
        // storing does not change the result.
        detach(save(datasource, record), "animeDetailDLSaveInDb");
        co_return DataState<AnimeDetailDlModel>::success(record);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failed<AnimeDetailDlModel>(error);
}

} // namespace zuvo
