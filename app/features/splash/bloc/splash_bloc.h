#pragma once
#include "core/auth/auth_request_context.h"
#include "core/network/zuvo_exception.h"
#include "core/utils/bloc.h"
#include "share/app_update/data/model/version_check_model.h"

#include <QList>
#include <memory>
#include <optional>
#include <variant>

namespace zuvo {

class IPlatformService;
class ISplashRepository;

struct SplashCheckVersionEvent
{
    // "fa" or "en".
    QString languageCode;
};

using SplashEvent = std::variant<SplashCheckVersionEvent>;

// The fields a copy of the splash state changes.
struct SplashStateChanges
{
    std::optional<ZuvoException> error;
    std::optional<QString> forceVersion;
    std::optional<QString> flexibleVersion;
    std::optional<QList<ReleaseNote>> stableNotes;
    std::optional<QList<ReleaseNote>> latestNotes;
    std::optional<bool> forceUpdate;
    std::optional<bool> flexibleUpdate;
    // Empties the error, whatever `error` says.
    bool clearError = false;
};

struct SplashState
{
    bool loading = true;
    std::optional<ZuvoException> error;
    std::optional<QString> forceVersion;
    std::optional<QString> flexibleVersion;
    QList<ReleaseNote> stableNotes;
    QList<ReleaseNote> latestNotes;
    bool forceUpdate = false;
    bool flexibleUpdate = false;

    // Fields not given keep their values.
    using Changes = SplashStateChanges;
    SplashState copyWith(bool loading, Changes changes = {}) const;

    bool operator==(const SplashState &) const = default;
};

// Asks the service whether this version must or may be updated. Events are handled as they
// come: a second check while one runs sends a second request.
class SplashBloc : public Bloc<SplashState, SplashEvent>
{
    Q_OBJECT
public:
    SplashBloc(AppVersionInfo packageInfo, std::shared_ptr<ISplashRepository> repository,
        std::shared_ptr<IPlatformService> platformService, QObject *parent = nullptr);

private:
    QCoro::Task<void> checkWindowsVersion(
        SplashCheckVersionEvent event, std::shared_ptr<Emitter> emitter);

    AppVersionInfo m_packageInfo;
    std::shared_ptr<ISplashRepository> m_repository;
    std::shared_ptr<IPlatformService> m_platformService;
};

} // namespace zuvo
