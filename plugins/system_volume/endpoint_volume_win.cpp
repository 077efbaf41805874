/*
 * Reads, sets and watches the master volume of the default Windows playback device through Core
 * Audio. open() goes from the device enumerator to the endpoint's volume interface and passes that
 * reference to a CoreAudioVolume, which owns it until destruction. Changes arrive on a system
 * thread in a separately counted callback object, whose mutex orders them against teardown. The
 * calling thread must have initialised COM before open().
 */
#ifdef _WIN32
#include "endpoint_volume_win.h"

#include <windows.h>

#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zuvo::win {

namespace {

// Receives the device's notifications on a system thread and hands the new level on.
class VolumeNotifications final : public IAudioEndpointVolumeCallback
{
public:
    explicit VolumeNotifications(std::function<void(double)> onChange)
        : m_onChange(std::move(onChange))
    { }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IAudioEndpointVolumeCallback)) {
            AddRef();
            *out = static_cast<IAudioEndpointVolumeCallback *>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA data) override
    {
        // The lock is held while the handler runs, so stop() waits for a call in progress and
        // later ones find no handler.
        std::lock_guard<std::mutex> lock(m_lock);
        if (data && m_onChange)
            m_onChange(std::clamp(double(data->fMasterVolume), 0.0, 1.0));
        return S_OK;
    }
    virtual ~VolumeNotifications() = default;

    // After this no notification reaches the handler.
    void stop()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_onChange = nullptr;
    }

private:
    std::atomic<ULONG> m_refs { 1 };
    std::mutex m_lock;
    std::function<void(double)> m_onChange;
};

class CoreAudioVolume : public EndpointVolume
{
public:
    explicit CoreAudioVolume(IAudioEndpointVolume *endpoint)
        : m_endpoint(endpoint)
    { }
    ~CoreAudioVolume() override
    {
        if (m_notifications) {
            // Unregistering comes first so that the device stops reporting, stop() then waits out
            // a running notification, and only then is the creation reference dropped. The system
            // may still hold a reference of its own, so the object can outlive this one with its
            // handler emptied.
            m_endpoint->UnregisterControlChangeNotify(m_notifications);
            m_notifications->stop();
            m_notifications->Release();
        }
        m_endpoint->Release();
    }

    std::optional<double> level() override
    {
        float value = 0;
        if (FAILED(m_endpoint->GetMasterVolumeLevelScalar(&value)))
            return std::nullopt;
        return std::clamp(double(value), 0.0, 1.0);
    }

    bool setLevel(double level) override
    {
        // No event context: the change is reported to listeners like any other.
        return SUCCEEDED(
            m_endpoint->SetMasterVolumeLevelScalar(float(std::clamp(level, 0.0, 1.0)), nullptr));
    }

    bool listen(std::function<void(double)> onChange) override
    {
        // One registration serves the object's lifetime: a repeated call keeps the first handler
        // and ignores the new one.
        if (m_notifications)
            return true;
        auto *notifications = new VolumeNotifications(std::move(onChange));
        if (FAILED(m_endpoint->RegisterControlChangeNotify(notifications))) {
            // Gives back the creation reference. m_notifications stays null, so the destructor has
            // nothing to unregister and listen() can be tried again.
            notifications->Release();
            return false;
        }
        m_notifications = notifications;
        return true;
    }

private:
    IAudioEndpointVolume *m_endpoint = nullptr;
    VolumeNotifications *m_notifications = nullptr;
};

} // namespace

std::unique_ptr<EndpointVolume> EndpointVolume::open(std::string *error)
{
    IMMDeviceEnumerator *enumerator = nullptr;
    HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
        __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&enumerator));
    if (FAILED(result)) {
        if (error)
            *error = "no device enumerator";
        return nullptr;
    }
    IMMDevice *device = nullptr;
    // The default is looked up once, and the object stays with the endpoint found here. The
    // enumerator is released before the result is checked, so both paths give it back; the device
    // below is handled the same way.
    result = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    enumerator->Release();
    if (FAILED(result)) {
        if (error)
            *error = "no default playback device";
        return nullptr;
    }
    IAudioEndpointVolume *endpoint = nullptr;
    result = device->Activate(
        __uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr, reinterpret_cast<void **>(&endpoint));
    device->Release();
    if (FAILED(result)) {
        if (error)
            *error = "the playback device has no volume control";
        return nullptr;
    }
    return std::make_unique<CoreAudioVolume>(endpoint);
}

} // namespace zuvo::win
#endif
