#pragma once
#include <QString>

namespace zuvo {

// The standard folders the application keeps its files in.
class IFolderPaths
{
public:
    virtual ~IFolderPaths() = default;
    // Boxes, the credential file and the response cache live here.
    virtual QString applicationSupport() const = 0;
    virtual QString temporary() const = 0;
};

// The system's folders (applicationSupportDirectory, temporaryDirectory).
class SystemFolderPaths : public IFolderPaths
{
public:
    QString applicationSupport() const override;
    QString temporary() const override;
};

} // namespace zuvo
