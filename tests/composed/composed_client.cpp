/*
 * Starts the whole application inside the test process and takes it down again. The constructors
 * choose the data folder and point the environment at it, and start() adds the service's origin,
 * opens the window and runs the event loop until a page is shown or start-up reports a failure.
 * The accessors look the root view up anew on each call, so they can be polled before it exists.
 * The environment variables, the service locator and the box store belong to the process, so two
 * clients must not live at the same time.
 */
#include "composed/composed_client.h"

#include "core/db/box_store.h"
#include "core/di/service_locator.h"
#include "my_app.h"
#include "platform_registrant.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "startup.h"
#include "support/fake_service/fake_routes.h"
#include "support/wait.h"

#include <QApplication>
#include <QDir>

namespace zuvo::test {

ComposedClient::ComposedClient()
    : m_dir(std::in_place)
{
    // An invalid temporary folder leaves m_folder empty, which start() turns into false.
    if (m_dir->isValid())
        m_folder = m_dir->path();
    setFolders();
}

ComposedClient::ComposedClient(const QString &folder)
    : m_folder(folder)
{
    setFolders();
}

ComposedClient::ComposedClient(EdgeCases)
    : m_dir(std::in_place)
{
    if (m_dir->isValid())
        m_folder = m_dir->path();
    setFolders(true);
}

void ComposedClient::setFolders(bool edgeCases)
{
    m_service.setEdgeCases(edgeCases);
    qputenv("ZUVO_APP_SUPPORT_DIR", QDir(m_folder).filePath(QStringLiteral("support")).toUtf8());
    qputenv("ZUVO_CONFIG_DIR", QDir(m_folder).filePath(QStringLiteral("config")).toUtf8());
    fake::registerAllRoutes(m_service);
}

ComposedClient::~ComposedClient()
{
    // The window goes first, while the services and boxes its screens may use still exist. The
    // boxes are closed here in the body because m_dir, which deletes its folder, is destroyed only
    // afterwards with the members.
    m_window.reset();
    sl().reset();
    BoxStore::instance().closeAll();
    qunsetenv("ZUVO_SERVICE_ORIGIN");
    qunsetenv("ZUVO_APP_SUPPORT_DIR");
    qunsetenv("ZUVO_CONFIG_DIR");
}

bool ComposedClient::start()
{
    // With an external origin the in-process service is not started at all.
    if (m_folder.isEmpty() || (!m_externalOrigin && !m_service.start(0)))
        return false;
    // Set after the service has started, since its origin is read here, and before the window
    // opens and the application runs.
    qputenv("ZUVO_SERVICE_ORIGIN",
        m_externalOrigin.value_or(m_service.origin()).toString().toUtf8());
    EngineProject project = EngineProject::fromDataFolder(QStringLiteral(ZUVO_TEST_DATA_FOLDER));
    project.linkedPlatformRegistrant = [] { registerPlatformServices(); };
    project.linkedEntrypoint = [](EngineContext *context) { startApplication(*context); };
    m_window = std::make_unique<EngineWindow>(project);
    if (!m_window->open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)))
        return false;
    // Start-up reports a failure on a later turn of the loop, once the user has read it.
    QObject::connect(m_window->viewController()->engine(), &Engine::fatalStartupFailure,
        m_window.get(), [this](const QString &error) { m_startupFailure = error; });
    // The host's plug-ins took the browser's channel.
    m_browser.install();
    // A reported failure also ends the wait, so start() need not run into the time limit; the
    // check after it then turns that early end into false.
    return waitUntil([this] {
        return (root() && m_window->isVisible() && router() && router()->currentPage())
            || !m_startupFailure.isEmpty();
    }) && m_startupFailure.isEmpty();
}

MyApp *ComposedClient::root() const
{
    // Each step may still be null while the window is opening, and the cast gives null for a root
    // view of another type.
    ViewController *controller = m_window ? m_window->viewController() : nullptr;
    EngineView *view = controller ? controller->view() : nullptr;
    return view ? qobject_cast<MyApp *>(view->rootView()) : nullptr;
}

AppRouter *ComposedClient::router() const
{
    return root() ? root()->router() : nullptr;
}

AppNavigator *ComposedClient::navigator() const
{
    return root() ? root()->navigator() : nullptr;
}

QString ComposedClient::location() const
{
    return router() ? router()->currentLocation() : QString();
}

QString ComposedClient::routeName() const
{
    RoutePage *page = router() ? router()->currentPage() : nullptr;
    return page ? page->state().name : QString();
}

} // namespace zuvo::test
