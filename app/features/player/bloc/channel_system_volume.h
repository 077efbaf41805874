#pragma once
// The system volume as the host's volume plug-in offers it over its channel.
#include "features/player/bloc/desktop_video_player_state.h"

#include <QObject>

namespace zuvo {

class ChannelSystemVolume : public QObject, public ISystemVolume
{
    Q_OBJECT
public:
    static constexpr char channel[] = "zuvo/system_volume";
    static constexpr char eventChannel[] = "zuvo/system_volume/events";

    // True when the host registered a volume plug-in.
    static bool present();

    QCoro::Task<double> read() override;
    QCoro::Task<void> set(double level) override;
    bool subscribe(std::function<void(double)> onLevel) override;
};

} // namespace zuvo
