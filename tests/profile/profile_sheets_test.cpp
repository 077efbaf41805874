/*
 * Tests the sheets opened from the profile: password change, phone and email edit with its
 * one-time code, and avatar choice, plus the verified chip. Rules that live in static functions
 * are checked through tables without a fixture. The other tests put a sheet body straight into the
 * root window or open the full bottom sheet with showContactEditSheet, then drive it through its
 * setters or through real key and mouse events. They check the widget as well as what reached the
 * fake service, and learn of the sheet's end through its callback or the awaited task.
 */
#include "core/utils/async_primitives.h"
#include "profile/profile_fixture.h"

#include "core/desktop/file_picker.h"
#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/profile/widgets/avatar_picker_sheet.h"
#include "features/profile/widgets/change_password_sheet.h"
#include "features/profile/widgets/contact_edit_sheet.h"
#include "share/account/widgets/otp_verification_panel.h"
#include "share/account/widgets/profile_widgets.h"
#include "style/theme_controller.h"
#include "support/wait.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

class SheetTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        root.resize(720, 1000);
        // Light theme and English are fixed here because the tests compare exact texts and
        // colours.
        ThemeController::install(&root)->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        new QVBoxLayout(&root);
    }
    template <typename W> W *put(W *widget)
    {
        // The layout makes the widget a child of root, so root deletes it unless the test does so
        // first.
        root.layout()->addWidget(widget);
        root.show();
        QCoreApplication::processEvents();
        return widget;
    }
    QString snack() const
    {
        auto *host = ZuvoSnackBarHost::of(&root);
        // Empty when there is no host or no snack, so a test can poll this before the notice
        // appears.
        return host && host->current() ? host->current()->message() : QString();
    }
    // Needed before typing, since a window that is not active gives no widget the keyboard focus.
    // A failed assertion here leaves this helper only; the test itself goes on with the failure
    // recorded.
    void activate()
    {
        root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    }
    // Clicks into the field and types there, replacing what it held when asked.
    static void typeInto(ZuvoTextField *field, const QString &text, bool replace = false)
    {
        // A field added to a shown sheet appears on the next turn of the event loop, and is laid
        // out in full once the sheet has slid to its new height.
        QLineEdit *edit = field->lineEdit();
        // Waits until the centre of the line edit, mapped into the field's coordinates, lies
        // within the field. While the sheet is still sliding or being laid out, that point can be
        // outside, and a click would not land where a user's would.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return edit->isVisible()
                    && field->rect().contains(
                        field->mapFromGlobal(edit->mapToGlobal(edit->rect().center())));
            },
            30000));
        QTest::mouseClick(edit, Qt::LeftButton);
        // The keys go to whatever holds the focus, as real typing does, and not straight to the
        // line edit. A click that fails to move the focus therefore shows up as a failure.
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, edit);
        if (!focus)
            return;
        // Selecting all makes the first typed character replace the old text.
        if (replace)
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, text);
    }
    // Waits for the contact sheet to show; gives it and its body.
    bool contactSheetShown(ZuvoBottomSheet *&sheet, ContactEditSheetBody *&body)
    {
        return QTest::qWaitFor(
            [&] {
                // Both pointers are looked up afresh on each try, so after a timeout they hold the
                // last result, which may be null.
                sheet = root.findChild<ZuvoBottomSheet *>();
                body = root.findChild<ContactEditSheetBody *>();
                return sheet && body && sheet->isVisible();
            },
            30000);
    }
    // As a member of the derived class, root goes away with its child widgets before the members
    // of the base fixture, such as the repository and the service, are destroyed.
    QWidget root;
};

// A file dialog the test answers when it likes (one path).
class HeldPicker : public IFilePicker
{
public:
    QCoro::Task<QStringList> pickFiles(FilePickRequest request) override
    {
        asked = request;
        ++opened;
        // The coroutine stays suspended here until answer() fires the signal. An answer given
        // before pickFiles has got this far is lost, because the signal doesn't remember earlier
        // emissions.
        co_await qCoro(&signal, &detail::AsyncSignal::fired);
        const QString file = answered;
        co_return QStringList { file };
    }
    void answer(const QString &file)
    {
        // Stored before the signal fires, since the waiting coroutine reads it as soon as it
        // resumes.
        answered = file;
        emit signal.fired();
    }
    detail::AsyncSignal signal;
    QString answered;
    FilePickRequest asked;
    int opened = 0;
};

} // namespace

TEST(ChangePasswordRules, ValidationOrderOnTheTextsAsTyped)
{
    struct Case
    {
        const char *current, *next, *confirm;
        std::optional<QString> message;
    };
    // The cases fix the order of the checks. An empty field is reported first, although the new
    // passwords are fine. "Abcdefg" against "Abcdefh" is both too short and different, and the
    // difference wins. With equal texts the length of 7 is reported. Eight lower-case letters
    // pass, so the client asks for neither a digit nor a capital.
    const Case cases[] = {
        { "", "Abcdefg1", "Abcdefg1", QString("Fill in all password fields.") },
        { "Old12345", "Abcdefg", "Abcdefh", QString("Passwords do not match") },
        { "Old12345", "Abcdefg", "Abcdefg", QString("Password must be at least 8 characters") },
        { "Old12345", "abcdefgh", "abcdefgh", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            ChangePasswordSheetBody::clientValidate(c.current, c.next, c.confirm, false), c.message)
            << c.next;
    // The last argument picks the Persian message.
    EXPECT_EQ(ChangePasswordSheetBody::clientValidate("", "", "", true),
        QString::fromUtf8("همه فیلدهای رمز عبور را پر کنید."));
}

TEST_F(SheetTest, PasswordFieldsDropPastedSpacesAndForeignCharacters)
{
    auto *sheet = put(new ChangePasswordSheetBody(repository, {}));
    for (ZuvoTextField *field : sheet->fields()) {
        // The text goes in as one piece, as a paste does, so the filter has to clean a whole
        // string and not just single keys. The spaces, the hyphen and the accented letter drop
        // out, while the exclamation mark stays.
        field->lineEdit()->insert(QString::fromUtf8(" Pa ss-w\u00f6rd1! "));
        EXPECT_EQ(field->text(), QStringLiteral("Passwrd1!"));
    }
    EXPECT_EQ(sheet->currentText()->text(), QStringLiteral("Passwrd1!"));
}

TEST_F(SheetTest, PasswordChangeRefusalThenSuccess)
{
    signInAs("demo");
    std::optional<bool> closed;
    auto *sheet = put(new ChangePasswordSheetBody(repository, [&](bool v) { closed = v; }));
    // The new password and its confirmation meet the client's own rules, so the request goes out
    // and the refusal comes from the service.
    sheet->currentText()->setText(QStringLiteral("Wrong1234"));
    sheet->newText()->setText(QStringLiteral("Fresh1234"));
    sheet->confirmText()->setText(QStringLiteral("Fresh1234"));
    sheet->submit();
    // Checked straight after submit() without a turn of the event loop, so the sheet has to be
    // busy before the answer can arrive.
    EXPECT_TRUE(sheet->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->errorText().has_value(); }, 30000));
    EXPECT_EQ(*sheet->errorText(), QStringLiteral("Current password is incorrect."));
    EXPECT_FALSE(closed);
    // A refusal keeps the sheet open and the new password in place. The second attempt depends on
    // this, as it sets the current password alone and submits again.
    EXPECT_EQ(sheet->newText()->text(), QStringLiteral("Fresh1234"));

    sheet->currentText()->setText(QStringLiteral("Demo1234!"));
    sheet->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 30000));
    EXPECT_EQ(closed, std::optional(true));
    // The new password has to be found in the fake's account, which shows that the change went
    // through the service and not just that the sheet closed.
    EXPECT_EQ(authFake->accounts[0].password, QStringLiteral("Fresh1234"));
    EXPECT_EQ(bodyOfLast("POST", "auth/password/change").value("new_password_confirm").toString(),
        QStringLiteral("Fresh1234"));
}

// Tab goes from password to password past the eye buttons, so what is typed after it lands in
// the next field and the change goes through.
TEST_F(SheetTest, TabLeadsFromPasswordToPassword)
{
    signInAs("demo");
    std::optional<bool> closed;
    auto *sheet = put(new ChangePasswordSheetBody(repository, [&](bool v) { closed = v; }));
    activate();
    typeInto(sheet->fields().at(0), QStringLiteral("Demo1234!"));
    for (const QString &text : { QStringLiteral("Fresh1234"), QStringLiteral("Fresh1234") }) {
        // The focus widget is asked for again after Tab, because Tab moves it; a pointer kept from
        // before would type into the field just left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    EXPECT_EQ(sheet->currentText()->text(), QStringLiteral("Demo1234!"));
    EXPECT_EQ(sheet->newText()->text(), QStringLiteral("Fresh1234"));
    EXPECT_EQ(sheet->confirmText()->text(), QStringLiteral("Fresh1234"));
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 30000));
    EXPECT_EQ(closed, std::optional(true));
    EXPECT_EQ(authFake->accounts[0].password, QStringLiteral("Fresh1234"));
}

TEST_F(SheetTest, VerifiedChipTexts)
{
    auto *verified = put(new ProfileVerifiedChip(true));
    auto *unverified = put(new ProfileVerifiedChip(false));
    EXPECT_EQ(verified->text(), QStringLiteral("Verified"));
    EXPECT_EQ(verified->color(), QColor(0x38, 0x8E, 0x3C));
    EXPECT_EQ(unverified->text(), QStringLiteral("Unverified"));
    EXPECT_EQ(unverified->color(), QColor(0x75, 0x75, 0x75));
}

TEST(ContactEditRules, UnchangedVerifiedContactAndRegionTables)
{
    UserModel user;
    user.email = QStringLiteral("Demo@Zuvo.example");
    user.emailVerified = true;
    user.phoneNumber = QStringLiteral("+989121234567");
    user.phoneVerified = true;
    const auto email = ProfileContactField::email;
    const auto phone = ProfileContactField::phone;
    struct Case
    {
        ProfileContactField field;
        const char *input;
        bool verified;
        bool unchanged;
    };
    const Case cases[] = {
        { email, " demo@zuvo.EXAMPLE ", true, true },
        { email, "other@zuvo.example", true, false },
        { email, "demo@zuvo.example", false, false },
        { phone, "9121234567", true, true },
        { phone, "09121234567", true, false },
        { phone, "9121234567", false, false },
    };
    for (const Case &c : cases) {
        UserModel u = user;
        // Both flags are set together, so the case's value applies whichever field it is about.
        u.emailVerified = u.phoneVerified = c.verified;
        EXPECT_EQ(ContactEditSheetBody::isUnchangedVerifiedContact(
                      c.field, u, QStringLiteral("+98"), QString::fromLatin1(c.input)),
            c.unchanged)
            << c.input;
    }

    // A missing or empty region falls back to +98. " 98 " is trimmed and given its plus sign, and
    // a complete region such as +44 stays as it is.
    EXPECT_EQ(ContactEditSheetBody::normalizeRegion(std::nullopt), QStringLiteral("+98"));
    EXPECT_EQ(ContactEditSheetBody::normalizeRegion(QString(" 98 ")), QStringLiteral("+98"));
    EXPECT_EQ(ContactEditSheetBody::normalizeRegion(QString("")), QStringLiteral("+98"));
    EXPECT_EQ(ContactEditSheetBody::normalizeRegion(QString("+44")), QStringLiteral("+44"));
    // The region is cut off only where the number starts with it: +989121234567 becomes
    // 9121234567. A number from another region keeps its full form, and a missing number gives an
    // empty text.
    const std::tuple<std::optional<QString>, const char *, const char *> numbers[] = {
        { std::nullopt, "+98", "" },
        { QString("9121234567"), "+98", "9121234567" },
        { QString(" +989121234567 "), "+98", "9121234567" },
        { QString("+447700900123"), "+98", "447700900123" },
    };
    for (const auto &[number, region, local] : numbers)
        EXPECT_EQ(ContactEditSheetBody::localPhoneFromE164(number, region), QString(local));
}

TEST_F(SheetTest, ContactSheetPhoneFlow)
{
    signInAs("newcomer");
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    std::optional<bool> closed;
    UserModel user;
    user.username = QStringLiteral("newcomer");
    // The region is given without its plus sign, and the sheet has to show it as +98. The user has
    // no phone number, hence the "Add phone" title below.
    user.phoneRegion = QStringLiteral("98");
    auto *sheet = put(new ContactEditSheetBody(
        bloc, ProfileContactField::phone, user, [&](bool v) { closed = v; }));
    EXPECT_EQ(sheet->region(), QStringLiteral("+98"));
    EXPECT_EQ(sheet->title(), QStringLiteral("Add phone"));

    // Nine digits, one short. The sheet has to refuse them itself, so the count of start requests
    // stays at zero.
    sheet->input()->setText(QStringLiteral("912345678"));
    sheet->startOtp();
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Enter a valid phone number"));
    EXPECT_EQ(calls("POST", "auth/phone/add/start"), 0);

    sheet->input()->setText(QStringLiteral("09351234567"));
    sheet->startOtp();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sheet->step() == ContactEditSheetBody::Step::code; }, 30000));
    EXPECT_TRUE(sheet->errorText().isEmpty());
    const QJsonObject start = bodyOfLast("POST", "auth/phone/add/start");
    // The number goes out as typed, leading zero included, with the region beside it; the sheet
    // doesn't merge the two.
    EXPECT_EQ(start.value("phone").toString(), QStringLiteral("09351234567"));
    EXPECT_EQ(start.value("region").toString(), QStringLiteral("+98"));
    ASSERT_NE(sheet->otpPanel(), nullptr);
    // Kept for comparison with the deadline after the refused resend.
    const std::optional<qint64> firstDeadline = sheet->otpPanel()->inputs().resendAvailableUntil;

    // Refused for the cooldown: no error, the panel takes the service's new timing.
    authFake->now += 10;
    sheet->otpPanel()->inputs().onResend();
    // The clock has moved on by 10 and 50 are left, so the full wait was 60. The end of the wait
    // is still the same moment, which is why the deadline checked below must equal the first one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sheet->otpPanel()->inputs().resendAvailableIn == std::optional<qint64>(50); },
        30000));
    EXPECT_TRUE(sheet->errorText().isEmpty());
    EXPECT_EQ(sheet->otpPanel()->inputs().resendAvailableUntil, firstDeadline);

    // A wrong code shows an error but leaves the sheet open on the code step, so the next attempt
    // can go through the same panel.
    sheet->otpPanel()->inputs().onVerify(QStringLiteral("000000"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->errorText().isEmpty(); }, 30000));
    EXPECT_EQ(sheet->step(), ContactEditSheetBody::Step::code);
    EXPECT_FALSE(closed);

    sheet->otpPanel()->inputs().onVerify(authFake->code);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 30000));
    EXPECT_EQ(closed, std::optional(true));
    EXPECT_TRUE(bloc->state().user->phoneVerified);
}

// As a person goes through it: typed contact, the sheet's own buttons, a wrong code, the right
// one. The sheet closes itself and the notice shows on the page that opened it.
TEST_F(SheetTest, VerifiedContactNoticeShowsOnThePageOnceTheSheetCloses)
{
    signInAs("newcomer");
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    QWidget *page = put(new QWidget);
    activate();
    struct Case
    {
        ProfileContactField field;
        const char *typed;
        const char *notice;
    };
    // Both cases run on the same page and holder, so the second also shows that nothing left over
    // from the first sheet gets in its way.
    const Case cases[] = {
        { ProfileContactField::phone, "09351234567", "Phone verified successfully." },
        { ProfileContactField::email, "fresh@zuvo.example", "Email verified successfully." },
    };
    for (const Case &c : cases) {
        UserModel user;
        user.username = QStringLiteral("newcomer");
        // The task starts running at once and is kept in a variable, so the test can work the
        // sheet while it is open and collect the result later.
        QCoro::Task<bool> shown = showContactEditSheet(page, bloc, c.field, user);
        ContactEditSheetBody *body = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The body of the sheet closed in the previous round may still be in the widget
                // tree, so only a visible one is taken.
                for (auto *candidate : root.findChildren<ContactEditSheetBody *>())
                    if (candidate->isVisible())
                        body = candidate;
                return body != nullptr;
            },
            30000));
        // The plain pointer may dangle once the sheet has closed, whereas this one turns null when
        // the body is deleted. The check after closing accepts either a deleted or a hidden body.
        QPointer<ContactEditSheetBody> guard(body);
        typeInto(body->inputField(), QString::fromLatin1(c.typed));
        QTest::mouseClick(body->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return body->step() == ContactEditSheetBody::Step::code && body->otpPanel(); },
            30000));

        OtpVerificationPanel *panel = body->otpPanel();
        typeInto(panel->codeField(), QStringLiteral("000000"));
        QTest::mouseClick(panel->verifyButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !body->errorText().isEmpty(); }, 30000));
        EXPECT_TRUE(body->isVisible());

        // The wrong code is still in the field, so it has to be replaced; otherwise the right one
        // would be added to it.
        typeInto(panel->codeField(), authFake->code, true);
        QTest::mouseClick(panel->verifyButton(), Qt::LeftButton);
        // Runs the event loop until the sheet has closed itself; the result is true because the
        // contact was verified.
        EXPECT_TRUE(zuvo::test::wait(std::move(shown)));
        EXPECT_TRUE(!guard || !guard->isVisible());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return snack() == QString::fromLatin1(c.notice); }, 30000))
            << snack().toStdString();
        EXPECT_TRUE(ZuvoSnackBarHost::of(&root)->current()->isVisible());
        // Clears the page, so that the next round starts without an old notice.
        ZuvoSnackBarHost::of(&root)->hideCurrent();
    }
    EXPECT_TRUE(bloc->state().user->phoneVerified);
    EXPECT_TRUE(bloc->state().user->emailVerified);
}

// A black page with a white band at the top, behind the sheet's veil.
class ContactSheetBackdropPage : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.fillRect(QRect(300, 0, 120, 300), Qt::white);
    }
};

// In the light theme the sheet is the theme's sheet colour, opaque over the black page.
TEST_F(SheetTest, ContactSheetIsTheSheetColourOverThePage)
{
    signInAs("newcomer");
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    QWidget *page = put(new ContactSheetBackdropPage);
    UserModel user;
    user.username = QStringLiteral("newcomer");
    QCoro::Task<bool> shown = showContactEditSheet(page, bloc, ProfileContactField::email, user);
    ZuvoBottomSheet *sheet = nullptr;
    ContactEditSheetBody *body = nullptr;
    ASSERT_TRUE(contactSheetShown(sheet, body));
    // The slide is over when the panel has reached its target height. The test for a target above
    // zero keeps the wait from ending before the content has been measured.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sheet->fitTargetHeight() > 0
                && sheet->panel()->height() == sheet->fitTargetHeight();
        },
        30000));
    // Painting at once and then handling the pending events brings the finished sheet to the
    // screen before the window is captured.
    root.repaint();
    QApplication::processEvents();
    // What the window shows: a grab would render the sheet inside a render, where the page behind
    // cannot be rendered a second time for the blur.
    const QImage shot = root.screen()->grabWindow(root.winId()).toImage();
    const QColor surface = StyledCVontext(body).colors().surface();
    const QPoint inside = body->mapTo(&root, QPoint(4, body->height() / 2));
    // The white band ends at y 299. The sampled point has to lie below it, where the page is
    // black, because white showing through a light sheet would hardly be noticed.
    ASSERT_GT(inside.y(), 300);
    const QColor under = shot.pixelColor(inside);
    // A difference of 3 per channel leaves room for rounding. In a channel at 255, black showing
    // through by 2 percent would already take off about 5 and fail the test.
    EXPECT_NEAR(under.red(), surface.red(), 3) << under.name().toStdString();
    EXPECT_NEAR(under.green(), surface.green(), 3) << under.name().toStdString();
    EXPECT_NEAR(under.blue(), surface.blue(), 3) << under.name().toStdString();
    sheet->dismiss();
    // A dismissed sheet ends its task with false, as nothing was verified.
    EXPECT_FALSE(zuvo::test::wait(std::move(shown)));
}

TEST_F(SheetTest, ContactSheetKeepsSendDisabledForTheUnchangedVerifiedEmail)
{
    signInAs("demo");
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    UserModel user;
    user.email = QStringLiteral("demo@zuvo.example");
    user.emailVerified = true;
    auto *sheet = put(new ContactEditSheetBody(bloc, ProfileContactField::email, user, {}));
    EXPECT_EQ(sheet->title(), QStringLiteral("Edit email"));
    EXPECT_EQ(sheet->sendButton()->config().status, ZuvoContainedStatus::disable);
    sheet->input()->setText(QStringLiteral(" DEMO@zuvo.example"));
    EXPECT_EQ(sheet->sendButton()->config().status, ZuvoContainedStatus::disable);
    // Called directly, past the disabled button, so startOtp itself has to refuse the unchanged
    // address, and no request may go out.
    sheet->startOtp();
    EXPECT_EQ(calls("POST", "auth/email/add/start"), 0);
    // The text goes back to the unchanged address and straight on to another one, so the button's
    // state has to follow the latest text. "taken@" enables it although it is no valid address:
    // the format is checked when the code is asked for, not while typing.
    sheet->input()->setText(QStringLiteral("demo@zuvo.example"));
    sheet->input()->setText(QStringLiteral("taken@"));
    EXPECT_EQ(sheet->sendButton()->config().status, ZuvoContainedStatus::Default);
    sheet->startOtp();
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Invalid email format"));
    sheet->input()->setText(QStringLiteral("twoways@zuvo.example"));
    sheet->startOtp();
    // The format error of the previous attempt could satisfy the first condition by itself, so the
    // request count is needed to show that the service has been asked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !sheet->errorText().isEmpty() && calls("POST", "auth/email/add/start") == 1; },
        30000));
    // The error has to remain, with the sheet still on its input step, after the holder has
    // finished the action.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bloc->state().contactActionLoading; }, 30000));
    EXPECT_EQ(sheet->step(), ContactEditSheetBody::Step::input);
    EXPECT_FALSE(sheet->errorText().isEmpty());
}

TEST_F(SheetTest, AvatarSheetClosesOnlyAfterASuccessfulAction)
{
    signInAs("demo");
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    bloc->add(ProfileRequestEvent {});
    bloc->add(ProfileLoadDefaultAvatarsEvent {});
    // Both loads have to finish before the sheet is built: the five avatars make the tiles, and
    // the user decides which of them is selected.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bloc->state().user && bloc->state().defaultAvatars.size() == 5; }, 30000));
    HeldPicker picker;
    int closes = 0;
    auto *sheet = put(new AvatarPickerSheetBody(
        bloc, [&] { return &picker; }, [&] { ++closes; }));
    QList<DefaultAvatarTile *> tiles = sheet->tiles();
    ASSERT_EQ(tiles.size(), 5);
    EXPECT_TRUE(tiles[0]->isSelected()) << "the account uses fox";
    EXPECT_FALSE(tiles[1]->isSelected());

    // A picture that cannot be read fails the upload: the sheet stays open.
    sheet->pickFromGallery();
    // The comparison includes the order of the extensions.
    EXPECT_EQ(picker.asked.extensions, QStringList({ "bmp", "gif", "jpeg", "jpg", "png", "webp" }));
    EXPECT_FALSE(picker.asked.multiple);
    picker.answer(dir.filePath("missing.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().actionError.has_value(); }, 30000));
    EXPECT_EQ(closes, 0);

    // Choosing the tile already selected sends the choice again and closes on success.
    sheet->tiles()[0]->tap();
    // Checked right after the tap, without a turn of the event loop, so the tiles have to be
    // disabled before the request is answered and a second choice cannot overlap the first.
    EXPECT_FALSE(sheet->tiles()[1]->isChoosable()) << "tiles are disabled while it runs";
    // A total of exactly one close also confirms that the failed upload before it closed nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closes == 1; }, 30000));
    EXPECT_EQ(bodyOfLast("POST", "profile/avatar").value("slug").toString(), QStringLiteral("fox"));
}

TEST_F(SheetTest, AvatarFileChosenAfterDismissalSendsNothing)
{
    signInAs("demo");
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    HeldPicker picker;
    auto *sheet = put(new AvatarPickerSheetBody(bloc, [&] { return &picker; }, {}));
    sheet->pickFromGallery();
    // The dialog has to be open, and the picking coroutine suspended, before the sheet is deleted;
    // this is the situation under test.
    ASSERT_EQ(picker.opened, 1);
    delete sheet;
    // The file exists and can be read, so an upload can fail to happen only because the sheet is
    // gone, not because of the picture.
    const QString path = dir.filePath("late.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    picker.answer(path);
    // A complete request and answer gives a wrongly started upload the time to reach the service
    // before the two checks for nothing sent.
    test::wait(repository->getProfile());
    EXPECT_EQ(calls("POST", "profile/avatar"), 0);
    EXPECT_TRUE(profileFake->uploads.isEmpty());
}

TEST_F(SheetTest, AvatarAreaShowsTheLoadFailure)
{
    signInAs("demo");
    // Registered before the sheet asks for the list, so the load fails with a 400 answer. Its
    // detail text has to reach the sheet word for word.
    service.route("GET", "/api/v1/profile/avatars/defaults", [](const fake::FakeRequest &) {
        return fake::FakeResponse::error(400, "Bad Request",
            QJsonObject { { "code", "no_avatars" }, { "detail", "No avatars today." } });
    });
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    // Neither a picker nor a close callback is given, since this test never picks a file or
    // completes a choice.
    auto *sheet = put(new AvatarPickerSheetBody(bloc, {}, {}));
    bloc->add(ProfileLoadDefaultAvatarsEvent {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->avatarsErrorText().isEmpty(); }, 30000));
    EXPECT_EQ(sheet->avatarsErrorText(), QStringLiteral("No avatars today."));
    EXPECT_TRUE(sheet->tiles().isEmpty());
}

TEST_F(SheetTest, ContactSheetSlidesToTheHeightOfItsStepAndBanner)
{
    signInAs("newcomer");
    auto bloc = std::shared_ptr<ProfileBloc>(makeBloc());
    // The sheet opens over root itself; this empty page is there to get root shown.
    put(new QWidget);
    UserModel user;
    user.username = QStringLiteral("newcomer");
    QCoro::Task<bool> shown = showContactEditSheet(&root, bloc, ProfileContactField::phone, user);
    ZuvoBottomSheet *sheet = nullptr;
    ContactEditSheetBody *body = nullptr;
    ASSERT_TRUE(contactSheetShown(sheet, body));
    // Sized by its content, well below the whole window.
    const int first = sheet->fitTargetHeight();
    EXPECT_GT(first, 100);
    // Root is 1000 high, so the sheet's first target has to stay under 500.
    EXPECT_LT(first, root.height() / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->panel()->height() == first; }, 30000));

    // The banner makes it taller in one slide, and the panel follows until the whole banner
    // is in view without scrolling.
    std::vector<int> targets { first };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (targets.back() != sheet->fitTargetHeight())
            targets.push_back(sheet->fitTargetHeight());
    });
    // With an interval of zero the timer fires on each turn of the event loop, so a short-lived
    // height in between would be caught as an extra entry.
    watch.start(0);
    // A number one digit short, typed and sent as a user would.
    QLineEdit *field = nullptr;
    // The line edits of a step not on show may be in the tree as well, so only a visible one is
    // used.
    for (QLineEdit *line : body->findChildren<QLineEdit *>())
        if (line->isVisible())
            field = line;
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("912345678"));
    ASSERT_EQ(body->input()->text(), QStringLiteral("912345678"));
    ZuvoContainedButton *send = body->sendButton();
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    // The number is refused on the spot, so the error is there as soon as the click returns.
    ASSERT_FALSE(body->errorText().isEmpty());
    QWidget *banner = nullptr;
    const auto bannerInView = [&] {
        // Each step has its own banner host; the input step's is the one on screen.
        banner = nullptr;
        for (QWidget *w : body->findChildren<QWidget *>(QStringLiteral("profileErrorBanner")))
            if (w->isVisible())
                banner = w;
        // The banner counts as shown only when the target has grown beyond the first height and
        // the panel has arrived there; before that, its position is still changing.
        if (!banner || sheet->fitTargetHeight() <= first
            || sheet->panel()->height() != sheet->fitTargetHeight())
            return false;
        const QRect shown = sheet->scrollArea()->viewport()->rect();
        // The banner's rectangle is mapped into the viewport of the scroll area, so one that is
        // partly cut off or scrolled away doesn't pass as contained.
        const QRect at(banner->mapTo(sheet->scrollArea()->viewport(), QPoint(0, 0)),
            banner->size());
        return shown.contains(at);
    };
    EXPECT_TRUE(QTest::qWaitFor(bannerInView, 30000));
    watch.stop();
    // Exactly two entries, the first height and the final one: the sheet went to its new size in
    // one step, without stopping at a height in between.
    EXPECT_EQ(targets, std::vector<int>({ first, sheet->fitTargetHeight() }));
    sheet->dismiss();
    EXPECT_FALSE(zuvo::test::wait(std::move(shown)));
}
