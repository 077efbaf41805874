/*
 * Drives the ticket reply composer and the close and rate sheets as live widgets, with a scripted
 * file picker and a scripted repository in place of the dialog and the service. The composer tests
 * play the owner: they record what is sent, then report progress or the outcome by calling
 * rebuild() with a sending flag and a token. The sheet tests start a modal's coroutine, find the
 * sheet under the navigator, click it, and make the held request fail or succeed. Events must be
 * processed after an answer before the sheet's state is read.
 */
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "features/tickets/widgets/ticket_reply_composer.h"
#include "features/tickets/widgets/ticket_sheets.h"
#include "tickets/scripted_ticket_repository.h"
#include "tickets/ticket_ui_support.h"

#include "support/wait.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// One call of the composer's send callback. The list keeps them in order, so a test can check how
// many sends happened as well as what each carried.
struct Sent
{
    QString text;
    QStringList attachments;
};

class ComposerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = new TextEditingController(root.root.get());
        // The false and 0 are the pair that rebuild() takes later: not sending, token 0.
        composer = new TicketReplyComposer(
            controller, false, 0,
            [this](QString text, QStringList attachments) {
                sent << Sent { text, attachments };
            },
            [this] { return &picker; });
        root.pushPage(composer);
    }

    // Creates a file in the temporary folder and returns its full path. Only an image gets real
    // content; any other file is empty, so its name alone marks it as a PDF.
    QString write(const QString &name, bool image)
    {
        const QString path = dir.filePath(name);
        if (image)
            writeImage(path);
        else
            QFile(path).open(QIODevice::WriteOnly);
        return path;
    }

    NoticeRoot root;
    ScriptedFilePicker picker;
    TextEditingController *controller = nullptr;
    TicketReplyComposer *composer = nullptr;
    QList<Sent> sent;
    QTemporaryDir dir;
};

// Builds its own root because the fixture's root is not Persian. The picker callback may return
// null here, as the test never attaches a file.
TEST(ComposerHint, ThePersianHintIsDrawnOnceByTheBoxItself)
{
    NoticeRoot root(QStringLiteral("fa"));
    auto *controller = new TextEditingController(root.root.get());
    auto *composer = new TicketReplyComposer(
        controller, false, 0, [](QString, QStringList) {},
        []() -> IFilePicker * { return nullptr; });
    root.pushPage(composer);
    // The 30 seconds are an upper limit: qWaitFor returns as soon as the page is shown.
    ASSERT_TRUE(QTest::qWaitFor([composer] { return composer->isVisible(); }, 30000));
    QPlainTextEdit *box = composer->messageField()->textEdit();
    ASSERT_TRUE(box);
    // The box's own hint, on its start side; the toolkit's placeholder would draw a second one.
    EXPECT_TRUE(box->placeholderText().isEmpty());
    EXPECT_EQ(box->accessibleDescription(), QString::fromUtf8("پیام خود را بنویسید..."));
}

// A file is enough to send without text, and only images get a thumbnail.
TEST_F(ComposerTest, PdfAloneEnablesSendWithoutAThumbnail)
{
    EXPECT_FALSE(composer->sendButton()->isSendEnabled());
    picker.next = { write("report.pdf", false) };
    wait(composer->attach());
    EXPECT_TRUE(composer->sendButton()->isSendEnabled());
    EXPECT_TRUE(composer->thumbnails().isEmpty());
    QTest::mouseClick(composer->sendButton(), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].text, "");
    // Comparing with the composer's own list also shows that sending does not empty it; that waits
    // for the owner's new token.
    EXPECT_EQ(sent[0].attachments, composer->attachments());
}

TEST_F(ComposerTest, FailureKeepsEverythingSuccessClearsIt)
{
    const QString shot = write("shot.png", true);
    picker.next = { shot, write("log.pdf", false) };
    wait(composer->attach());
    controller->setText(QStringLiteral("  hello  "));
    composer->send();
    ASSERT_EQ(sent.size(), 1);
    // Trimming applies only to what is sent. The controller still holds the spaces, as the check
    // after the failure shows.
    EXPECT_EQ(sent[0].text, "hello");

    // Sending starts with the token unchanged, so the attachments stay but are locked against
    // removal.
    composer->rebuild(true, 0);
    EXPECT_FALSE(composer->sendButton()->isSendEnabled());
    EXPECT_TRUE(composer->sendButton()->isSending());
    ASSERT_EQ(composer->thumbnails().size(), 1);
    EXPECT_FALSE(composer->thumbnails()[0]->isRemovable());
    // A direct call goes past the disabled button, so this checks that send() itself refuses while
    // one is running.
    composer->send();
    EXPECT_EQ(sent.size(), 1);

    // A failure: the owner keeps the token.
    composer->rebuild(false, 0);
    EXPECT_EQ(controller->text(), "  hello  ");
    EXPECT_EQ(composer->attachments().size(), 2);
    // Two attachments but one thumbnail: shot.png has a picture, log.pdf does not.
    ASSERT_EQ(composer->thumbnails().size(), 1);
    EXPECT_EQ(composer->thumbnails()[0]->path(), shot);

    // A cancelled pick changes nothing.
    picker.next = {};
    wait(composer->attach());
    EXPECT_EQ(composer->attachments().size(), 2);

    // The badge removes the picture.
    TicketThumbnail *thumb = composer->thumbnails()[0];
    QTest::mouseClick(thumb, Qt::LeftButton, {}, thumb->badgeRect().center());
    QApplication::processEvents();
    EXPECT_EQ(composer->attachments().size(), 1);

    // Success: the owner clears the text and bumps the token.
    controller->clear();
    // The token going from 0 to 1 is what drops the attachments; the rebuild after the failure
    // passed 0 again and kept both.
    composer->rebuild(false, 1);
    EXPECT_TRUE(composer->attachments().isEmpty());
    EXPECT_TRUE(composer->thumbnails().isEmpty());
    EXPECT_FALSE(composer->sendButton()->isSendEnabled());
}

class SheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        repository = std::make_shared<ScriptedTicketRepository>();
        bloc = std::make_shared<TicketBloc>(repository);
    }
    // Runs while the fixture's bloc and repository still exist, so requests a test left open are
    // ended before those members go.
    void TearDown() override { repository->endUnanswered(); }

    // Sheet cannot be deduced from the arguments, so callers name it. The task is kept in pending
    // so that a test can later ask whether the modal's coroutine has ended. The result is null
    // when the navigator holds no such sheet.
    template <typename Sheet> Sheet *open(QCoro::Task<void> task, NoticeRoot &on)
    {
        pending = std::make_unique<QCoro::Task<void>>(std::move(task));
        QApplication::processEvents();
        Sheet *sheet = on.navigator->findChild<Sheet *>();
        return sheet;
    }

    static bool finished(QWidget *sheetContent)
    {
        QApplication::processEvents();
        return !sheetContent || !sheetContent->isVisible();
    }

    NoticeRoot root;
    std::shared_ptr<ScriptedTicketRepository> repository;
    std::shared_ptr<TicketBloc> bloc;
    std::unique_ptr<QCoro::Task<void>> pending;
};

TEST_F(SheetTest, CloseSheet)
{
    QPointer<CloseTicketSheet> sheet
        = open<CloseTicketSheet>(showCloseTicketModal(root.first, bloc, "12"), root);
    ASSERT_TRUE(sheet);
    // Two taps, one request; Cancel is disabled while it runs.
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_EQ(repository->count("close"), 1);
    EXPECT_EQ(sheet->cancelButton()->config().status, ZuvoContainedStatus::disable);
    EXPECT_EQ(sheet->closeButton()->config().status, ZuvoContainedStatus::loading);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(finished(sheet));

    // A failure keeps it open and lets the viewer try again.
    repository->last("close")->fail<TicketModel>("ticket is already closed");
    QApplication::processEvents();
    EXPECT_FALSE(finished(sheet));
    EXPECT_EQ(sheet->cancelButton()->config().status, ZuvoContainedStatus::Default);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    // The count is a running total, so 2 means the retry added exactly one request.
    ASSERT_EQ(repository->count("close"), 2);
    repository->last("close")->succeed(ticket("12", "closed"));
    EXPECT_TRUE(finished(sheet));
    // Closing the sheet must also end the coroutine that showed it, or its caller would wait
    // forever.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending->isReady(); }, 30000));
}

TEST_F(SheetTest, RateSheet)
{
    QPointer<RateTicketSheet> sheet
        = open<RateTicketSheet>(showRateTicketModal(root.first, bloc, "12"), root);
    ASSERT_TRUE(sheet);
    // No star: nothing goes out.
    EXPECT_EQ(sheet->submitButton()->config().status, ZuvoContainedStatus::disable);
    // Called directly because a click on the disabled button would not reach it; submit() has to
    // refuse a missing rating by itself.
    sheet->submit();
    EXPECT_EQ(repository->count("rate"), 0);

    // Stars are numbered from 1, so the centre of starRect(3) gives a rating of 3.
    QTest::mouseClick(sheet->stars(), Qt::LeftButton, {}, sheet->stars()->starRect(3).center());
    EXPECT_EQ(sheet->stars()->rating(), 3);
    sheet->comment()->setText(QStringLiteral("   "));
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_EQ(repository->count("rate"), 1);
    // The arguments are ticket id, rating and comment. Three spaces trim to nothing, so the
    // comment goes out as absent.
    EXPECT_EQ(repository->last("rate")->arguments, (QStringList { "12", "3", "<none>" }));
    EXPECT_EQ(sheet->skipButton()->config().status, ZuvoContainedStatus::disable);

    // A failure: notice, stars and comment kept, a second try allowed.
    sheet->comment()->setText(QStringLiteral(" good "));
    repository->last("rate")->fail<TicketModel>("Rating must be 1-5");
    QApplication::processEvents();
    EXPECT_EQ(root.shownNotice(), "Rating must be 1-5");
    EXPECT_FALSE(finished(sheet));
    EXPECT_EQ(sheet->stars()->rating(), 3);
    QTest::mouseClick(sheet->stars(), Qt::LeftButton, {}, sheet->stars()->starRect(5).center());
    sheet->submit();
    ASSERT_EQ(repository->count("rate"), 2);
    EXPECT_EQ(repository->last("rate")->arguments, (QStringList { "12", "5", "good" }));
    repository->last("rate")->succeed(ticket("12", "closed"));
    EXPECT_TRUE(finished(sheet));
}

TEST_F(SheetTest, StarsRunLeftToRightInPersian)
{
    NoticeRoot persian(QStringLiteral("fa"));
    QPointer<RateTicketSheet> sheet
        = open<RateTicketSheet>(showRateTicketModal(persian.first, bloc, "12"), persian);
    ASSERT_TRUE(sheet);
    TicketStarRow *stars = sheet->stars();
    // Persian is written right to left, yet star 1 must stay left of star 5.
    EXPECT_LT(stars->starRect(1).x(), stars->starRect(5).x());
    QTest::mouseClick(stars, Qt::LeftButton, {}, stars->starRect(1).center());
    EXPECT_EQ(stars->rating(), 1);
    // Skip closes without a rating.
    QTest::mouseClick(sheet->skipButton(), Qt::LeftButton);
    EXPECT_TRUE(finished(sheet));
    EXPECT_EQ(repository->count("rate"), 0);
}

} // namespace
} // namespace zuvo::test
