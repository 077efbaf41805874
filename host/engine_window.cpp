#include "host/engine_window.h"
#include "host/native_plugins.h"
#include "host/title_bar_theme.h"

#include <QApplication>

namespace zuvo {

EngineWindow::EngineWindow(EngineProject project) : m_project(std::move(project)) { }

EngineWindow::~EngineWindow()
{
    onTeardown();
}

bool EngineWindow::onOpened()
{
    if (!HostWindow::onOpened())
        return false;
    m_controller = std::make_unique<ViewController>(width(), height(), m_project);
    if (!m_controller->engine() || !m_controller->view())
        return false;
    registerNativePlugins(m_controller->engine());
    attachContent(m_controller->view());
    QPointer<EngineWindow> self(this);
    m_controller->engine()->setNextFrameCallback([self] {
        if (self)
            self->reveal();
    });
    // A start-up that fails before any view would otherwise leave a hidden window forever. Queued:
    // the entry point runs before the loop, and an exit asked for then would be lost.
    connect(m_controller->engine(), &Engine::fatalStartupFailure, this,
            [] { QApplication::exit(1); }, Qt::QueuedConnection);
    m_controller->engine()->forceRedraw();
    // The entry point runs once the plug-ins are registered; what it awaits resumes on the loop.
    m_controller->engine()->start();
    return true;
}

// The system's fonts changed (installed, removed, substituted): the engine re-reads them. Nothing
// to do while no engine exists (during the creation hook, after teardown).
void EngineWindow::reloadSystemFonts()
{
    if (m_controller && m_controller->engine())
        m_controller->engine()->reloadSystemFonts();
}

bool EngineWindow::event(QEvent *event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        reloadSystemFonts();
    return HostWindow::event(event);
}

bool EngineWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (isFontChangeNotification(eventType, message))
        reloadSystemFonts();
    return HostWindow::nativeEvent(eventType, message, result);
}

void EngineWindow::onTeardown()
{
    if (auto controller = std::exchange(m_controller, nullptr)) {
        // The view is our child; let the controller delete it with the engine.
        controller.reset();
    }
}

} // namespace zuvo
