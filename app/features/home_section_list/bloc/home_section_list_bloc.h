#pragma once
#include "core/model/anime_model.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "share/catalogue/data/model/home_section_list_args.h"

#include <QList>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IHomeSectionListRepository;

struct HomeSectionListLoadEvent
{
    QString languageCode;
    HomeSectionListArgs args;
};
struct HomeSectionListNextPageEvent
{
};
struct HomeSectionListRefreshEvent
{
};
struct HomeSectionListRetryEvent
{
    // True when cards are shown with an error: the retry asks for the next page.
    bool nextPage = false;
};

using HomeSectionListEvent = std::variant<HomeSectionListLoadEvent, HomeSectionListNextPageEvent,
    HomeSectionListRefreshEvent, HomeSectionListRetryEvent>;

struct HomeSectionListStateChanges
{
    std::optional<bool> loading;
    std::optional<bool> loadingMore;
    std::optional<bool> refreshing;
    std::optional<ZuvoException> errorUp;
    std::optional<QList<AnimeModel>> animeUp;
    std::optional<bool> hasNextPage;
    bool clearError = false;
};

struct HomeSectionListState
{
    bool loading = false;
    bool loadingMore = false;
    bool refreshing = false;
    std::optional<ZuvoException> errorUp;
    // Set by the load event; no copy changes them.
    std::optional<HomeSectionListArgs> args;
    std::optional<QString> languageCode;
    QList<AnimeModel> animeUp;
    bool hasNextPage = false;

    using Changes = HomeSectionListStateChanges;
    HomeSectionListState copyWith(Changes changes) const;

    bool operator==(const HomeSectionListState &) const = default;
};

// One row's full list, page by page. The state flags and the repository's fetching flag keep at
// most one request running.
class HomeSectionListBloc : public Bloc<HomeSectionListState, HomeSectionListEvent>
{
    Q_OBJECT
public:
    explicit HomeSectionListBloc(
        std::shared_ptr<IHomeSectionListRepository> repository, QObject *parent = nullptr);

private:
    QCoro::Task<void> load(HomeSectionListLoadEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> nextPage(HomeSectionListNextPageEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> refresh(HomeSectionListRefreshEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> retry(HomeSectionListRetryEvent event, std::shared_ptr<Emitter> emitter);
    bool hasSection() const;

    std::shared_ptr<IHomeSectionListRepository> m_repository;
};

} // namespace zuvo
