#pragma once
#include "core/model/anime_model.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"

#include <QList>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IHomeRepository;

struct AiringScheduleLoadEvent
{
    QString languageCode;
};
struct AiringScheduleSelectDayEvent
{
    QString languageCode;
    // A service day value ("Monday" ...).
    QString day;
};

using AiringScheduleEvent = std::variant<AiringScheduleLoadEvent, AiringScheduleSelectDayEvent>;

struct AiringScheduleStateChanges
{
    std::optional<bool> loading;
    std::optional<QString> selectedAiringDay;
    std::optional<QList<AnimeModel>> animeUp;
    std::optional<ZuvoException> errorUp;
    bool clearError = false;
};

struct AiringScheduleState
{
    bool loading = true;
    bool loadingList = false;
    std::optional<ZuvoException> error;
    QString selectedAiringDay;
    QList<AnimeModel> anime;

    using Changes = AiringScheduleStateChanges;
    AiringScheduleState copyWith(bool loadingList, Changes changes = {}) const;
    // Today selected, loading.
    static AiringScheduleState initial();

    bool operator==(const AiringScheduleState &) const = default;
};

// One weekday's airing titles. Requests for different days may overlap; an answer for a day
// other than the selected one is dropped, so the selected chip ends with its own list.
class AiringScheduleBloc : public Bloc<AiringScheduleState, AiringScheduleEvent>
{
    Q_OBJECT
public:
    explicit AiringScheduleBloc(
        std::shared_ptr<IHomeRepository> repository, QObject *parent = nullptr);

private:
    QCoro::Task<void> load(AiringScheduleLoadEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> selectDay(
        AiringScheduleSelectDayEvent event, std::shared_ptr<Emitter> emitter);
    QCoro::Task<void> fetch(
        QString language, QString day, bool firstLoad, std::shared_ptr<Emitter> emitter);

    std::shared_ptr<IHomeRepository> m_repository;
};

} // namespace zuvo
