#pragma once
// The client as the host composes it: the host's window and native plug-ins, the application
// library's platform registrations and start-up (linked in rather than loaded, so the test shares
// the program's registry), its own service registrations, with only the service origin pointed at
// the in-process fake service, the folders at a temporary one and the system's browser closed.
#include "host/engine_window.h"
#include "support/browser_launches.h"
#include "support/fake_service/fake_service.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>

namespace zuvo {
class AppRouter;
class AppNavigator;
class MyApp;
} // namespace zuvo

namespace zuvo::test {

class ComposedClient
{
public:
    ComposedClient();
    // Over the folders under folder, left in place when the client ends: one user's starts.
    explicit ComposedClient(const QString &folder);
    // The fake service serves its awkward sample data.
    struct EdgeCases
    {
    };
    explicit ComposedClient(EdgeCases);
    ~ComposedClient();

    // Against a service running elsewhere (a process of its own) instead of the in-process one;
    // before start().
    void useService(QUrl origin) { m_externalOrigin = std::move(origin); }
    // Opens the window and waits for the root view; false when start-up failed.
    bool start();

    EngineWindow *window() const { return m_window.get(); }
    MyApp *root() const;
    AppRouter *router() const;
    AppNavigator *navigator() const;
    QString location() const;
    QString routeName() const;
    fake::FakeService &service() { return m_service; }
    // Addresses handed to the system's browser (recorded, not opened).
    const QStringList &launched() const { return m_browser.launched; }
    // From now on the system opens nothing it is handed.
    void refuseLaunches() { m_browser.refuse = true; }

private:
    void setFolders(bool edgeCases = false);

    // Made for the client when no folder was given.
    std::optional<QTemporaryDir> m_dir;
    QString m_folder;
    fake::FakeService m_service;
    BrowserLaunches m_browser;
    std::unique_ptr<EngineWindow> m_window;
    QString m_startupFailure;
    std::optional<QUrl> m_externalOrigin;
};

} // namespace zuvo::test
