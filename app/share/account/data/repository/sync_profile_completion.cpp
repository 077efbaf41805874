/*
 * Awaits one profile fetch and, only on success, passes its completion flag to the optional gate;
 * the shared pointers are by-value parameters, so the coroutine keeps both objects alive while
 * suspended.
 */
#include "share/account/data/repository/sync_profile_completion.h"

#include "core/auth/profile_completion_gate.h"
#include "share/account/data/repository/profile_repository.h"

namespace zuvo {

QCoro::Task<std::optional<UserModel>> syncProfileCompletionGate(
    std::shared_ptr<IProfileRepository> repository, std::shared_ptr<ProfileCompletionGate> gate)
{
    const DataState<UserModel> result = co_await repository->getProfile();
    if (!result.isSuccess())
        co_return std::nullopt;
    if (gate)
        gate->setValue(result.data().requiresProfileCompletion);
    co_return result.data();
}

} // namespace zuvo
