#include "engine/engine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>

namespace zuvo {

EngineView::EngineView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
}

void EngineView::setRootView(QWidget *view)
{
    if (m_root)
        m_root->deleteLater();
    m_root = view;
    // Focus given to the view (the host does so when its window is activated) goes to the root
    // view, where the application's own keys are handled.
    setFocusProxy(view);
    if (view) {
        m_layout->addWidget(view);
        m_layout->setCurrentWidget(view);
        view->setFocus();
    }
}

Engine::Engine(EngineProject project, EngineView *view)
    : m_project(std::move(project))
    , m_view(view)
{ }

// The plug-ins registered through this engine go with it: their channels' state holds system
// objects (COM on Windows) that must be released while the host still runs.
Engine::~Engine()
{
    if (!m_registrars.empty())
        Messenger::instance().clearMethodHandlers();
}

bool Engine::load()
{
    if (m_project.linkedEntrypoint) {
        m_entry = m_project.linkedEntrypoint;
        m_platformRegistrant = m_project.linkedPlatformRegistrant;
        return true;
    }
    m_library.setFileName(m_project.applicationLibraryPath);
    if (!m_library.load()) {
        qWarning().noquote() << "engine: cannot load" << m_project.applicationLibraryPath << ":"
                             << m_library.errorString();
        return false;
    }
    const QString symbol = m_project.entrypoint.isEmpty() ? QStringLiteral(ZUVO_APP_ENTRY_SYMBOL)
                                                          : m_project.entrypoint;
    m_entry = reinterpret_cast<ZuvoAppEntry>(m_library.resolve(symbol.toUtf8().constData()));
    if (!m_entry) {
        qWarning().noquote() << "engine: no entry point" << symbol;
        return false;
    }
    m_platformRegistrant = reinterpret_cast<ZuvoPlatformRegistrant>(
        m_library.resolve(ZUVO_PLATFORM_REGISTRANT_SYMBOL));
    return true;
}

void Engine::start()
{
    if (auto registrant = std::exchange(m_platformRegistrant, nullptr))
        registrant();
    if (auto entry = std::exchange(m_entry, nullptr))
        entry(this);
}

PluginRegistrar *Engine::registrarForPlugin(const QString &name)
{
    auto &slot = m_registrars[name];
    if (!slot)
        slot = std::make_unique<PluginRegistrar>(name, m_view.data());
    return slot.get();
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
}

void Engine::forceRedraw()
{
    if (!m_view || !m_view->rootView() || m_frameScheduled)
        return;
    m_frameScheduled = true;
    QTimer::singleShot(0, this, &Engine::drawFrame);
}

void Engine::reloadSystemFonts()
{
    if (m_view)
        m_view->update();
    emit systemFontsReloaded();
}

void Engine::setRootView(QWidget *view)
{
    if (!m_view)
        return;
    m_view->setRootView(view);
    forceRedraw();
}

void Engine::runAfterFirstFrame(std::function<void()> work)
{
    if (m_frameOnScreen)
        QTimer::singleShot(0, this, std::move(work));
    else
        m_afterFirstFrame.push_back(std::move(work));
}

void Engine::releaseAfterFirstFrame()
{
    if (std::exchange(m_frameOnScreen, true))
        return;
    if (m_exposureWatch)
        m_exposureWatch->removeEventFilter(this);
    // On a later turn of the loop, so the window shows the frame before this work starts.
    for (auto &work : std::exchange(m_afterFirstFrame, {}))
        QTimer::singleShot(0, this, std::move(work));
}

bool Engine::eventFilter(QObject *watched, QEvent *event)
{
    // A revealed window paints while it handles its first exposure, after this filter: the
    // waiting work is released on a later turn of the loop.
    if (watched == m_exposureWatch && event->type() == QEvent::Expose
        && m_exposureWatch->isExposed())
        QTimer::singleShot(0, this, &Engine::releaseAfterFirstFrame);
    return QObject::eventFilter(watched, event);
}

void Engine::reportFatalStartupFailure(const QString &error)
{
    emit fatalStartupFailure(error);
}

// A frame is the root view laid out and rendered. While the window is still hidden the frame is
// only laid out: the window paints it when revealed (a rendering beforehand would paint the whole
// first screen twice before anything shows).
void Engine::drawFrame()
{
    m_frameScheduled = false;
    if (!m_view || !m_view->rootView())
        return;
    const bool wasHidden = !m_view->isVisible();
    if (wasHidden) {
        // Laid out and polished, ready for the window's own first paint when it is revealed.
        m_view->ensurePolished();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    } else {
        m_view->repaint();
    }
    ++m_framesDrawn;
    if (m_framesDrawn == 1)
        emit firstFrameDrawn();
    if (auto callback = std::exchange(m_nextFrame, nullptr))
        callback();
    if (m_frameOnScreen || m_exposureWatch)
        return;
    // The callback may have shown the window: its pixels reach the screen only when the platform
    // exposes it, and work such as loading the playback engine would hold that back.
    QWindow *shown = wasHidden && m_view->isVisible() ? m_view->window()->windowHandle() : nullptr;
    if (!shown) {
        releaseAfterFirstFrame();
        return;
    }
    m_exposureWatch = shown;
    shown->installEventFilter(this);
    // A window the platform never exposes (minimised at start) must not hold the work forever.
    QTimer::singleShot(kExposureWaitMs, this, &Engine::releaseAfterFirstFrame);
}

} // namespace zuvo
