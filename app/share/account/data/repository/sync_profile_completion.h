#pragma once
#include "core/model/user_response_model.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace zuvo {

class IProfileRepository;
class ProfileCompletionGate;

// Fetches the signed-in user's profile (which stores the user and the premium flag) and copies
// its completion flag into the gate. A failed fetch answers none and leaves the gate alone.
QCoro::Task<std::optional<UserModel>> syncProfileCompletionGate(
    std::shared_ptr<IProfileRepository> repository, std::shared_ptr<ProfileCompletionGate> gate);

} // namespace zuvo
