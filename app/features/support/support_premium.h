#pragma once
// Whether the viewer may open tickets: the signed-in user's own premium right when the profile
// holder has one, else the stored premium flag.
#include <functional>
#include <optional>

namespace zuvo {

using SupportPremiumTest = std::function<bool()>;

bool supportPremium(std::optional<bool> profilePremium, bool storedPremium);

} // namespace zuvo
