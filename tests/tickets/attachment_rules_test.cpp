/*
 * Checks the rules that decide which attachments may go with a ticket: by file name alone, then by
 * count, type and size on disk, and last through the repository. The name tests need no files.
 * CheckBeforeSendingTest makes real ones through its fixture and measures them with
 * probeTicketFile, except where a throwing probe plays a broken disk.
 */
#include "share/tickets/data/model/ticket_attachment_rules.h"
#include "tickets/ticket_fixture.h"

#include <QFile>
#include <system_error>

namespace zuvo::test {
namespace {

TEST(TicketAttachmentRulesTest, NamesAndExtensions)
{
    struct Case
    {
        const char *name;
        bool image;
        bool allowed;
    };
    // Case does not matter and only the last extension counts: a.b.WebP is an image, while
    // archive.png.zip is refused. A PDF is allowed without being an image.
    const Case cases[] = {
        { "PHOTO.JPG", true, true },
        { "shot.jpeg", true, true },
        { "a.b.WebP", true, true },
        { "anim.gif", true, true },
        { "doc.PDF", false, true },
        { "pdf", false, true }, // a name without "." is its own extension
        { "png", true, true },
        { "notes.txt", false, false },
        { "archive.png.zip", false, false },
    };
    // Each name is put to both rules, since a file can be allowed and yet not count towards the
    // image limit.
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(TicketAttachmentRules::isImageFileName(name), c.image) << c.name;
        EXPECT_EQ(TicketAttachmentRules::isAllowedExtension(name), c.allowed) << c.name;
    }
}

TEST(TicketAttachmentRulesTest, FileNameSplitsAtBothSeparators)
{
    EXPECT_EQ(ticketAttachmentFileName(QStringLiteral("C:\\Users\\me\\shot.PNG")), "shot.PNG");
    EXPECT_EQ(ticketAttachmentFileName(QStringLiteral("/home/me/pics/shot.PNG")), "shot.PNG");
    // With both separators in one path the last of either kind decides, so the name is b and a.png
    // is only a folder.
    EXPECT_EQ(ticketAttachmentFileName(QStringLiteral("C:\\a.png\\dir/b")), "b");
    EXPECT_EQ(ticketAttachmentFileName(QStringLiteral("plain.pdf")), "plain.pdf");
    // The extension comes from the name, never from a folder's.
    EXPECT_FALSE(ticketAttachmentIsImage(QStringLiteral("/tmp/photos.jpg/readme")));
    // a.jpg and b.PNG count. c.pdf does not, and neither does file.pdf, whose folder merely looks
    // like an image.
    EXPECT_EQ(TicketAttachmentRules::countImages(
                  { "/x/a.jpg", "C:\\y\\b.PNG", "/z/c.pdf", "/w/img.gif/file.pdf" }),
        2);
    EXPECT_EQ(ticketAttachmentContentType(QStringLiteral("shot.PNG")), "image/png");
    EXPECT_EQ(ticketAttachmentContentType(QStringLiteral("x.jpg")), "image/jpeg");
    EXPECT_EQ(ticketAttachmentContentType(QStringLiteral("pdf")), "application/pdf");
    // An unknown extension falls back to the general binary type rather than failing.
    EXPECT_EQ(ticketAttachmentContentType(QStringLiteral("x.bin")), "application/octet-stream");
}

class CheckBeforeSendingTest : public TicketServiceFixture
{
protected:
    // Gives only the English text of the refusal, or nullopt when the files may be sent, so a test
    // can compare both outcomes in one line.
    std::optional<QString> refusal(const QStringList &paths)
    {
        const auto check = TicketAttachmentRules::checkBeforeSending(paths, probeTicketFile);
        if (!check.refusal)
            return std::nullopt;
        return check.refusal->error;
    }
};

TEST_F(CheckBeforeSendingTest, SizeLimitIsInclusive)
{
    // 5242880 bytes are exactly 5 MB and pass; one byte more is refused below.
    EXPECT_EQ(refusal({ file("max.png", 5242880) }), std::nullopt);
    const auto over
        = TicketAttachmentRules::checkBeforeSending({ file("over.png", 5242881) }, probeTicketFile);
    // Has to be an ASSERT, because the lines after it read the refusal.
    ASSERT_TRUE(over.refusal);
    EXPECT_EQ(over.refusal->error, "File exceeds maximum size of 5 MB.");
    EXPECT_EQ(over.refusal->errorFa, "حجم فایل بیش از حد مجاز ۵ مگابایت است.");
    EXPECT_EQ(over.refusal->errorCode, std::nullopt);
}

TEST_F(CheckBeforeSendingTest, ImageCountAndTypes)
{
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << file(QStringLiteral("img%1.JPG").arg(i));
    // Eight files in all pass, because the limit of five counts images and not attachments.
    QStringList withPdfs = five;
    withPdfs << file("a.pdf") << file("b.pdf") << file("pdf");
    EXPECT_EQ(refusal(withPdfs), std::nullopt);
    // The sixth image is of another type than the first five, so the types share one limit.
    EXPECT_EQ(refusal(five + QStringList { file("six.webp") }), "You can attach up to 5 images.");
    EXPECT_EQ(refusal({ file("notes.txt") }),
        "Unsupported file type. Allowed: JPEG, PNG, WebP, GIF, PDF.");
    // The first refusal wins, in list order.
    EXPECT_EQ(
        refusal({ file("big.pdf", 6000000), file("x.txt") }), "File exceeds maximum size of 5 MB.");
}

TEST_F(CheckBeforeSendingTest, MissingFilesPassAndOddFilesStayBehind)
{
    const QString missing = files.filePath("gone.png");
    const QString folder = files.filePath("folder.png");
    // The folder carries an allowed image extension, so only the look at the disk can keep it out.
    QDir().mkpath(folder);
    const QString pdf = file("ok.pdf");
    const auto check
        = TicketAttachmentRules::checkBeforeSending({ missing, folder, pdf }, probeTicketFile);
    EXPECT_FALSE(check.refusal);
    // The missing file still goes (its upload then fails); the folder never does.
    EXPECT_EQ(check.uploads, (QStringList { missing, pdf }));
}

// A probe that throws, unlike one that finds no file, stops the sending. The rule itself lets the
// exception through, while the repository turns it into a failed result for both a new ticket and
// a reply.
TEST_F(CheckBeforeSendingTest, UnreadableDiskFailsWithoutARequest)
{
    const TicketFileProbe broken = [](const QString &) -> TicketFileStat {
        throw std::system_error(std::make_error_code(std::errc::permission_denied), "stat");
    };
    EXPECT_THROW(
        TicketAttachmentRules::checkBeforeSending({ "/x/a.png" }, broken), std::system_error);
    const auto created = wait(repository(broken)->createTicket(
        { "/x/a.png" }, std::nullopt, QStringLiteral("hi"), QStringLiteral("s")));
    ASSERT_TRUE(created.isFailed());
    EXPECT_TRUE(created.error().error.contains("Permission denied"))
        << created.error().error.toStdString();
    // The English text carries the system's own message, whereas the Persian one is a general
    // sentence about an unknown error.
    EXPECT_EQ(created.error().errorFa, "یک خطای ناشناخته در برنامه رخ داد");
    const auto replied = wait(repository(broken)->replyTicket(
        { "/x/a.png" }, QStringLiteral("12"), QStringLiteral("hi")));
    EXPECT_TRUE(replied.isFailed());
    // Covers both calls above: neither the new ticket nor the reply reached the service.
    EXPECT_TRUE(tickets->received.isEmpty());
}

} // namespace
} // namespace zuvo::test
