#pragma once
#include "engine/engine.h"

namespace zuvo {

// Owns the engine and its view; releasing it shuts the engine down.
class Q_DECL_EXPORT ViewController
{
public:
    ViewController(int width, int height, const EngineProject &project);
    ~ViewController();
    Engine *engine() const { return m_engine.get(); }
    EngineView *view() const { return m_view; }

private:
    EngineView *m_view; // owned by its parent window once attached, else by us
    std::unique_ptr<Engine> m_engine;
};

} // namespace zuvo
