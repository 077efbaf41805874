#pragma once
// The client as the host composes it: the host's window and native plug-ins, the application
// library's platform registrations and start-up, its own service registrations, with only the
// service origin pointed at the in-process fake service and the folders at a temporary one.
#include "engine/engine.h"
#include "host/host_window.h"
#include "support/fake_service/fake_service.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zuvo {
class AppRouter;
class AppNavigator;
class MyApp;
} // namespace zuvo

namespace zuvo::test {

// The host's engine window with the application library's two entries linked in rather than
// loaded: the same order of plug-ins, registrations and start-up.
class LinkedEngineWindow : public HostWindow
{
public:
    explicit LinkedEngineWindow(EngineProject project);
    ~LinkedEngineWindow() override;
    Engine *engine() const { return m_engine.get(); }
    EngineView *view() const { return m_view; }
    QString startupFailure() const { return m_failure; }

protected:
    bool onOpened() override;
    void onTeardown() override;

private:
    EngineProject m_project;
    QPointer<EngineView> m_view;
    std::unique_ptr<Engine> m_engine;
    QString m_failure;
};

class ComposedClient
{
public:
    ComposedClient();
    ~ComposedClient();

    // Opens the window and waits for the root view; false when start-up failed.
    bool start();

    LinkedEngineWindow *window() const { return m_window.get(); }
    MyApp *root() const;
    AppRouter *router() const;
    AppNavigator *navigator() const;
    QString location() const;
    QString routeName() const;
    fake::FakeService &service() { return m_service; }
    // Addresses handed to the system's browser (recorded, not opened).
    const QStringList &launched() const { return m_launched; }

private:
    QTemporaryDir m_dir;
    fake::FakeService m_service;
    std::unique_ptr<LinkedEngineWindow> m_window;
    QStringList m_launched;
};

} // namespace zuvo::test
