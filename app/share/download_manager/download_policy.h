#pragma once
// Whether this build may run in-app transfers. The product refuses them on every platform; only
// tests install a policy that allows them.
#include <QCoroTask>
#include <QString>

namespace zuvo {

class DownloadManagerIMPL;

class DownloadTransferPolicy
{
public:
    virtual ~DownloadTransferPolicy() = default;
    virtual bool allowsInAppDownloads() const = 0;
    // What start does when transfers are allowed.
    virtual QCoro::Task<void> start(DownloadManagerIMPL &manager, QString taskId) = 0;
};

// The product's policy: add and start fail with "Downloads are not supported on this platform.".
class RefusingTransferPolicy : public DownloadTransferPolicy
{
public:
    bool allowsInAppDownloads() const override { return false; }
    QCoro::Task<void> start(DownloadManagerIMPL &, QString) override { co_return; }
};

} // namespace zuvo
