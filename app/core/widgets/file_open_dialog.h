#pragma once
#include "core/desktop/file_picker.h"

namespace zuvo {

// The toolkit's file-open dialog (the system's own where the platform offers one), shown without
// blocking the event loop and awaited.
class FileOpenDialogPicker : public IFilePicker
{
public:
    static constexpr char dialogObjectName[] = "zuvoFileOpenDialog";

    QCoro::Task<QStringList> pickFiles(FilePickRequest request) override;

    // "Images (*.jpg *.png)", the label isolated and a left-to-right mark before the patterns;
    // "label (*)" without extensions.
    static QString nameFilter(const FilePickRequest &request);
};

} // namespace zuvo
