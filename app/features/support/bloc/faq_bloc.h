#pragma once
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "features/support/data/model/faq_model.h"

#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IFaqRepository;

struct FaqState
{
    bool busy = false;
    std::optional<ZuvoException> error;
    QList<FaqModel> items;
    std::optional<QString> languageCode;
    // Set per publish, so every publish reaches the observers.
    quint64 revision = 0;
    bool operator==(const FaqState &other) const { return revision == other.revision; }

    // Never busy; items kept unless given; clearError wins over a given error.
    FaqState copyWith(std::optional<QList<FaqModel>> items = std::nullopt,
        std::optional<ZuvoException> error = std::nullopt, bool clearError = false) const;
};

struct FaqRequestEvent
{
    QString languageCode;
};

using FaqEvent = std::variant<FaqRequestEvent>;

// Each request runs as it comes and publishes its own result when it ends, even after a later
// one.
class FaqBloc : public Bloc<FaqState, FaqEvent>
{
    Q_OBJECT
public:
    explicit FaqBloc(std::shared_ptr<IFaqRepository> repository, QObject *parent = nullptr);

private:
    QCoro::Task<void> onRequest(FaqRequestEvent event, std::shared_ptr<Emitter> emitter);
    void publish(const std::shared_ptr<Emitter> &emitter, FaqState next);

    std::shared_ptr<IFaqRepository> m_repository;
    quint64 m_revision = 0;
};

} // namespace zuvo
