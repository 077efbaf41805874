/*
 * Tests the ticket creation form in two settings. The route tests open it through the router
 * against a fake service, so a press travels from the form through bloc, repository and datasource
 * to a received request whose contents are checked. The form tests put it on a scripted repository
 * and look at the request as it is issued. The service locator and the platform's picker
 * registration are shared by the whole process, so the route fixture resets the one and restores
 * the other after each test.
 */
#include "core/desktop/platform_services.h"
#include "core/di/service_locator.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "features/tickets/create_ticket_screen.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/widgets/ticket_category_picker.h"
#include "routers/app_routers.h"
#include "routers/route_page.h"
#include "support/fake_service/ticket_routes.h"
#include "support/file_dialog.h"
#include "tickets/scripted_ticket_repository.h"
#include "tickets/ticket_fixture.h"
#include "tickets/ticket_ui_support.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace zuvo::test {
namespace {

// Triggers the entry at a position in the menu, counted from 0, and closes the menu itself because
// trigger() does not. A failed ASSERT in here leaves only this helper; the calling test carries
// on.
void chooseCategory(TicketCategoryPicker *picker, int index)
{
    QMenu *menu = picker->openMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().at(index)->trigger();
    menu->close();
}

// The form on its route against the fake service, with the registry wired as at start-up.
class CreateTicketRouteTest : public TicketServiceFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because client and session, used by the factories below, are read
        // right after it.
        TicketServiceFixture::SetUp();
        sl().reset();
        // Remembered before a test can install its own picker, so that TearDown can put it back.
        programPicker = PlatformServices::instance().get<IFilePicker>();
        // Local copies let the lambda capture the shared pointers by value instead of capturing
        // the fixture.
        auto httpClient = client;
        auto auth = std::static_pointer_cast<IAuthManager>(session);
        sl().registerFactory<ITicketDatasource>([httpClient, auth] {
            return std::make_shared<TicketDatasourceIMPL>(httpClient, auth);
        });
        // Each factory looks up the layer below when it is called, not when it is registered.
        sl().registerFactory<ITicketRepository>(
            [] { return std::make_shared<TicketRepositoryIMPL>(sl().get<ITicketDatasource>()); });
        sl().registerFactory<TicketBloc>(
            [] { return std::make_shared<TicketBloc>(sl().get<ITicketRepository>()); });
        router = new AppRouter(RouteTable(AppRouters::routes()), AppRouters::builders(),
            RouteGuard([] { return signedIn(); }, [] { return std::optional<bool>(false); }),
            root.navigator, root.navigator);
        // The list goes on the stack first, so that the form has a page to return to when it pops.
        wait(router->push(QStringLiteral("/mainWrapper/tickets")));
        // The list below asks twice (its route and itself); those answers are not the test's.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return tickets->receivedOf("list").size() == 2; }, 30000));
    }

    void TearDown() override
    {
        // Done for every test, including those that never replaced the picker; reinstalling the
        // same one changes nothing.
        PlatformServices::instance().install<IFilePicker>(programPicker);
        // The datasource factory holds client and session, so it is dropped before the base tears
        // down.
        sl().reset();
        TicketServiceFixture::TearDown();
    }

    // A dialog that answers what the test set, in place of the one the platform installed.
    void useScriptedPicker()
    {
        PlatformServices::instance().install<IFilePicker>(
            std::static_pointer_cast<IFilePicker>(filePicker));
    }

    // Pushes the form's route and returns its screen, or null when the current page shows another
    // kind of screen, which is why callers assert on the result.
    CreateTicketScreen *open()
    {
        wait(router->push(QStringLiteral("/mainWrapper/tickets/create")));
        QApplication::processEvents();
        return qobject_cast<CreateTicketScreen *>(router->currentPage()->screen());
    }

    NoticeRoot root;
    // Shared because the platform registry takes shared ownership of what is installed.
    std::shared_ptr<ScriptedFilePicker> filePicker = std::make_shared<ScriptedFilePicker>();
    std::shared_ptr<IFilePicker> programPicker;
    AppRouter *router = nullptr;
};

// The paperclips of the form and of an open ticket's reply, with the dialog the platform
// registration installed: a press shows it, Escape closes it and nothing is attached.
TEST_F(CreateTicketRouteTest, ThePaperclipsOpenThePlatformsFileDialog)
{
    // The second case opens ticket 21, so the fake service needs its conversations before the loop
    // starts.
    tickets->tickets = fake::sampleConversationTickets(QDateTime::currentDateTime());
    // The two screens have unrelated types, so each case brings its own way to find the paperclip
    // and to read the attached files.
    struct Case
    {
        const char *location;
        std::function<QWidget *(QWidget *)> paperclip;
        std::function<QStringList(QWidget *)> attached;
    };
    const QList<Case> cases = {
        { "/mainWrapper/tickets/create",
            [](QWidget *s) -> QWidget * {
                return qobject_cast<CreateTicketScreen *>(s)->attachmentPicker()->attachButton();
            },
            [](QWidget *s) { return qobject_cast<CreateTicketScreen *>(s)->attachments(); } },
        { "/mainWrapper/tickets/21",
            [](QWidget *s) -> QWidget * {
                auto *detail = qobject_cast<TicketDetailScreen *>(s);
                // The composer is not there as soon as the page opens. On a timeout this yields
                // null, which the ASSERT in the loop reports together with the location.
                return QTest::qWaitFor([detail] { return detail->composer() != nullptr; }, 30000)
                    ? detail->composer()->attachButton()
                    : nullptr;
            },
            [](QWidget *s) {
                return qobject_cast<TicketDetailScreen *>(s)->composer()->attachments();
            } },
    };
    for (const Case &c : cases) {
        wait(router->push(QString::fromLatin1(c.location)));
        QApplication::processEvents();
        QWidget *screen = router->currentPage()->screen();
        ASSERT_NE(screen, nullptr) << c.location;
        QWidget *paperclip = c.paperclip(screen);
        ASSERT_NE(paperclip, nullptr) << c.location;
        ASSERT_TRUE(QTest::qWaitFor([paperclip] { return paperclip->isVisible(); }, 30000))
            << c.location;
        QTest::mouseClick(paperclip, Qt::LeftButton, {}, paperclip->rect().center());
        EXPECT_TRUE(fileDialogAppearsAndClosesOnEscape()) << c.location;
        EXPECT_TRUE(c.attached(screen).isEmpty()) << c.location;
        // Goes back to the list, so both cases start from the same page.
        router->pop();
        QApplication::processEvents();
    }
}

// Follows one ticket from the typed input to the multipart request, the ticketCreated signal and
// the pop back to the list.
TEST_F(CreateTicketRouteTest, SendsATicketWithAnImageAndPopsWithItsId)
{
    useScriptedPicker();
    CreateTicketScreen *screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(router->currentPage()->state().name, "ticketsCreate");
    QSignalSpy created(screen, &CreateTicketScreen::ticketCreated);
    // A popped page may be deleted or only hidden. QPointer turns null on deletion, so the last
    // check can accept either.
    QPointer<RoutePage> page = router->currentPage();

    chooseCategory(screen->categoryPicker(), 3);
    EXPECT_EQ(screen->categoryPicker()->displayedText(), "Playback Issue");
    // Sixty characters are typed and the field keeps the first 50; the request below must carry
    // exactly those.
    QTest::keyClicks(screen->subjectField()->lineEdit(), QString(60, QLatin1Char('s')));
    EXPECT_EQ(screen->subjectField()->text().size(), 50);
    QTest::keyClicks(screen->messageField()->textEdit(), QStringLiteral("  frozen at 12:00  "));

    // The nested folders and the upper-case suffix are deliberate: the chip and the upload must
    // show only "frame.PNG", and the type must still come out as image/png.
    const QString shot = files.filePath("shots/deep/frame.PNG");
    // Writing a file does not create its parent folders.
    QDir().mkpath(QFileInfo(shot).absolutePath());
    writeImage(shot);
    filePicker->next = { shot };
    wait(screen->attachmentPicker()->attach());
    ASSERT_EQ(screen->attachments(), QStringList { shot });
    ASSERT_EQ(screen->attachmentPicker()->chips().size(), 1);
    EXPECT_EQ(screen->attachmentPicker()->chips()[0]->label(), "frame.PNG");
    EXPECT_EQ(screen->submitButton()->config().status, ZuvoContainedStatus::Default);

    QTest::mouseClick(screen->submitButton(), Qt::LeftButton);
    // Read before the event loop runs again, so the service's answer cannot have arrived and ended
    // the loading state yet.
    EXPECT_EQ(screen->submitButton()->config().status, ZuvoContainedStatus::loading);
    EXPECT_FALSE(screen->attachmentPicker()->isPickerEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.count() == 1; }, 30000));

    const auto sent = tickets->receivedOf("create");
    ASSERT_EQ(sent.size(), 1);
    // The parts are subject, category, message and file, in that order. The category goes out as
    // the service's identifier rather than the label shown, and the message is trimmed.
    ASSERT_EQ(sent[0].parts.size(), 4);
    EXPECT_EQ(sent[0].parts[0].body, QByteArray(50, 's'));
    EXPECT_EQ(sent[0].parts[1].body, "playback_issue");
    EXPECT_EQ(sent[0].parts[2].body, "frozen at 12:00");
    EXPECT_EQ(sent[0].parts[3].fileName, "frame.PNG");
    EXPECT_EQ(sent[0].parts[3].contentType, "image/png");
    EXPECT_EQ(created.at(0).at(0).toString(), "100");
    // Lets the pop that follows the signal finish before the current route is read.
    QApplication::processEvents();
    EXPECT_EQ(router->currentPage()->state().name, "tickets");
    EXPECT_TRUE(page.isNull() || !page->isVisible());
}

// Keys as a keyboard sends them to the focused control: one code point a key, so an emoji's two
// UTF-16 units arrive together.
void typeKeys(QWidget *focus, const QString &text)
{
    for (const char32_t c : text.toUcs4())
        QTest::sendKeyEvent(
            QTest::Click, focus, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
}

// The subject's 50 characters are the ones a viewer sees: an emoji, a flag, a family of joined
// emoji or a letter with its vowel mark is one, and none is ever cut in half.
TEST_F(CreateTicketRouteTest, SubjectLimitCountsCharactersAsTheyAreSeen)
{
    CreateTicketScreen *screen = open();
    ASSERT_NE(screen, nullptr);
    root.root->activateWindow();
    // Focus is given only within the active window, so without this wait the focus check after the
    // click could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.root.get()));
    QLineEdit *line = screen->subjectField()->lineEdit();
    ASSERT_TRUE(QTest::qWaitFor([line] { return line->isVisible(); }, 30000));
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), line);

    // Each round adds five visible characters: a letter, an emoji, a letter with a vowel mark, a
    // family and a flag. Ten rounds make 50 characters but 170 UTF-16 units (1 + 2 + 2 + 8 + 4 =
    // 17 a round), so a limit on QString::size() would cut the text far too early.
    QString fifty;
    for (int i = 0; i < 10; ++i)
        fifty += QString::fromUtf8("ش😀بِ👩‍👩‍👧🇮🇷");
    // With one emoji after it this makes 50 visible characters in 51 UTF-16 units. The second
    // emoji would be the 51st character and must be dropped whole.
    const QString letters(49, QLatin1Char('a'));
    const QString emoji = QString::fromUtf8("😀");
    struct Case
    {
        const char *what;
        // Typing brings one code point at a time and pasting brings the whole text at once; the
        // limit has to give the same result both ways.
        bool pasted;
        QString input;
        QString kept;
    };
    const Case cases[] = {
        { "typed: fifty, then one more", false, fifty + QString::fromUtf8("ک😀"), fifty },
        { "typed: an emoji after 49 letters", false, letters + emoji + emoji, letters + emoji },
        { "pasted: fifty and more", true, fifty + QString::fromUtf8("ک😀"), fifty },
        { "pasted: emoji after 49 letters", true, letters + emoji + emoji, letters + emoji },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears through the keyboard, so each case starts from an empty field that has seen
        // ordinary edits.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        ASSERT_TRUE(line->text().isEmpty());
        if (c.pasted) {
            QApplication::clipboard()->setText(c.input);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeKeys(line, c.input);
        }
        // Compared as UTF-8 std::string, which the test library prints as text on a mismatch.
        EXPECT_EQ(line->text().toStdString(), c.kept.toStdString());
        // Input past the limit is dropped quietly, without an error under the field.
        EXPECT_EQ(screen->subjectField()->shownError(), QString());
    }

    // The fifty go out whole.
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    typeKeys(line, fifty);
    QPlainTextEdit *message = screen->messageField()->textEdit();
    // A QPlainTextEdit is a scroll area whose viewport receives the mouse events, so the click
    // goes there.
    QTest::mouseClick(message->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), message);
    typeKeys(message, QStringLiteral("Body"));
    QTest::mouseClick(screen->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tickets->receivedOf("create").size() == 1; }, 30000));
    // Without a file the ticket arrives as a JSON body, unlike the multipart request of the ticket
    // with an image.
    EXPECT_EQ(tickets->receivedOf("create")[0].json.value("subject").toString().toStdString(),
        fifty.toStdString());
}

TEST_F(CreateTicketRouteTest, FailureShowsTheNoticeAndKeepsTheInput)
{
    CreateTicketScreen *screen = open();
    ASSERT_NE(screen, nullptr);
    QTest::keyClicks(screen->subjectField()->lineEdit(), QStringLiteral("Help"));
    QTest::keyClicks(screen->messageField()->textEdit(), QStringLiteral("Body"));
    // Set before submitting, so the next request is refused. The code daily_image_limit must reach
    // the viewer as a readable sentence.
    tickets->failWith(400, QString(), QStringLiteral("daily_image_limit"));
    screen->submit();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return root.shownNotice() == "Daily image upload limit reached (5 per day)."; },
        30000));
    // The same screen is still current: a failure must not pop the form.
    EXPECT_EQ(router->currentPage()->screen(), screen);
    EXPECT_EQ(screen->subjectField()->text(), "Help");
    EXPECT_EQ(screen->submitButton()->config().status, ZuvoContainedStatus::Default);
    EXPECT_TRUE(screen->attachmentPicker()->isPickerEnabled());
}

// The form alone over a scripted holder: what the button allows and what the event carries.
class CreateTicketFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        repository = std::make_shared<ScriptedTicketRepository>();
        bloc = std::make_shared<TicketBloc>(repository);
        // Bloc and picker are handed in directly, so these tests need neither the service locator
        // nor a router.
        screen = new CreateTicketScreen(bloc, [this] { return &picker; });
        root.pushPage(screen);
    }
    void TearDown() override { repository->endUnanswered(); }

    // Replaces both texts and then runs one pick. An empty list answers the dialog like a
    // cancelled pick, and nothing in here removes files attached by an earlier call.
    void type(const QString &subject, const QString &message, const QStringList &attachments)
    {
        // Typed, as a viewer would: the field's controller follows edits.
        QLineEdit *line = screen->subjectField()->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, subject);
        QPlainTextEdit *text = screen->messageField()->textEdit();
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, message);
        picker.next = attachments;
        wait(screen->attachmentPicker()->attach());
    }

    NoticeRoot root;
    ScriptedFilePicker picker;
    std::shared_ptr<ScriptedTicketRepository> repository;
    std::shared_ptr<TicketBloc> bloc;
    CreateTicketScreen *screen = nullptr;
    QTemporaryDir dir;
};

TEST_F(CreateTicketFormTest, EnablingRuleAndEvent)
{
    const QString pdf = dir.filePath("only.pdf");
    QFile(pdf).open(QIODevice::WriteOnly);
    struct Case
    {
        const char *what;
        QString subject;
        QString message;
        QStringList attachments;
        bool enabled;
    };
    // A blank subject always blocks. With a subject, either a message or a file is needed, and 50
    // characters is still within the limit.
    const QList<Case> cases = {
        { "blank subject", "   ", "message", {}, false },
        { "subject, no message, no file", "Subject", "  ", {}, false },
        { "fifty characters and one PDF", QString(50, QLatin1Char('x')), "", { pdf }, true },
    };
    for (const Case &c : cases) {
        type(c.subject, c.message, c.attachments);
        EXPECT_EQ(screen->canSubmit(), c.enabled) << c.what;
        EXPECT_EQ(screen->submitButton()->config().status,
            c.enabled ? ZuvoContainedStatus::Default : ZuvoContainedStatus::disable)
            << c.what;
    }
    // The loop ended on the one case that can be submitted, so the form still holds fifty
    // characters and the PDF.
    screen->submit();
    // The arguments are subject, category, message and file paths, in that order.
    ASSERT_EQ(repository->count("create"), 1);
    // No category chosen, no message: neither goes out.
    EXPECT_EQ(repository->last("create")->arguments,
        (QStringList { QString(50, QLatin1Char('x')), "<none>", "<none>", pdf }));
    // A second press while the first runs sends nothing.
    screen->submit();
    EXPECT_EQ(repository->count("create"), 1);
}

// A bloc may still hold the ticket created by an earlier form. If a new form took that as its own
// result, it would announce a creation that nobody made on it.
TEST_F(CreateTicketFormTest, OpeningClearsAnEarlierCreation)
{
    auto other = std::make_shared<TicketBloc>(repository);
    other->add(TicketCreateSubmitEvent { "S", std::nullopt, QStringLiteral("m"), {} });
    repository->last("create")->succeed(ticket("9"));
    QApplication::processEvents();
    // Proves the starting point; without a leftover ticket the checks below would pass for
    // nothing.
    ASSERT_TRUE(other->state().createdTicket);
    auto *again = new CreateTicketScreen(other, {});
    // Attached before the page is pushed, so a signal sent while the form is being shown is
    // counted too.
    QSignalSpy created(again, &CreateTicketScreen::ticketCreated);
    root.pushPage(again);
    EXPECT_FALSE(other->state().createdTicket);
    EXPECT_EQ(created.count(), 0);
}

} // namespace
} // namespace zuvo::test
