#pragma once
#include "core/model/anime_model.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "share/catalogue/data/model/anime_home.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class Box;
class IHomeRepository;

struct HomeGetAnimeEvent
{
    // "fa" or "en".
    QString languageCode;
    bool forceRefresh = false;
};

// Reads the stored user for the header and follows its later changes.
struct HomeStoredUserEvent
{
};

using HomeEvent = std::variant<HomeGetAnimeEvent, HomeStoredUserEvent>;

// The fields a copy of the home state changes.
struct HomeStateChanges
{
    std::optional<bool> loadingUp;
    std::optional<ZuvoException> errorUp;
    std::optional<QList<AnimeModel>> sliderUp;
    std::optional<AnimeHomeModel> animeUp;
    std::optional<QList<AnimeModel>> todayAiringAnimeUp;
    // Empties the error, whatever `errorUp` says.
    bool clearError = false;
};

struct HomeState
{
    // A load that began by clearing today's list runs.
    bool loadingUp = true;
    std::optional<ZuvoException> errorUp;
    std::optional<QList<AnimeModel>> sliderUp;
    std::optional<AnimeHomeModel> animeUp;
    QList<AnimeModel> todayAiringAnimeUp;
    // Any load runs.
    bool refreshing = false;
    // The stored user's picture address, for the header.
    std::optional<QString> avatarUrl;

    using Changes = HomeStateChanges;
    HomeState copyWith(bool refreshing, Changes changes = {}) const;
    // Loading again: rows and carousel kept, today's list emptied, no error.
    HomeState clean() const;

    bool operator==(const HomeState &) const = default;
};

// The home page's carousel, seven rows and today's titles, loaded in one go. One object serves
// every home tab for the life of the process. A newer load supersedes a running one: the older
// one's answers are dropped, so the last language asked for is what stays on screen and
// `refreshing` holds until the newest load ends.
class HomeBloc : public Bloc<HomeState, HomeEvent>
{
    Q_OBJECT
public:
    explicit HomeBloc(std::shared_ptr<IHomeRepository> repository, QObject *parent = nullptr);

private:
    QCoro::Task<void> getAnime(HomeGetAnimeEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> followStoredUser(HomeStoredUserEvent event, std::shared_ptr<Emitter> emitter);
    void readStoredUser(const std::shared_ptr<Emitter> &emitter);

    std::shared_ptr<IHomeRepository> m_repository;
    // The user box followed now; a store opened again brings a new one.
    QPointer<Box> m_userBox;
};

} // namespace zuvo
