#pragma once
// One playback engine made ahead, while a page videos start from is shown, so that pressing play
// does not wait for libmpv to start; the player takes it. Pages that go let it go.
#include "core/playback/playback_engine.h"

#include <functional>
#include <memory>

namespace zuvo {

class SparePlaybackEngine
{
public:
    using Factory = std::function<std::unique_ptr<IPlaybackEngine>()>;

    static SparePlaybackEngine &instance();

    // How an engine is made (start-up gives the engine library's); none: nothing is made ahead.
    void setFactory(Factory factory);
    // Makes the spare when none is kept; a failure only leaves none (the player makes its own
    // and reports why).
    void prepare();
    // The spare, now the caller's; none when none was made.
    std::unique_ptr<IPlaybackEngine> take();
    void release();
    bool holdsOne() const { return m_spare != nullptr; }

private:
    Factory m_factory;
    std::unique_ptr<IPlaybackEngine> m_spare;
    bool m_releasesOnQuit = false;
};

} // namespace zuvo
