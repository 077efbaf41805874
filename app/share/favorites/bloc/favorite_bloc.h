#pragma once
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "share/favorites/data/model/favorite_response_model.h"

#include <QList>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IAuthManager;
class IFavoriteRepository;

struct FavoriteHasLoginEvent
{
    QString languageCode;
};
struct FavoriteRequestEvent
{
    QString languageCode;
};
struct FavoriteNextPageEvent
{
};
struct FavoriteRefreshEvent
{
    QString languageCode;
};
struct FavoriteRetryEvent
{
    QString languageCode;
    // True when entries are shown with an error: the retry asks for the next page.
    bool nextPage = false;
};

using FavoriteEvent = std::variant<FavoriteHasLoginEvent, FavoriteRequestEvent,
    FavoriteNextPageEvent, FavoriteRefreshEvent, FavoriteRetryEvent>;

struct FavoriteStateChanges
{
    std::optional<bool> loading;
    std::optional<bool> loadingMore;
    std::optional<bool> refreshing;
    std::optional<ZuvoException> error;
    std::optional<QList<FavoriteModel>> anime;
    std::optional<bool> hasNextPage;
    std::optional<bool> hasLogin;
    std::optional<QString> lang;
    bool clearError = false;
};

struct FavoriteState
{
    bool loading = false;
    bool loadingMore = false;
    bool refreshing = false;
    std::optional<ZuvoException> error;
    QList<FavoriteModel> anime;
    bool hasNextPage = false;
    bool hasLogin = false;
    std::optional<QString> lang;

    using Changes = FavoriteStateChanges;
    // Fields not named keep their value; clearError wins over a given error.
    FavoriteState copyWith(Changes changes) const;

    bool operator==(const FavoriteState &) const = default;
};

// The viewer's favourites, shared by the tab and the detail page for the whole process. A
// request or refresh stops whatever list fetch runs and loads page 1 itself, so overlapping ones
// end with the newest answer and no flag left set.
class FavoriteBloc : public Bloc<FavoriteState, FavoriteEvent>
{
    Q_OBJECT
public:
    FavoriteBloc(std::shared_ptr<IFavoriteRepository> repository,
        std::shared_ptr<IAuthManager> authManager, QObject *parent = nullptr);

private:
    QCoro::Task<void> hasLogin(FavoriteHasLoginEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> request(FavoriteRequestEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> nextPage(FavoriteNextPageEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> refresh(FavoriteRefreshEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> retry(FavoriteRetryEvent event, std::shared_ptr<Emitter> emitter);
    // Makes the emitter's handler the one list fetch, stopping the one before it.
    void takeOver(const std::shared_ptr<Emitter> &emitter);

    std::shared_ptr<IFavoriteRepository> m_repository;
    std::shared_ptr<IAuthManager> m_authManager;
    std::weak_ptr<Emitter> m_listRun;
};

} // namespace zuvo
