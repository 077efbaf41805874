#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zuvo::win {

// The master volume of the default playback device.
class EndpointVolume
{
public:
    // Nothing when no playback device can be opened; the reason goes to `error`.
    static std::unique_ptr<EndpointVolume> open(std::string *error);
    virtual ~EndpointVolume() = default;

    // Level 0 to 1, or nothing when the device does not answer.
    virtual std::optional<double> level() = 0;
    // False when the device refused the level.
    virtual bool setLevel(double level) = 0;
    // `onChange` runs on a system thread for every change of the level, until destruction.
    virtual bool listen(std::function<void(double)> onChange) = 0;
};

} // namespace zuvo::win
