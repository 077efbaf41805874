#pragma once
// Whether this build may run in-app transfers. The product refuses them on every platform; only
// tests install a policy that allows them.
#include <stdexcept>

namespace zuvo {

// An in-app transfer that the platform does not allow.
class DownloadUnsupportedError : public std::runtime_error
{
public:
    DownloadUnsupportedError()
        : std::runtime_error("Downloads are not supported on this platform.")
    { }
};

class DownloadTransferPolicy
{
public:
    virtual ~DownloadTransferPolicy() = default;
    virtual bool allowsInAppDownloads() const = 0;
};

// The product's policy: add and start fail with "Downloads are not supported on this platform.".
class RefusingTransferPolicy : public DownloadTransferPolicy
{
public:
    bool allowsInAppDownloads() const override { return false; }
};

} // namespace zuvo
