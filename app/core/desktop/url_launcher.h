#pragma once
#include <QCoroTask>
#include <QString>

namespace zuvo {

// Opens an address with the system's handler (the browser, the mail client).
class IUrlLauncher
{
public:
    virtual ~IUrlLauncher() = default;
    // True when the system took the address. Throws ChannelError when no launcher answers.
    virtual QCoro::Task<bool> launch(QString url) = 0;
};

// Asks the host's URL launcher plug-in over its channel.
class ChannelUrlLauncher : public IUrlLauncher
{
public:
    static constexpr char channel[] = "zuvo/url_launcher";
    QCoro::Task<bool> launch(QString url) override;
};

} // namespace zuvo
