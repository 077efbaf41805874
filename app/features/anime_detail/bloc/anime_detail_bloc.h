#pragma once
#include "core/model/anime_detail_model.h"
#include "core/network/zuvo_exception.h"
#include "core/resource/data_state.h"
#include "core/utils/bloc.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class FavoriteBloc;
class IAnimeDetailRepository;
class IClock;
class ITimer;

struct AnimeDetailRequestEvent
{
    QString lang;
    QString id;
};
struct AnimeCheckFavoriteStatusEvent
{
    QString animeId;
};
struct AnimeAddToFavoriteEvent
{
    QString animeId;
    QString lang;
};
struct AnimeRemoveFromFavoriteEvent
{
    QString animeId;
    QString lang;
};
struct AnimeCheckUserRatingEvent
{
    QString animeId;
};
struct AnimeSubmitUserRatingEvent
{
    QString animeId;
    double score = 0;
};
struct AnimeRemoveUserRatingEvent
{
    QString animeId;
};

using AnimeDetailEvent = std::variant<AnimeDetailRequestEvent, AnimeCheckFavoriteStatusEvent,
    AnimeAddToFavoriteEvent, AnimeRemoveFromFavoriteEvent, AnimeCheckUserRatingEvent,
    AnimeSubmitUserRatingEvent, AnimeRemoveUserRatingEvent>;

struct AnimeDetailStateChanges
{
    std::optional<AnimeDetailModel> animeDetailUp;
    std::optional<bool> loadingUp;
    std::optional<ZuvoException> errorUp;
    std::optional<bool> favorite;
    std::optional<qint64> favoriteId;
    std::optional<bool> loadingFavorite;
    std::optional<ZuvoException> errorFavorite;
    std::optional<double> userRating;
    std::optional<bool> loadingRating;
    std::optional<ZuvoException> errorRating;
    bool clearFavorite = false;
    // favoriteId is taken as given, none included.
    bool updateFavoriteId = false;
    bool clearErrorFavorite = false;
    bool clearRating = false;
    // userRating is taken as given, none included.
    bool updateUserRating = false;
    bool clearErrorRating = false;
};

struct AnimeDetailState
{
    std::optional<AnimeDetailModel> animeDetailUp;
    bool loadingUp = true;
    std::optional<ZuvoException> errorUp;
    bool favorite = false;
    std::optional<qint64> favoriteId;
    bool loadingFavorite = false;
    std::optional<ZuvoException> errorFavorite;
    std::optional<double> userRating;
    bool loadingRating = false;
    std::optional<ZuvoException> errorRating;

    using Changes = AnimeDetailStateChanges;
    // Every copy that does not name loadingUp ends the loading state.
    AnimeDetailState copyWith(Changes changes) const;

    bool operator==(const AnimeDetailState &) const = default;
};

// One detail page's anime: the detail in the interface language, its favourite and the viewer's
// rating, and the offline copy 600 ms after each load. The newest load wins: an older one still
// running is aborted and leaves no trace.
class AnimeDetailBloc : public Bloc<AnimeDetailState, AnimeDetailEvent>
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds catchDelay { 600 };

    // `favorites` finds the shared favourites holder, which a change the service accepted
    // refreshes; none: nothing follows the change.
    explicit AnimeDetailBloc(std::shared_ptr<IAnimeDetailRepository> repository,
        std::shared_ptr<IClock> clock = nullptr,
        std::function<std::shared_ptr<FavoriteBloc>()> favorites = {}, QObject *parent = nullptr);
    ~AnimeDetailBloc() override;

private:
    QCoro::Task<void> request(AnimeDetailRequestEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> checkFavorite(AnimeCheckFavoriteStatusEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> addFavorite(AnimeAddToFavoriteEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> removeFavorite(AnimeRemoveFromFavoriteEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> checkRating(AnimeCheckUserRatingEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> submitRating(AnimeSubmitUserRatingEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> removeRating(AnimeRemoveUserRatingEvent event, std::shared_ptr<Emitter> emitter);
    enum class AnimeDetailPart { favorite, rating };
    // The favourite and rating handlers' one step: the part loads with no error while the call
    // runs; unless superseded, its loading ends with the data applied by `apply`, or with the
    // failure as the part's error (or, for the checks, `clearOnFailure`, the part cleared).
    template <typename T>
    QCoro::Task<void> requestPart(std::shared_ptr<Emitter> emitter, AnimeDetailPart part,
        std::function<QCoro::Task<DataState<T>>()> call,
        std::function<void(const T &, AnimeDetailState::Changes &)> apply, bool clearOnFailure);
    void emitChanges(const std::shared_ptr<Emitter> &emitter, AnimeDetailState::Changes changes);
    void scheduleDetailCatch(const QString &id);
    std::optional<AnimeDetailModel> applyAnimeScore(std::optional<double> score) const;

    std::shared_ptr<IAnimeDetailRepository> m_repository;
    std::shared_ptr<IClock> m_clock;
    std::function<std::shared_ptr<FavoriteBloc>()> m_favorites;
    // Pending offline copies; closing the holder drops them.
    std::list<std::unique_ptr<ITimer>> m_catches;
};

} // namespace zuvo
