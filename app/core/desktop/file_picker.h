#pragma once
#include "core/desktop/platform_services.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace zuvo {

struct FilePickRequest
{
    QString label;          // filter label shown in the dialog ("Images")
    QStringList extensions; // without dots ("jpg", "png"); empty accepts any file
    bool multiple = false;
};

// The system's file-open dialog. Resolves to full paths; empty when the viewer cancels.
class IFilePicker
{
public:
    virtual ~IFilePicker() = default;
    virtual QCoro::Task<QStringList> pickFiles(FilePickRequest request) = 0;
};

// The dialog the platform registration installed; none before it ran. The holder keeps it.
inline IFilePicker *installedFilePicker()
{
    return PlatformServices::instance().has<IFilePicker>()
        ? PlatformServices::instance().get<IFilePicker>().get()
        : nullptr;
}

} // namespace zuvo
