#pragma once
#include "engine/view_controller.h"
#include "host/host_window.h"

#include <memory>

namespace zuvo {

// The main window: creates the engine's view controller when it opens, registers the native
// plug-ins, embeds the engine's view, runs the entry point and shows itself at the engine's first
// drawn frame.
class EngineWindow : public HostWindow
{
    Q_OBJECT
public:
    explicit EngineWindow(EngineProject project);
    ~EngineWindow() override;
    ViewController *viewController() const { return m_controller.get(); }

protected:
    bool onOpened() override;
    void onTeardown() override;
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void reloadSystemFonts();

    EngineProject m_project;
    std::unique_ptr<ViewController> m_controller;
};

} // namespace zuvo
