/*
 * Opens the Windows share panel for a top-level window and supplies it with a title and a text.
 * The panel pulls its data: show() stores the content in a per-window handler and asks for the
 * panel, which later calls the handler's Invoke to have its package filled. A window is registered
 * on its first successful pass through show(), and later calls only replace the stored content.
 * The registrations hold COM references that the destructor gives back, so COM must still be
 * initialised then.
 */
#ifdef _WIN32
#include "share_win.h"

#include <windows.h>

#include <inspectable.h>
#include <roapi.h>
#include <shobjidl.h>
#include <winstring.h>

#include <atomic>
#include <cstdio>
#include <map>

#ifdef _MSC_VER
#pragma comment(lib, "runtimeobject.lib")
#endif

// The few Windows Runtime data-transfer interfaces the share panel needs, by their published
// identifiers and method order (the MinGW headers do not declare them).
namespace {

// Passed by value through the interfaces below, so it must stay a single 64-bit integer. It
// identifies one handler registration and is needed to remove it.
struct EventToken
{
    std::int64_t value;
};

constexpr IID kDataTransferManagerIid
    = { 0xa5caee9b, 0x8708, 0x49d1, { 0x8d, 0x36, 0x67, 0xd2, 0x5a, 0x8d, 0xa0, 0x0c } };
// TypedEventHandler<DataTransferManager, DataRequestedEventArgs>
constexpr IID kDataRequestedHandlerIid
    = { 0xec6f9cc8, 0x46d0, 0x5e0e, { 0xb4, 0xd2, 0x7d, 0x77, 0x73, 0xae, 0x37, 0xa0 } };
constexpr IID kAgileObjectIid
    = { 0x94ea2b94, 0xe9cc, 0x49e0, { 0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90 } };

// These interfaces are called through their vtables, so the order of declarations is the contract:
// a method that is not called here still holds its slot, and only trailing ones may be left out.
struct IDataPackagePropertySet : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) = 0;
};

struct IDataPackage : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE GetView(void **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Properties(IDataPackagePropertySet **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RequestedOperation(int *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RequestedOperation(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_OperationCompleted(void *handler, EventToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_OperationCompleted(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_Destroyed(void *handler, EventToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Destroyed(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetData(HSTRING formatId, IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDataProvider(HSTRING formatId, void *provider) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetText(HSTRING value) = 0;
};

struct IDataRequest : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Data(IDataPackage **value) = 0;
};

struct IDataRequestedEventArgs : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Request(IDataRequest **value) = 0;
};

struct IDataRequestedHandler : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke(IInspectable *sender, IDataRequestedEventArgs *args)
        = 0;
};

struct IDataTransferManager : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE add_DataRequested(
        IDataRequestedHandler *handler, EventToken *token)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DataRequested(EventToken token) = 0;
};

// Clears the caller's pointer as well, so null is accepted and a second call on the same variable
// does nothing.
template <typename T> void release(T *&object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// Owns an HSTRING for the length of a scope. If creation fails the handle stays null, which the
// Windows Runtime treats as the empty string and WindowsDeleteString accepts.
class Text
{
public:
    explicit Text(const std::wstring &text)
    {
        if (FAILED(WindowsCreateString(text.c_str(), static_cast<UINT32>(text.size()), &m_handle)))
            m_handle = nullptr;
    }
    ~Text() { WindowsDeleteString(m_handle); }
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;
    HSTRING get() const { return m_handle; }

private:
    HSTRING m_handle = nullptr;
};

// Fills the share panel's data package with the latest text when the panel asks for it.
class DataRequestedHandler final : public IDataRequestedHandler
{
public:
    void setContent(std::wstring title, std::wstring text)
    {
        m_title = std::move(title);
        m_text = std::move(text);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        // Answering to the agile marker tells COM that it may call this object from any apartment
        // without a proxy.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kDataRequestedHandlerIid)
            || IsEqualIID(iid, kAgileObjectIid)) {
            *object = static_cast<IDataRequestedHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Invoke(IInspectable *, IDataRequestedEventArgs *args) override
    {
        // The pointers start as null so that one cleanup path serves every outcome: a step runs
        // only if the previous one succeeded, and release() skips what was not obtained.
        IDataRequest *request = nullptr;
        IDataPackage *package = nullptr;
        IDataPackagePropertySet *properties = nullptr;
        HRESULT result = args ? args->get_Request(&request) : E_POINTER;
        if (SUCCEEDED(result))
            result = request->get_Data(&package);
        if (SUCCEEDED(result))
            result = package->get_Properties(&properties);
        if (SUCCEEDED(result)) {
            // The panel refuses a package without a title.
            const Text title(m_title);
            result = properties->put_Title(title.get());
        }
        if (SUCCEEDED(result)) {
            const Text text(m_text);
            result = package->SetText(text.get());
        }
        release(properties);
        release(package);
        release(request);
        return result;
    }

private:
    // Starts at one for the creator, which has to give that reference back itself.
    std::atomic<ULONG> m_references { 1 };
    std::wstring m_title;
    std::wstring m_text;
};

// One registration per window: the panel asks for the data after ShowShareUIForWindow returns.
struct WindowShare
{
    // Both pointers are owned references, and the token belongs to this manager. Copying the
    // struct copies the pointers without AddRef, so only one copy may release them.
    IDataTransferManager *manager = nullptr;
    DataRequestedHandler *handler = nullptr;
    EventToken token {};
};

std::string describe(const char *step, HRESULT result)
{
    // With E_FAIL from GetForWindow the text is "GetForWindow failed: 0x80004005"; snprintf cuts
    // off anything beyond the buffer.
    char text[96];
    std::snprintf(
        text, sizeof(text), "%s failed: 0x%08lx", step, static_cast<unsigned long>(result));
    return text;
}

} // namespace

namespace zuvo::win {

struct ShareUi::Registrations
{
    std::map<std::uintptr_t, WindowShare> windows;
};

ShareUi::ShareUi()
    : m_registrations(std::make_unique<Registrations>())
{ }

ShareUi::~ShareUi()
{
    for (auto &[window, share] : m_registrations->windows) {
        // The manager is released last because it is needed to detach the handler.
        share.manager->remove_DataRequested(share.token);
        release(share.handler);
        release(share.manager);
    }
}

std::optional<std::string> ShareUi::show(
    std::uintptr_t window, const std::wstring &title, const std::wstring &text)
{
    const HWND hwnd = reinterpret_cast<HWND>(window);

    const Text className(L"Windows.ApplicationModel.DataTransfer.DataTransferManager");
    IDataTransferManagerInterop *interop = nullptr;
    HRESULT result = RoGetActivationFactory(
        className.get(), IID_IDataTransferManagerInterop, reinterpret_cast<void **>(&interop));
    if (FAILED(result))
        return describe("RoGetActivationFactory", result);

    auto &windows = m_registrations->windows;
    auto found = windows.find(window);
    if (found == windows.end()) {
        // The entry goes into the map only after registration has succeeded, so a failed attempt
        // leaves nothing half-built behind and the next call starts over.
        WindowShare share;
        result = interop->GetForWindow(
            hwnd, kDataTransferManagerIid, reinterpret_cast<void **>(&share.manager));
        if (FAILED(result)) {
            release(interop);
            return describe("GetForWindow", result);
        }
        share.handler = new DataRequestedHandler;
        result = share.manager->add_DataRequested(share.handler, &share.token);
        if (FAILED(result)) {
            release(share.handler);
            release(share.manager);
            release(interop);
            return describe("add_DataRequested", result);
        }
        found = windows.emplace(window, share).first;
    }
    // The content has to be in place before the panel is requested, since the panel may ask for it
    // from then on.
    found->second.handler->setContent(title, text);
    result = interop->ShowShareUIForWindow(hwnd);
    release(interop);
    // The registration stays when the panel cannot open, and the next call for this window reuses
    // it.
    if (FAILED(result))
        return describe("ShowShareUIForWindow", result);
    return std::nullopt;
}

} // namespace zuvo::win
#endif
