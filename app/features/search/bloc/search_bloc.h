#pragma once
#include "core/model/anime_model.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "features/search/data/model/genre_model.h"
#include "features/search/data/model/search_filters.h"

#include <QList>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class ISearchRepository;

struct SearchRequestEvent
{
    QString query;
    QString languageCode;
    SearchFilters filters;
};
struct SearchRefreshEvent
{
    QString query;
    QString languageCode;
};
struct SearchNextPageEvent
{
};
struct SearchRetryEvent
{
    QString query;
    QString languageCode;
    // The failure was a next page (results shown with an error).
    bool nextPage = false;
};
struct SearchGenresRequestEvent
{
    QString languageCode;
    bool force = false;
};
struct SearchPopularRequestEvent
{
    QString languageCode;
    bool force = false;
};
struct SearchFiltersAppliedEvent
{
    SearchFilters filters;
    QString query;
    QString languageCode;
};
struct SearchResetEvent
{
};

using SearchEvent = std::variant<SearchRequestEvent, SearchRefreshEvent, SearchNextPageEvent,
    SearchRetryEvent, SearchGenresRequestEvent, SearchPopularRequestEvent,
    SearchFiltersAppliedEvent, SearchResetEvent>;

struct SearchStateChanges
{
    std::optional<bool> loading;
    std::optional<bool> loadingMore;
    std::optional<bool> refreshing;
    std::optional<bool> loadingGenres;
    std::optional<bool> loadingPopular;
    std::optional<ZuvoException> error;
    std::optional<ZuvoException> genresError;
    std::optional<ZuvoException> popularError;
    std::optional<QList<AnimeModel>> anime;
    std::optional<QList<GenreModel>> genres;
    std::optional<QList<AnimeModel>> popular;
    std::optional<bool> hasNextPage;
    std::optional<QString> query;
    std::optional<QString> lang;
    std::optional<QString> genresLang;
    std::optional<QString> popularLang;
    std::optional<SearchFilters> filters;
    bool clearError = false;
    bool clearGenresError = false;
    bool clearPopularError = false;
    bool clearQuery = false;
};

struct SearchState
{
    bool loading = false;
    bool loadingMore = false;
    bool refreshing = false;
    bool loadingGenres = false;
    bool loadingPopular = false;
    std::optional<ZuvoException> error;
    std::optional<ZuvoException> genresError;
    std::optional<ZuvoException> popularError;
    QList<AnimeModel> anime;
    QList<GenreModel> genres;
    QList<AnimeModel> popular;
    bool hasNextPage = false;
    std::optional<QString> query;
    std::optional<QString> lang;
    std::optional<QString> genresLang;
    std::optional<QString> popularLang;
    SearchFilters filters;

    using Changes = SearchStateChanges;
    // A set clear flag empties its field even when a value is given.
    SearchState copyWith(Changes changes) const;

    // Filter sets compare by identity.
    bool operator==(const SearchState &) const = default;
};

// Catalogue search: a paged list for a query and a filter set, the genre list and the trending
// titles. New searches and refreshes cancel the search request in flight through the repository;
// answers of superseded work are dropped by the emitters, the cancellation and a search
// generation that moves with every new search and reset.
class SearchBloc : public Bloc<SearchState, SearchEvent>
{
    Q_OBJECT
public:
    explicit SearchBloc(std::shared_ptr<ISearchRepository> repository, QObject *parent = nullptr);

private:
    QCoro::Task<void> onSearchRequest(SearchRequestEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onSearchRefresh(SearchRefreshEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onSearchNextPage(SearchNextPageEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onSearchRetry(SearchRetryEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onGenresRequest(
        SearchGenresRequestEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onPopularRequest(
        SearchPopularRequestEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onFiltersApplied(
        SearchFiltersAppliedEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> onReset(SearchResetEvent event, std::shared_ptr<Emitter> emitter);
    void resetToHome(const std::shared_ptr<Emitter> &emitter);
    // The state a new search starts with: old results stay on screen unless there were none.
    SearchState loadingCopy(
        const QString &query, const QString &language, const SearchFilters &filters) const;

    std::shared_ptr<ISearchRepository> m_repository;
    quint64 m_searchGeneration = 0;
};

} // namespace zuvo
