// Gallery sheets of the account's profile steps: the completion form, the contact, password and
// avatar sheets and the verified chip, driven with canned answers.
#include "gallery.h"

#include "core/widgets/zuvo_text_field.h"
#include "features/profile/widgets/avatar_picker_sheet.h"
#include "features/profile/widgets/change_password_sheet.h"
#include "features/profile/widgets/contact_edit_sheet.h"
#include "features/profile_completion/profile_completion_screen.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/account/widgets/otp_verification_panel.h"
#include "share/account/widgets/profile_widgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zuvo::gallery {

namespace {

// Builds the gallery entries for the profile steps, each a name, a function that makes the widget,
// a size and, for some, a step to run on the finished page. The screens and sheets here get their
// answers from a repository whose coroutines return fixed results without waiting. The contact
// builders fill their field and ask for a code while building; the password and completion entries
// leave submitting to their step. A sheet that uses a ProfileBloc gets one that was already told
// to load, and the page then holds on to it.
ZuvoException refusal(const char *code, const char *en)
{
    // The same English text fills both message arguments, so there is no separate Persian wording.
    // fromLatin1() reads one byte per character, so a Persian literal passed here would come out
    // garbled.
    return ZuvoException(
        QString::fromLatin1(en), QString::fromLatin1(en), QString::fromLatin1(code));
}

// Start and resend share this answer and differ in the masked address alone. The token can be any
// text, because the verify methods below ignore their arguments.
OtpChallengeResponse challenge(const char *masked)
{
    OtpChallengeResponse c;
    c.status = QStringLiteral("otp_sent");
    c.sessionToken = QStringLiteral("gallery");
    c.masked = QString::fromUtf8(masked);
    c.resendAvailableIn = 125;
    return c;
}

// Canned answers: the user it was made with, codes that start, and refusals of the rest.
class CannedProfileRepository : public IProfileRepository
{
public:
    explicit CannedProfileRepository(std::optional<UserModel> user)
        : m_user(std::move(user))
    { }
    QCoro::Task<DataState<UserModel>> getProfile() override
    {
        // Passing std::nullopt to the constructor is the way to get a failed profile request, as
        // the profile_completion_error entry does.
        if (!m_user)
            co_return DataState<UserModel>::failure(ZuvoException::custom("offline", "offline"));
        co_return DataState<UserModel>::success(*m_user);
    }
    QCoro::Task<DataState<UserModel>> updateProfile(
        std::optional<QString>, std::optional<QString>, std::optional<QString>) override
    {
        // The submitted values are ignored: the answer is the stored user with the completion flag
        // cleared. This works on a copy, so a later getProfile() still returns a user who has to
        // complete the profile.
        UserModel done = m_user.value_or(UserModel {});
        done.requiresProfileCompletion = false;
        co_return DataState<UserModel>::success(done);
    }
    QCoro::Task<DataState<OtpChallengeResponse>> phoneAddStart(QString, QString) override
    {
        // The mask fits 09351234567, the number that submitWithPhone() types. Nothing computes it,
        // so the two have to be changed together.
        co_return DataState<OtpChallengeResponse>::success(challenge("+98 935***4567"));
    }
    QCoro::Task<DataState<OtpChallengeResponse>> emailAddStart(QString) override
    {
        co_return DataState<OtpChallengeResponse>::success(challenge("n***@zuvo.example"));
    }
    QCoro::Task<DataState<OtpChallengeResponse>> contactOtpResend(QString) override
    {
        co_return DataState<OtpChallengeResponse>::success(challenge("n***@zuvo.example"));
    }
    QCoro::Task<EmptyDataState> phoneAddVerify(QString, QString) override
    {
        // No code is ever accepted, so a flow over this repository cannot get past its code step.
        co_return EmptyDataState::failure(refusal("invalid_code", "Incorrect verification code."));
    }
    QCoro::Task<EmptyDataState> emailAddVerify(QString, QString) override
    {
        co_return EmptyDataState::failure(refusal("invalid_code", "Incorrect verification code."));
    }
    QCoro::Task<EmptyDataState> changePassword(QString, QString, QString) override
    {
        co_return EmptyDataState::failure(
            refusal("invalid_credentials", "Current password is incorrect."));
    }
    QCoro::Task<EmptyDataState> uploadAvatar(QString) override
    {
        co_return EmptyDataState::failure(ZuvoException::custom("x", "x"));
    }
    QCoro::Task<EmptyDataState> setAvatarBySlug(QString) override
    {
        co_return EmptyDataState::failure(ZuvoException::custom("x", "x"));
    }
    QCoro::Task<DataState<QList<DefaultAvatarModel>>> getDefaultAvatars() override
    {
        QList<DefaultAvatarModel> avatars;
        for (const char *slug : { "fox", "owl", "panda", "koi", "crane", "lynx" })
            avatars.append({ QString::fromLatin1(slug), QStringLiteral("gallery://") + slug });
        co_return DataState<QList<DefaultAvatarModel>>::success(avatars);
    }
    QCoro::Task<EmptyDataState> claimBirthdayGift(QString) override
    {
        co_return EmptyDataState::success({});
    }
    QCoro::Task<EmptyDataState> setDateOfBirth(QString) override
    {
        co_return EmptyDataState::success({});
    }

private:
    std::optional<UserModel> m_user;
};

UserModel account(const char *username, bool conflict)
{
    UserModel user;
    user.id = 8;
    user.username = QString::fromLatin1(username);
    user.email = QStringLiteral("newcomer@zuvo.example");
    user.emailVerified = true;
    user.requiresProfileCompletion = true;
    user.avatarDefaultSlug = QStringLiteral("owl");
    // Without a conflict the names stay at their defaults, and submitWithPhone() types them into
    // the form instead.
    if (conflict) {
        user.firstName = QStringLiteral("Old");
        user.lastName = QStringLiteral("Name");
        user.profileSetup.usernameConflict = true;
        // The two spaces on each side are part of the sample. They show up on the sheet unless the
        // form trims the suggestion.
        user.profileSetup.suggestedUsername = QStringLiteral("  old_name  ");
    }
    return user;
}

// The bloc and the services share one repository, so both see the same user. Unlike loadedBloc(),
// this adds no load event itself.
ProfileCompletionScreen *completion(std::optional<UserModel> user)
{
    auto repository = std::make_shared<CannedProfileRepository>(user);
    ProfileCompletionServices services;
    services.repository = repository;
    services.gate = [] { return nullptr; };
    // A request to move to another route ends here, so the page stays on the form whatever the
    // answer is.
    services.go = [](const QString &) {};
    return new ProfileCompletionScreen(
        std::make_shared<ProfileBloc>(repository, nullptr, [] { return nullptr; }), std::nullopt,
        services);
}

// QCoro starts a task at once and the canned repository never suspends, so both answers are ready
// as soon as the repository is called.
std::shared_ptr<ProfileBloc> loadedBloc(const UserModel &user)
{
    auto bloc = std::make_shared<ProfileBloc>(
        std::make_shared<CannedProfileRepository>(user), nullptr, [] { return nullptr; });
    bloc->add(ProfileRequestEvent {});
    bloc->add(ProfileLoadDefaultAvatarsEvent {});
    return bloc;
}

// A sheet's body at the foot of a page, as the sheet shows it.
QWidget *onPage(QWidget *body)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in before the body and takes the spare height, which pushes the body down
    // to the bottom edge.
    column->addStretch(1);
    column->addWidget(body);
    return page;
}

// Keeps the holder alive as long as the page.
QWidget *keep(QWidget *page, std::shared_ptr<ProfileBloc> bloc)
{
    // The empty slot is there for its capture: the connection stores a copy of the shared pointer
    // until the page is destroyed. QWidget deletes its children before the connections go, so the
    // bloc also outlasts the sheet on the page.
    QObject::connect(page, &QObject::destroyed, page, [bloc] {});
    return page;
}

QWidget *contactPhone()
{
    UserModel user = account("newcomer", false);
    auto bloc = loadedBloc(user);
    auto *sheet = new ContactEditSheetBody(bloc, ProfileContactField::phone, user, {});
    // The number has to be in the field before startOtp(), which is called with no arguments of
    // its own.
    sheet->input()->setText(QStringLiteral("912345678"));
    sheet->startOtp();
    return keep(onPage(sheet), bloc);
}

QWidget *contactEmailCode()
{
    UserModel user = account("newcomer", false);
    auto bloc = loadedBloc(user);
    auto *sheet = new ContactEditSheetBody(bloc, ProfileContactField::email, user, {});
    // The address starts with n to agree with the mask n***@zuvo.example that emailAddStart()
    // answers.
    sheet->input()->setText(QStringLiteral("new@zuvo.example"));
    sheet->startOtp();
    return keep(onPage(sheet), bloc);
}

QWidget *passwordError()
{
    // The repository needs no user here, since its changePassword() refuses without reading one.
    // There is no bloc either, so the page goes out without keep().
    auto *sheet
        = new ChangePasswordSheetBody(std::make_shared<CannedProfileRepository>(std::nullopt), {});
    sheet->currentText()->setText(QStringLiteral("Current1"));
    sheet->newText()->setText(QStringLiteral("Fresh123"));
    // One character shorter than the new password, so the two do not match when submitPassword()
    // runs.
    sheet->confirmText()->setText(QStringLiteral("Fresh12"));
    return onPage(sheet);
}

QWidget *avatars()
{
    auto bloc = loadedBloc(account("newcomer", false));
    return keep(onPage(new AvatarPickerSheetBody(bloc, [] { return nullptr; }, {})), bloc);
}

QWidget *chips()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->addWidget(new ProfileVerifiedChip(true));
    row->addWidget(new ProfileVerifiedChip(false));
    // The trailing stretch takes the spare width, so the two chips stay together at the start of
    // the row.
    row->addStretch(1);
    return page;
}

// Submitted once shown, so that the message is in the page's language.
void submitPassword(QWidget *page)
{
    if (auto *sheet = page->findChild<ChangePasswordSheetBody *>())
        sheet->submit();
}

void submitWithPhone(QWidget *page)
{
    // findChild() looks at descendants and not at the page itself. completion() returns the screen
    // as the page, so the cast below is what finds it unless the page has been wrapped.
    auto *screen = page->findChild<ProfileCompletionScreen *>();
    if (!screen)
        screen = qobject_cast<ProfileCompletionScreen *>(page);
    if (!screen)
        return;
    screen->firstNameText()->setText(QStringLiteral("Nima"));
    screen->lastNameText()->setText(QStringLiteral("Rad"));
    screen->phoneText()->setText(QStringLiteral("09351234567"));
    screen->submit();
}

// Grabbed once the form's layout has settled.
void settleForm(QWidget *)
{
    // Events have to keep running during the wait, since a plain sleep would hold back the layout
    // work too. Each round handles events for at most 20 ms, so the loop ends soon after 500 ms.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Builders that take arguments are wrapped in lambdas, the others are passed as they are. The step
// comes last and may be left out, as in the contact entries, whose builders have already called
// startOtp().
std::vector<Entry> profileEntries()
{
    return {
        { QStringLiteral("profile_completion_conflict"),
            [] { return completion(account("Old.Name", true)); }, { 720, 900 }, settleForm },
        { QStringLiteral("profile_completion_error"), [] { return completion(std::nullopt); },
            { 720, 900 } },
        { QStringLiteral("profile_completion_code"),
            [] { return completion(account("newcomer", false)); }, { 720, 900 }, submitWithPhone },
        { QStringLiteral("profile_contact_phone"), contactPhone, { 720, 520 } },
        { QStringLiteral("profile_contact_code"), contactEmailCode, { 720, 620 } },
        { QStringLiteral("profile_password_error"), passwordError, { 720, 620 }, submitPassword },
        { QStringLiteral("profile_avatars"), avatars, { 720, 520 } },
        { QStringLiteral("profile_verified_chip"), chips, { 360, 120 } },
    };
}

} // namespace zuvo::gallery
