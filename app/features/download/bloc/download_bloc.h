#pragma once
// The download page's state: an episode's quality links, fetched over the mirror hosts.
#include "core/model/hardsub_player_model.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "share/download_manager/download_links_holder.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IDownloadRepository;

struct DownloadRequestEvent
{
    QString jsonPlayer;
};

using DownloadEvent = std::variant<DownloadRequestEvent>;

struct DownloadState
{
    bool loading = true;
    std::optional<HardsubPlayerModel> hardsubPlayerModel;
    std::optional<ZuvoException> error;

    struct Changes
    {
        std::optional<bool> loading {};
        std::optional<HardsubPlayerModel> hardsubPlayerModel {};
        std::optional<ZuvoException> error {};
    };
    // Loading false and no error unless given; the links are kept unless given.
    DownloadState copyWith(Changes changes) const;

    // At least one quality to list.
    bool hasLinks() const
    {
        return hardsubPlayerModel && !hardsubPlayerModel->listQuality().isEmpty();
    }

    // Never equal: every emitted state rebuilds the page.
    bool operator==(const DownloadState &) const { return false; }
};

class DownloadBloc;

// What the in-app download dialog reads of the page's holder.
class DownloadBlocLinks : public DownloadLinksHolder
{
    Q_OBJECT
public:
    explicit DownloadBlocLinks(DownloadBloc *bloc);
    DownloadLinksState linksState() const override;
    void requestLinks(QString jsonPlayer) override;

private:
    QPointer<DownloadBloc> m_bloc;
};

class DownloadBloc : public Bloc<DownloadState, DownloadEvent>
{
    Q_OBJECT
public:
    explicit DownloadBloc(
        std::shared_ptr<IDownloadRepository> repository, QObject *parent = nullptr);

    // Owned by the holder; follows its state.
    DownloadLinksHolder *linksHolder() const { return m_links; }
    // The stored user's encoded name the page's links carry; none when no user is stored.
    std::optional<QString> encodedUsername() const;

private:
    QCoro::Task<void> onRequest(DownloadRequestEvent event, std::shared_ptr<Emitter> emitter);

    std::shared_ptr<IDownloadRepository> m_repository;
    DownloadBlocLinks *m_links = nullptr;
};

} // namespace zuvo
