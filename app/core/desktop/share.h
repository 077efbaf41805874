#pragma once
#include <QCoroTask>
#include <QString>

namespace zuvo {

// Hands plain text to the system's sharing facility.
class IShare
{
public:
    virtual ~IShare() = default;
    // Throws ChannelError when no share plug-in answers.
    virtual QCoro::Task<void> shareText(QString text) = 0;
};

// Asks the host's share plug-in over its channel; what the viewer did with it is not reported.
class ChannelShare : public IShare
{
public:
    static constexpr char channel[] = "zuvo/share";
    QCoro::Task<void> shareText(QString text) override;
};

} // namespace zuvo
