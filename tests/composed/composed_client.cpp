#include "composed/composed_client.h"

#include "core/db/box_store.h"
#include "core/di/service_locator.h"
#include "core/extension/url_actions.h"
#include "engine/channels.h"
#include "host/native_plugins.h"
#include "my_app.h"
#include "platform_registrant.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "startup.h"
#include "support/fake_service/fake_routes.h"
#include "support/wait.h"

#include <QApplication>

namespace zuvo::test {

namespace {

QStringList *composedLaunchSink = nullptr;

QCoro::Task<QVariant> composedRecordLaunch(QString method, QVariant arguments)
{
    if (composedLaunchSink)
        *composedLaunchSink << method + QLatin1Char(' ') + arguments.toString();
    co_return QVariant(true);
}

} // namespace

LinkedEngineWindow::LinkedEngineWindow(EngineProject project) : m_project(std::move(project)) { }

LinkedEngineWindow::~LinkedEngineWindow()
{
    onTeardown();
}

bool LinkedEngineWindow::onOpened()
{
    if (!HostWindow::onOpened())
        return false;
    m_view = new EngineView;
    m_view->resize(size());
    m_engine = std::make_unique<Engine>(m_project, m_view);
    registerNativePlugins(m_engine.get());
    // The one plug-in that reaches outside: the system's browser stays closed.
    Messenger::instance().setMethodHandler(UrlActions::channel, composedRecordLaunch);
    attachContent(m_view);
    QPointer<LinkedEngineWindow> self(this);
    m_engine->setNextFrameCallback([self] {
        if (self)
            self->reveal();
    });
    QObject::connect(m_engine.get(), &Engine::fatalStartupFailure, this,
        [self](const QString &error) {
            if (self)
                self->m_failure = error;
        });
    m_engine->forceRedraw();
    // What Engine::start does with the loaded library's two entries.
    registerPlatformServices();
    startApplication(m_engine->context());
    return true;
}

void LinkedEngineWindow::onTeardown()
{
    m_engine.reset();
    delete m_view;
}

ComposedClient::ComposedClient()
{
    qputenv("ZUVO_APP_SUPPORT_DIR", m_dir.filePath(QStringLiteral("support")).toUtf8());
    qputenv("ZUVO_CONFIG_DIR", m_dir.filePath(QStringLiteral("config")).toUtf8());
    fake::registerAllRoutes(m_service);
    composedLaunchSink = &m_launched;
}

ComposedClient::~ComposedClient()
{
    m_window.reset();
    composedLaunchSink = nullptr;
    sl().reset();
    BoxStore::instance().closeAll();
    qunsetenv("ZUVO_SERVICE_ORIGIN");
    qunsetenv("ZUVO_APP_SUPPORT_DIR");
    qunsetenv("ZUVO_CONFIG_DIR");
}

bool ComposedClient::start()
{
    if (!m_dir.isValid() || !m_service.start(0))
        return false;
    qputenv("ZUVO_SERVICE_ORIGIN", m_service.origin().toString().toUtf8());
    m_window = std::make_unique<LinkedEngineWindow>(
        EngineProject::fromDataFolder(QStringLiteral(ZUVO_TEST_DATA_FOLDER)));
    if (!m_window->open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)))
        return false;
    return waitUntil([this] {
        return (root() && m_window->isVisible() && router() && router()->currentPage())
            || !m_window->startupFailure().isEmpty();
    }) && m_window->startupFailure().isEmpty();
}

MyApp *ComposedClient::root() const
{
    return m_window && m_window->view() ? qobject_cast<MyApp *>(m_window->view()->rootView())
                                        : nullptr;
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
