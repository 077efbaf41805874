#pragma once
// The contract between the engine and the application library it loads.
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

namespace zuvo {

class EngineContext
{
public:
    virtual ~EngineContext() = default;
    virtual QString assetsPath() const = 0;
    virtual QStringList arguments() const = 0;
    // Hands the root view to the engine; the engine's first drawn frame follows.
    virtual void setRootView(QWidget *view) = 0;
    // Start-up failed before any view: the host ends the process.
    virtual void reportFatalStartupFailure(const QString &error) = 0;
    // Runs the work on the event loop once the first frame has been drawn (at once if it has).
    virtual void runAfterFirstFrame(std::function<void()> work) = 0;
    // Lives exactly as long as the context: work that waits checks it before touching the context.
    virtual QObject *lifetime() = 0;
};

} // namespace zuvo

// Default entry point of the application library.
#define ZUVO_APP_ENTRY_SYMBOL "zuvo_app_main"
// Optional registrant of the library's platform services: run after the host's plug-ins are
// registered and before the entry point.
#define ZUVO_PLATFORM_REGISTRANT_SYMBOL "zuvo_register_platform_services"
extern "C" {
using ZuvoAppEntry = void (*)(zuvo::EngineContext *context);
using ZuvoPlatformRegistrant = void (*)();
}
