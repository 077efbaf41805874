/*
 * Turns the files chosen in the file dialog into an updated attachment list. pickTicketAttachments
 * opens the dialog and waits, then lets mergeTicketAttachments apply the rules without touching a
 * widget, and shows the notices it collected. A refused file does not stop the others, whereas an
 * exception drops the whole pick and the caller gets its old list back.
 */
#include "features/tickets/widgets/ticket_attachment_pick.h"

#include "core/widgets/zuvo_snack_bar.h"
#include "features/tickets/widgets/ticket_texts.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace zuvo {

TicketPickMerge mergeTicketAttachments(
    const QStringList &current, const QStringList &chosen, const TicketPickSizes &sizes)
{
    const TicketFileProbe probe = sizes.probe ? sizes.probe : TicketFileProbe(probeTicketFile);
    TicketPickMerge merge { current, {} };
    bool imageLimit = false;
    for (const QString &path : chosen) {
        if (path.isEmpty())
            continue;
        const QString name = ticketAttachmentFileName(path);
        if (!TicketAttachmentRules::isAllowedExtension(name)) {
            merge.notices << TicketAttachmentRules::typeRefusal();
            continue;
        }
        const TicketFileStat stat = probe(path);
        // A folder or a pipe named like a picture is no attachment.
        if (stat.exists && !stat.regular)
            continue;
        qint64 size = sizes.reported ? sizes.reported(path) : 0;
        if (size <= 0)
            size = stat.size;
        if (size > TicketAttachmentRules::kMaxFileBytes) {
            merge.notices << TicketAttachmentRules::sizeRefusal();
            continue;
        }
        // Before the duplicate test: an attached image also raises the flag when five are there.
        if (TicketAttachmentRules::isImageFileName(name)
            && TicketAttachmentRules::countImages(merge.list)
                >= TicketAttachmentRules::kMaxImages) {
            // The count is taken from the merged list, so images accepted earlier in this pick
            // count too: with a limit of five and four attached, three new images add one, and the
            // two refused share a single notice.
            imageLimit = true;
            continue;
        }
        // A path already in the list is dropped without a notice, also when it comes twice in one
        // pick.
        if (!merge.list.contains(path))
            merge.list << path;
    }
    if (imageLimit)
        merge.notices << TicketAttachmentRules::imageLimitRefusal();
    return merge;
}

QCoro::Task<QStringList> pickTicketAttachments(
    QWidget *context, QStringList current, IFilePicker *picker, TicketPickSizes sizes)
{
    QPointer<QWidget> guard(context);
    if (!picker)
        co_return current;
    FilePickRequest request;
    request.label = StyledCVontext(context).texts().ticketImagesAndPDF();
    request.extensions = TicketAttachmentRules::allowedExtensions();
    request.multiple = true;
    const QStringList chosen = co_await picker->pickFiles(request);
    // The context may have been destroyed or hidden while the dialog was open; the pick is then
    // dropped without a notice.
    if (chosen.isEmpty() || !guard || !guard->isVisible())
        co_return current;
    TicketPickMerge merge;
    try {
        merge = mergeTicketAttachments(current, chosen, sizes);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Ticket attachments: the pick was dropped:" << error.what();
        co_return current;
    }
    for (const ZuvoException &notice : std::as_const(merge.notices))
        ZuvoSnackBar(guard, ticketErrorText(guard, notice));
    co_return merge.list;
}

} // namespace zuvo
