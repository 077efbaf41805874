#pragma once
// Which files may go with a ticket or a reply: checked when files are picked and again just
// before sending. An attachment is a full local path.
#include "core/network/zuvo_exception.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zuvo {

// What the disk says about a path. Throws std::system_error when it cannot tell.
struct TicketFileStat
{
    bool exists = false;
    // Directories, devices and pipes are never attachments (reading a pipe would block).
    bool regular = false;
    qint64 size = 0;
};
using TicketFileProbe = std::function<TicketFileStat(const QString &path)>;
// The real disk.
TicketFileStat probeTicketFile(const QString &path);

class TicketAttachmentRules
{
public:
    static constexpr qint64 kMaxFileBytes = 5242880;
    static constexpr int kMaxImages = 5;

    // The text after the last "."; a name without one is its own extension. Lower case.
    static QString extensionOf(const QString &fileName);
    static bool isAllowedExtension(const QString &fileName);
    static bool isImageFileName(const QString &fileName);
    static int countImages(const QStringList &paths);
    // Extensions for the file dialog's filter.
    static QStringList allowedExtensions();

    static ZuvoException typeRefusal();
    static ZuvoException sizeRefusal();
    static ZuvoException imageLimitRefusal();

    struct Check
    {
        // The first refusal, when one applies.
        std::optional<ZuvoException> refusal;
        // The paths that go out: missing files stay (the upload fails on them), files that are
        // not regular are left out.
        QStringList uploads;
    };
    // The check before sending. Throws std::system_error when the disk cannot answer.
    static Check checkBeforeSending(const QStringList &paths, const TicketFileProbe &probe);
};

// The last segment of a path, split at both "/" and "\".
QString ticketAttachmentFileName(const QString &path);
bool ticketAttachmentIsImage(const QString &path);
// The upload's media type by extension; "application/octet-stream" for unknown ones.
QByteArray ticketAttachmentContentType(const QString &fileName);

} // namespace zuvo
