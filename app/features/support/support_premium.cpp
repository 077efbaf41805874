/*
 * A profile's false beats a stored true; only an empty one falls back.
 */
#include "features/support/support_premium.h"

namespace zuvo {

bool supportPremium(std::optional<bool> profilePremium, bool storedPremium)
{
    return profilePremium.value_or(storedPremium);
}

} // namespace zuvo
