/*
 * Checks how files chosen in a dialog are joined to a ticket's attachment list. The merge tests
 * call mergeTicketAttachments directly with made-up sizes, so no file has to exist. The fixture
 * tests run the whole pick through a scripted picker and files made by the fixture, then compare
 * the returned list and the notice shown to the user.
 */
#include "features/tickets/widgets/ticket_attachment_pick.h"
#include "tickets/ticket_fixture.h"
#include "tickets/ticket_ui_support.h"

#include <system_error>

namespace zuvo::test {
namespace {

// Numbered from 0, so images(5) ends at /p/img4.jpg and images(7) begins with the same five paths.
QStringList images(int count, const QString &prefix = QStringLiteral("/p/img"))
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << prefix + QString::number(i) + QStringLiteral(".jpg");
    return out;
}

// Every path is a regular file of the size the table gives (default 100 bytes).
TicketPickSizes sizesOf(QHash<QString, qint64> disk = {}, QHash<QString, qint64> reported = {})
{
    TicketPickSizes sizes;
    // The tables are captured by value because the lambdas outlive this call. A path missing from
    // the reported table answers 0, which makes the merge turn to the probe.
    sizes.reported = [reported](const QString &path) { return reported.value(path, 0); };
    sizes.probe = [disk](const QString &path) {
        return TicketFileStat { true, true, disk.value(path, 100) };
    };
    return sizes;
}

// Reduces the notices to their English texts, keeping order and repeats, so that a case can list
// them as plain strings.
QStringList texts(const QList<ZuvoException> &notices)
{
    QStringList out;
    for (const ZuvoException &notice : notices)
        out << notice.error;
    return out;
}

// The expected texts are spelled out here rather than taken from the code under test, so a changed
// wording fails the tests.
const QString kImages = QStringLiteral("You can attach up to 5 images.");
const QString kSize = QStringLiteral("File exceeds maximum size of 5 MB.");
const QString kType = QStringLiteral("Unsupported file type. Allowed: JPEG, PNG, WebP, GIF, PDF.");

TEST(TicketPickMergeTest, Table)
{
    struct Case
    {
        const char *what;
        QStringList current;
        QStringList chosen;
        TicketPickSizes sizes;
        QStringList expected;
        QStringList notices;
    };
    // The limit is 5 * 1024 * 1024 = 5242880 bytes, so 5242881 is one byte too many. Seven images
    // into an empty list keep the first five and give one notice, not two. A wrong type gives a
    // notice for each file, while the image notice comes once, at the end. A duplicate is dropped
    // silently below the limit, but with five images attached it still brings the image notice.
    const QList<Case> cases = {
        { "an image and a PDF onto five images", images(5), { "/p/new.png", "/p/doc.pdf" },
            sizesOf(), images(5) + QStringList { "/p/doc.pdf" }, { kImages } },
        { "seven images into an empty list", {}, images(7), sizesOf(), images(5), { kImages } },
        { "a duplicate below the limit", { "/p/a.pdf", "/p/b.png" }, { "/p/b.png", "/p/a.pdf" },
            sizesOf(), { "/p/a.pdf", "/p/b.png" }, {} },
        { "a duplicate image with five attached", images(5), { "/p/img0.jpg" }, sizesOf(),
            images(5), { kImages } },
        { "size limit, reported by the dialog", {}, { "/p/max.pdf", "/p/over.pdf" },
            sizesOf({}, { { "/p/max.pdf", 5242880 }, { "/p/over.pdf", 5242881 } }),
            { "/p/max.pdf" }, { kSize } },
        { "size 0 is measured on disk", {}, { "/p/big.png", "/p/empty.png" },
            sizesOf({ { "/p/big.png", 5242881 }, { "/p/empty.png", 0 } }), { "/p/empty.png" },
            { kSize } },
        { "types, notices in dialog order, image limit last", images(5),
            { "/p/a.txt", "/p/c.gif", "/p/b.exe", "/p/PHOTO.JPG" }, sizesOf(), images(5),
            { kType, kType, kImages } },
        { "an empty path is passed over", {}, { "", "/p/pdf" }, sizesOf(), { "/p/pdf" }, {} },
    };
    for (const Case &c : cases) {
        const TicketPickMerge merge = mergeTicketAttachments(c.current, c.chosen, c.sizes);
        // The case's description is printed on failure, since all cases share this line.
        EXPECT_EQ(merge.list, c.expected) << c.what;
        EXPECT_EQ(texts(merge.notices), c.notices) << c.what;
    }
}

TEST(TicketPickMergeTest, FoldersAndPipesAreSkipped)
{
    TicketPickSizes sizes;
    sizes.probe = [](const QString &path) {
        // The second value tells whether the path is a regular file. It is false for the pipe
        // alone, which is then left out without a notice, although its extension is allowed.
        return TicketFileStat { true, !path.contains("fifo"), 0 };
    };
    const auto merge = mergeTicketAttachments({}, { "/p/fifo.png", "/p/ok.png" }, sizes);
    EXPECT_EQ(merge.list, QStringList { "/p/ok.png" });
    EXPECT_TRUE(merge.notices.isEmpty());
}

class TicketPickTest : public TicketServiceFixture
{
protected:
    NoticeRoot root;
    ScriptedFilePicker picker;
};

// Follows one pick from the dialog to the notice: the earlier attachment stays first, accepted
// files follow in the order chosen, and the file one byte over the limit is refused. The empty
// file is accepted.
TEST_F(TicketPickTest, DialogAndNotices)
{
    const QString shot = file("shot.PNG", 10);
    const QString empty = file("empty.pdf", 0);
    const QString big = file("big.pdf", 5242881);
    picker.next = { shot, empty, big };
    const QStringList current { "/already.pdf" };
    const QStringList result = wait(pickTicketAttachments(root.first, current, &picker));
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(result, (QStringList { "/already.pdf", shot, empty }));
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_TRUE(picker.requests[0].multiple);
    EXPECT_EQ(picker.requests[0].extensions,
        (QStringList { "jpg", "jpeg", "png", "webp", "gif", "pdf" }));
    EXPECT_EQ(root.shownNotice(), kSize);
}

TEST_F(TicketPickTest, CancelAndFailingDiskKeepTheList)
{
    const QStringList current { "/a.pdf" };
    // An empty answer from the picker stands for a cancelled dialog.
    picker.next = {};
    EXPECT_EQ(wait(pickTicketAttachments(root.first, current, &picker)), current);

    picker.next = { file("one.png"), file("two.png") };
    TicketPickSizes broken;
    broken.probe = [](const QString &path) -> TicketFileStat {
        // The first file can be read and only the second throws, which shows that a pick is taken
        // as a whole: one.png is not added either.
        if (path.endsWith("two.png"))
            throw std::system_error(std::make_error_code(std::errc::io_error), "read");
        return { true, true, 1 };
    };
    EXPECT_EQ(wait(pickTicketAttachments(root.first, current, &picker, broken)), current);
    // The disk error neither reaches the caller nor shows a notice.
    EXPECT_EQ(root.shownNotice(), QString());
}

TEST_F(TicketPickTest, PersianNotices)
{
    // A second root in Persian is used instead of the fixture's, so the notice must follow the
    // language of the context passed in.
    NoticeRoot persian(QStringLiteral("fa"));
    picker.next = { file("x.txt") };
    wait(pickTicketAttachments(persian.first, {}, &picker));
    EXPECT_EQ(persian.shownNotice(), "نوع فایل پشتیبانی نمی‌شود. مجاز: JPEG، PNG، WebP، GIF، PDF.");
}

} // namespace
} // namespace zuvo::test
