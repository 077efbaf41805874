#pragma once
#include <QCoroTask>
#include <memory>

namespace zuvo {

// Keeps the display awake (during playback). Enabling an enabled lock or disabling a released
// one does nothing: the system holds at most one request of ours.
class IWakeLock
{
public:
    virtual ~IWakeLock() = default;
    virtual QCoro::Task<void> setEnabled(bool enabled) = 0;
};

// The system's wake lock: the power request on Windows; the desktop's screen-saver inhibition
// over the session bus here (a silent no-op when there is no bus or no service on it).
std::shared_ptr<IWakeLock> createWakeLock();

} // namespace zuvo
