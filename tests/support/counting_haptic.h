#pragma once
// A selection haptic that counts its clicks.
#include "core/desktop/selection_haptic.h"

namespace zuvo::test {

struct CountingHaptic : ISelectionHaptic
{
    int clicks = 0;
    void selectionClick() override { ++clicks; }
};

} // namespace zuvo::test
