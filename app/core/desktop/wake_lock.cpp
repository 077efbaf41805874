#include "core/desktop/wake_lock.h"

#ifdef _WIN32
#include "core/desktop/wake_lock_win.h"

#include <stdexcept>
#else
#include "core/desktop/dbus_wake_lock.h"
#endif

namespace zuvo {

#ifdef _WIN32
namespace {

// The execution state belongs to the UI thread, which every call runs on.
class PowerRequestWakeLock : public IWakeLock
{
public:
    QCoro::Task<void> setEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            co_return;
        if (!win::setDisplayRequired(enabled))
            throw std::runtime_error("SetThreadExecutionState failed");
        m_enabled = enabled;
    }

private:
    bool m_enabled = false;
};

} // namespace

std::shared_ptr<IWakeLock> createWakeLock()
{
    return std::make_shared<PowerRequestWakeLock>();
}
#else
std::shared_ptr<IWakeLock> createWakeLock()
{
    return std::make_shared<DBusWakeLock>();
}
#endif

} // namespace zuvo
