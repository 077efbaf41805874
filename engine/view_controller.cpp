/*
 * Pairs a sized view with the engine that draws into it.
 */
#include "engine/view_controller.h"

namespace zuvo {

ViewController::ViewController(int width, int height, const EngineProject &project)
    : m_view(new EngineView)
    , m_engine(std::make_unique<Engine>(project, m_view))
{
    m_view->resize(width, height);
    // After a failed load engine() returns null, though view() still exists.
    if (!m_engine->load())
        m_engine.reset();
}

ViewController::~ViewController()
{
    m_engine.reset();
    delete m_view;
}

} // namespace zuvo
