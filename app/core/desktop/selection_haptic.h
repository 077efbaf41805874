#pragma once

namespace zuvo {

// The click a picker gives when its selection changes.
class ISelectionHaptic
{
public:
    virtual ~ISelectionHaptic() = default;
    virtual void selectionClick() = 0;
};

// Desktops have no haptic actuator: the click is a no-op.
class DesktopSelectionHaptic : public ISelectionHaptic
{
public:
    void selectionClick() override { }
};

} // namespace zuvo
