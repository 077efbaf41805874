#pragma once
#include "engine/app_entry.h"
#include "engine/engine_project.h"
#include "engine/plugin_registrar.h"

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QStackedLayout;
class QWindow;

namespace zuvo {

// The widget the engine draws into: holds the application's root view.
class Q_DECL_EXPORT EngineView : public QWidget
{
    Q_OBJECT
public:
    explicit EngineView(QWidget *parent = nullptr);
    void setRootView(QWidget *view);
    QWidget *rootView() const { return m_root; }

private:
    QStackedLayout *m_layout;
    QPointer<QWidget> m_root;
};

class Q_DECL_EXPORT Engine : public QObject, private EngineContext
{
    Q_OBJECT
public:
    Engine(EngineProject project, EngineView *view);
    ~Engine() override;

    // Loads the application library and finds its entry point; false when either fails.
    bool load();
    // Registers the library's platform services, then runs the entry point (after the host's
    // plug-ins are registered).
    void start();
    PluginRegistrar *registrarForPlugin(const QString &name);
    void setNextFrameCallback(std::function<void()> callback);
    // Produces a frame now if a root view exists; the next-frame callback runs after it.
    void forceRedraw();
    void reloadSystemFonts();
    bool hasFrame() const { return m_framesDrawn > 0; }

    // Also usable in-process (tests, the gallery): the same context the library's entry point gets.
    EngineContext &context() { return *this; }

signals:
    void firstFrameDrawn();
    void systemFontsReloaded();
    void fatalStartupFailure(const QString &error);

private:
    QString assetsPath() const override { return m_project.assetsPath; }
    QStringList arguments() const override { return m_project.entrypointArguments; }
    void setRootView(QWidget *view) override;
    void reportFatalStartupFailure(const QString &error) override;
    QObject *lifetime() override { return this; }
    void runAfterFirstFrame(std::function<void()> work) override;
    void drawFrame();
    void releaseAfterFirstFrame();
    bool eventFilter(QObject *watched, QEvent *event) override;

    static constexpr int kExposureWaitMs = 1000;

    EngineProject m_project;
    QPointer<EngineView> m_view;
    QLibrary m_library;
    ZuvoAppEntry m_entry = nullptr;
    ZuvoPlatformRegistrant m_platformRegistrant = nullptr;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    std::function<void()> m_nextFrame;
    std::vector<std::function<void()>> m_afterFirstFrame;
    int m_framesDrawn = 0;
    bool m_frameScheduled = false;
    // The first frame is on screen (or no window waits to show it): later work runs at once.
    bool m_frameOnScreen = false;
    QPointer<QWindow> m_exposureWatch;
};

} // namespace zuvo
