// The library's one exported entry: the application loads it when the player first needs it, so
// libmpv and its dependencies stay off the path to the first frame.
#include "mpv_engine.h"
#include "video_view.h"

namespace zuvo {

namespace {

class MpvModule : public IPlaybackModule
{
public:
    void checkReady() override { MpvEngine::checkLibrary(); }
    std::unique_ptr<IPlaybackEngine> createEngine() override
    {
        return std::make_unique<MpvEngine>();
    }
    QWidget *createVideoView(IPlaybackEngine *engine, QWidget *parent) override
    {
        return new VideoView(
            dynamic_cast<MpvEngine *>(engine), VideoView::Output::automatic, parent);
    }
};

} // namespace

} // namespace zuvo

extern "C" Q_DECL_EXPORT zuvo::IPlaybackModule *zuvo_playback_module()
{
    static zuvo::MpvModule module;
    return &module;
}
