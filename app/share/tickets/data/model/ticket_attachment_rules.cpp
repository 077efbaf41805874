/*
 * Judges the local files picked for a ticket or a reply and works out the name, kind and media
 * type that go with each. checkBeforeSending asks a probe about each path, cuts the path down to
 * its file name and judges the extension, then the length, and last the number of images. Only
 * probeTicketFile touches the disk itself; the name functions work on text alone, so a file's
 * content is never looked at.
 */
#include "share/tickets/data/model/ticket_attachment_rules.h"

#include "l10n/app_localizations.h"

#include <filesystem>
#include <system_error>

namespace zuvo {

namespace {

const char *const kImageExtensions[] = { "jpg", "jpeg", "png", "webp", "gif" };

} // namespace

TicketFileStat probeTicketFile(const QString &path)
{
    namespace fs = std::filesystem;
    // Built from UTF-16 so that names outside the local 8-bit encoding survive; on Windows a
    // narrow string would be read in the active code page.
    const fs::path target(path.toStdU16String());
    std::error_code error;
    // status follows symbolic links, so a link to a regular file counts as regular. A missing file
    // sets the error too, which is why that one code is let through below and ends as exists =
    // false.
    const fs::file_status status = fs::status(target, error);
    if (error && error != std::errc::no_such_file_or_directory)
        throw std::system_error(error, "Cannot read " + path.toStdString());
    TicketFileStat stat;
    stat.exists = fs::exists(status);
    stat.regular = fs::is_regular_file(status);
    if (stat.regular) {
        const auto size = fs::file_size(target, error);
        if (error)
            throw std::system_error(error, "Cannot read the length of " + path.toStdString());
        stat.size = qint64(size);
    }
    return stat;
}

QString TicketAttachmentRules::extensionOf(const QString &fileName)
{
    // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name; "Photo.JPG" gives "jpg".
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toLower();
}

bool TicketAttachmentRules::isImageFileName(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    for (const char *image : kImageExtensions)
        if (extension == QLatin1String(image))
            return true;
    return false;
}

bool TicketAttachmentRules::isAllowedExtension(const QString &fileName)
{
    return isImageFileName(fileName) || extensionOf(fileName) == QLatin1String("pdf");
}

QStringList TicketAttachmentRules::allowedExtensions()
{
    QStringList out;
    for (const char *image : kImageExtensions)
        out << QString::fromLatin1(image);
    out << QStringLiteral("pdf");
    return out;
}

int TicketAttachmentRules::countImages(const QStringList &paths)
{
    int count = 0;
    for (const QString &path : paths)
        if (isImageFileName(ticketAttachmentFileName(path)))
            ++count;
    return count;
}

ZuvoException TicketAttachmentRules::typeRefusal()
{
    return ZuvoException::fromTexts(&AppLocalizations::ticketUnsupportedFileType);
}

ZuvoException TicketAttachmentRules::sizeRefusal()
{
    return ZuvoException::fromTexts(&AppLocalizations::ticketFileTooLarge);
}

ZuvoException TicketAttachmentRules::imageLimitRefusal()
{
    return ZuvoException::fromTexts(&AppLocalizations::ticketAttachmentLimit);
}

TicketAttachmentRules::Check TicketAttachmentRules::checkBeforeSending(
    const QStringList &paths, const TicketFileProbe &probe)
{
    Check check;
    for (const QString &path : paths) {
        const TicketFileStat stat = probe(path);
        if (!stat.exists) {
            check.uploads << path;
            continue;
        }
        if (!stat.regular)
            continue;
        if (!isAllowedExtension(ticketAttachmentFileName(path))) {
            check.refusal = typeRefusal();
            return check;
        }
        // A file of exactly kMaxFileBytes passes. On a refusal the uploads gathered so far stay in
        // the result, so callers must look at refusal first.
        if (stat.size > kMaxFileBytes) {
            check.refusal = sizeRefusal();
            return check;
        }
        check.uploads << path;
    }
    // Counts the list as given, missing and skipped entries included. PDFs do not count: five
    // images and three PDFs pass, six images are refused.
    if (countImages(paths) > kMaxImages)
        check.refusal = imageLimitRefusal();
    return check;
}

QString ticketAttachmentFileName(const QString &path)
{
    // A separator that does not occur gives -1, so a bare name is kept whole. For "/tmp/a.png" the
    // cut is max(-1, 4) = 4 and mid(5) gives "a.png".
    const qsizetype cut
        = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

bool ticketAttachmentIsImage(const QString &path)
{
    return TicketAttachmentRules::isImageFileName(ticketAttachmentFileName(path));
}

QByteArray ticketAttachmentContentType(const QString &fileName)
{
    const QString extension = TicketAttachmentRules::extensionOf(fileName);
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return "image/jpeg";
    if (extension == QLatin1String("png"))
        return "image/png";
    if (extension == QLatin1String("webp"))
        return "image/webp";
    if (extension == QLatin1String("gif"))
        return "image/gif";
    if (extension == QLatin1String("pdf"))
        return "application/pdf";
    return "application/octet-stream";
}

} // namespace zuvo
