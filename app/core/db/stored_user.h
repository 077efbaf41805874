#pragma once
// The signed-in user as the client last stored it (key 0 of the user box), for the places that
// only show or send a part of it: the home avatar, a download's or a payment's user name, the
// birthday greeting, watch progress.
#include "core/model/user_response_model.h"

#include <optional>

namespace zuvo {

class BoxStore;

// None when nobody is stored or the box cannot be read (printed as a diagnostic).
std::optional<UserModel> storedUser(BoxStore *store = nullptr);

} // namespace zuvo
