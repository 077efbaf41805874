#pragma once
#include "core/desktop/file_picker.h"
#include "share/tickets/data/model/ticket_attachment_rules.h"

#include <QCoroTask>
#include <QStringList>
#include <functional>

class QWidget;

namespace zuvo {

// What the file dialog reports besides the paths, and the disk behind it.
struct TicketPickSizes
{
    // The size the dialog reports for a path; 0 or less means "measure on disk". Unset: 0.
    std::function<qint64(const QString &path)> reported;
    // Unset: the real disk.
    TicketFileProbe probe;
};

// Opens the file dialog for the six allowed types and merges the chosen files into `current`
// by the attachment rules, with a notice on `context` for each refused file (the image limit
// once, last). Returns `current` unchanged when the dialog is cancelled, the context is gone,
// or a file's size cannot be read (the whole pick is dropped).
QCoro::Task<QStringList> pickTicketAttachments(
    QWidget *context, QStringList current, IFilePicker *picker, TicketPickSizes sizes = {});

// The merge itself, for the chosen paths; `notify` receives each notice.
struct TicketPickMerge
{
    QStringList list;
    QList<ZuvoException> notices;
};
// Throws std::system_error when the disk cannot tell a file's size.
TicketPickMerge mergeTicketAttachments(
    const QStringList &current, const QStringList &chosen, const TicketPickSizes &sizes);

} // namespace zuvo
