/*
 * Stores the new state before signalling, so slots that call value() see it.
 */
#include "core/auth/profile_completion_gate.h"

namespace zuvo {

void ProfileCompletionGate::setValue(std::optional<bool> value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit changed();
}

} // namespace zuvo
