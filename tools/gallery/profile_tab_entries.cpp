// Gallery sheets of the profile tab, its card and placeholder.
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/profile/profile_details_screen.h"
#include "features/profile/profile_screen.h"
#include "features/profile/widgets/change_password_sheet.h"
#include "features/profile/widgets/profile_user_card.h"
#include "features/settings/settings_screen.h"
#include "gallery.h"
#include "share/account/data/repository/profile_repository.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

namespace zuvo::gallery {

namespace {

// A session that is signed in or not, and never changes.
class FixedSession : public IAuthManager
{
public:
    explicit FixedSession(bool signedIn)
        : m_signedIn(signedIn)
    {
        // hasLogin() reads the flag while listeners read the notifier, so both are set from the
        // same argument and have to agree.
        m_notifier.setValue(signedIn);
    }
    QCoro::Task<bool> hasLogin() override { co_return m_signedIn; }
    // Even a signed-in session has no login model and no tokens here. A page that needs one of
    // them would look signed out or fail.
    QCoro::Task<std::optional<LoginModel>> getUserAuth() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getAccessToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getRefreshToken() override { co_return std::nullopt; }
    QCoro::Task<void> saveAuth(LoginModel) override { co_return; }
    // Logging out reports false and leaves the flag and the notifier alone, so the page cannot
    // change state during an entry.
    QCoro::Task<bool> logout() override { co_return false; }
    // The pointer is to a member, so it is valid only while the session lives and must not be
    // deleted by the caller.
    LoginNotifier *loginNotifier() override { return &m_notifier; }

private:
    bool m_signedIn;
    LoginNotifier m_notifier;
};

// Chooses what getProfile() does: return the user, fail at once, or stay pending until the entry
// ends, which keeps a page in its loading state.
enum class Answer { user, failure, never };

// Answers the profile as told; every action fails.
class FixedProfile : public IProfileRepository
{
public:
    FixedProfile(Answer answer, UserModel user)
        : m_answer(answer)
        , m_user(std::move(user))
    { }
    QCoro::Task<DataState<UserModel>> getProfile() override
    {
        if (m_answer == Answer::never) {
            // This repository may be gone by then.
            co_await untilTheEntryEnds();
            // failure() is static and nothing after the wait reads m_answer or m_user. Keep it so:
            // the task may resume when this object no longer exists.
            co_return DataState<UserModel>::failure(failure());
        }
        if (m_answer == Answer::user)
            co_return DataState<UserModel>::success(m_user);
        co_return DataState<UserModel>::failure(failure());
    }
    QCoro::Task<DataState<UserModel>> updateProfile(
        std::optional<QString>, std::optional<QString>, std::optional<QString>) override
    {
        co_return DataState<UserModel>::failure(failure());
    }
    QCoro::Task<DataState<OtpChallengeResponse>> phoneAddStart(QString, QString) override
    {
        co_return DataState<OtpChallengeResponse>::failure(failure());
    }
    QCoro::Task<DataState<OtpChallengeResponse>> emailAddStart(QString) override
    {
        co_return DataState<OtpChallengeResponse>::failure(failure());
    }
    QCoro::Task<DataState<OtpChallengeResponse>> contactOtpResend(QString) override
    {
        co_return DataState<OtpChallengeResponse>::failure(failure());
    }
    // This is a plain function that passes on the task of refuse(), not a coroutine of its own.
    // The methods that return a DataState with a value cannot share it, because their result type
    // differs.
    QCoro::Task<EmptyDataState> phoneAddVerify(QString, QString) override { return refuse(); }
    QCoro::Task<EmptyDataState> emailAddVerify(QString, QString) override { return refuse(); }
    QCoro::Task<EmptyDataState> changePassword(QString, QString, QString) override
    {
        return refuse();
    }
    QCoro::Task<EmptyDataState> uploadAvatar(QString) override { return refuse(); }
    QCoro::Task<EmptyDataState> setAvatarBySlug(QString) override { return refuse(); }
    QCoro::Task<DataState<QList<DefaultAvatarModel>>> getDefaultAvatars() override
    {
        co_return DataState<QList<DefaultAvatarModel>>::failure(failure());
    }
    QCoro::Task<EmptyDataState> claimBirthdayGift(QString) override { return refuse(); }
    QCoro::Task<EmptyDataState> setDateOfBirth(QString) override { return refuse(); }

private:
    // Static, so that getProfile() can still call it after its long wait without touching the
    // object.
    static ZuvoException failure()
    {
        return ZuvoException(QStringLiteral("The service is not answering"),
            QString::fromUtf8("سرویس پاسخ نمی‌دهد"));
    }
    static QCoro::Task<EmptyDataState> refuse() { co_return EmptyDataState::failure(failure()); }

    Answer m_answer;
    UserModel m_user;
};

// The profile as told, and a password change that the service accepts.
class PasswordAcceptingProfile : public FixedProfile
{
public:
    using FixedProfile::FixedProfile;
    // Overrides this one call. The profile still follows the Answer given to the inherited
    // constructor, and the other changes are still refused. The passwords are not compared or
    // checked.
    QCoro::Task<EmptyDataState> changePassword(QString, QString, QString) override
    {
        co_return EmptyDataState::success({});
    }
};

// The flag decides the username, the premium state and its end date. The level figures are the
// same for both users, so cards() changes them itself for its second card.
UserModel sampleUser(bool premium)
{
    UserModel user;
    user.id = 7;
    user.username = premium ? QStringLiteral("demo") : QString();
    user.isPremium = premium;
    if (premium)
        user.premiumUntil = QDateTime(QDate(2027, 6, 30), QTime(23, 59), Qt::UTC);
    // The service's longest rank name, which the level ring and badge have to fit.
    user.xp.currentRank = QStringLiteral("Explorer");
    user.xp.nextRank = QStringLiteral("Otaku");
    // The three figures belong together and nothing here computes them: 450 of 1000 is 45 percent
    // of the level, which leaves 550. Change one and the others have to follow.
    user.xp.currentLevelXp = 450;
    user.xp.levelTotalXp = 1000;
    user.xp.xpRemaining = 550;
    return user;
}

// With sessionEnded, the service ended the session before the tab first showed: it says so.
QWidget *tab(bool signedIn, Answer answer, bool sessionEnded = false)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto session = std::make_shared<FixedSession>(signedIn);
    // Noted before the screen is built, so the screen finds the ended session when it starts and
    // does not depend on catching a later signal.
    if (sessionEnded)
        session->loginNotifier()->noteEndedByService();
    // The sample user goes in whatever the answer is, but FixedProfile hands it out under
    // Answer::user alone.
    auto bloc
        = std::make_shared<ProfileBloc>(std::make_shared<FixedProfile>(answer, sampleUser(true)),
            nullptr, [] { return std::shared_ptr<ProfileCompletionGate>(); });
    auto *screen = new ProfileScreen(session, bloc, page);
    layout->addWidget(screen);
    return page;
}

// Runs the event loop for a fixed 300 ms without asking whether the page is done. That also suits
// the loading entry, whose profile does not arrive while the page is up.
void settle(QWidget *)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QApplication::processEvents();
}

// Until the page's notice is on screen.
void settleWithNotice(QWidget *page)
{
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::of(page);
    QElapsedTimer timer;
    timer.start();
    // If there is no host, or no notice appears, the loop gives up after 3000 ms and the entry
    // goes on without one.
    while (timer.elapsed() < 3000 && !(host && host->current() && host->current()->isVisible()))
        QApplication::processEvents();
    // The notice counts as visible from its first moment, so this gives it another 300 ms to
    // finish appearing.
    settle(page);
}

// Runs the page's own password change to its end: the sheet closes and the page shows its notice.
void changePasswordOnPage(QWidget *page)
{
    // The buttons are tested for visibility next, so the page needs time to load and lay itself
    // out first.
    settle(page);
    // More than one button may carry this name, so hidden ones and those without a handler are
    // passed over. The handler is called directly, with no mouse event involved.
    for (auto *button :
        page->findChildren<ZuvoContainedButton *>(QStringLiteral("profileChangePassword")))
        if (button->isVisible() && button->config().onPressed)
            button->config().onPressed();
    QElapsedTimer timer;
    // One clock covers both waits. The sheet has until 3000 ms and the notice until 6000 ms from
    // this same start, so a sheet found after 1000 ms leaves 5000 ms for the notice.
    timer.start();
    ChangePasswordSheetBody *sheet = nullptr;
    while (!sheet && timer.elapsed() < 3000) {
        QApplication::processEvents();
        // The search starts at the window, so it also finds a sheet that is not a child of the
        // page.
        sheet = page->window()->findChild<ChangePasswordSheetBody *>();
    }
    if (!sheet)
        return;
    // The old and new passwords may be equal here because the repository accepts whatever it gets.
    // The confirmation below has to match the new one.
    for (TextEditingController *field : { sheet->currentText(), sheet->newText() })
        field->setText(QStringLiteral("Fresh1234"));
    sheet->confirmText()->setText(QStringLiteral("Fresh1234"));
    sheet->submit();
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::of(page);
    while (timer.elapsed() < 6000 && !(host && host->current() && host->current()->isVisible()))
        QApplication::processEvents();
    settle(page);
}

QWidget *cards()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(new ProfileUserCard(sampleUser(true), {}, page));
    UserModel empty = sampleUser(false);
    // A level total of 0 with 3 points already earned is the edge case for the card: the share of
    // the level would be 3 divided by 0.
    empty.xp.levelTotalXp = 0;
    empty.xp.currentLevelXp = 3;
    layout->addWidget(new ProfileUserCard(empty, {}, page));
    layout->addWidget(new ProfileUserCardShimmer(page));
    layout->addStretch(1);
    return page;
}

// The details page over a holder that answers the given user.
// The page of the sample user, whose service refuses every change unless it accepts the password.
QWidget *details(bool premium, bool acceptsPassword = false)
{
    UserModel user = sampleUser(premium);
    // For the other user these fields keep their defaults, which gives the page with its empty
    // rows.
    if (premium) {
        user.firstName = QStringLiteral("Sara");
        user.lastName = QStringLiteral("Karimi");
        user.email = QStringLiteral("sara@zuvo.example");
        user.emailVerified = true;
        user.phoneNumber = QStringLiteral("+98 912 345 6789");
        user.phoneRegion = QStringLiteral("+98");
        user.rank = QStringLiteral("42");
        user.xp.total = 12450;
        user.age = 24;
        user.dateJoined = QDateTime(QDate(2023, 5, 2), QTime(10, 0), Qt::UTC);
        user.accountAge = AccountAgeModel { 2, 3, 10 };
    }
    if (!acceptsPassword)
        return profileDetailsSample(user);
    // The repository and the screen get the same user, so loading the profile again does not alter
    // the page.
    auto bloc = std::make_shared<ProfileBloc>(
        std::make_shared<PasswordAcceptingProfile>(Answer::user, user), nullptr,
        [] { return std::shared_ptr<ProfileCompletionGate>(); });
    return new ProfileDetailsScreen(user, bloc, {}, nullptr, nullptr);
}

// Shared by four entries. The screen itself is the page, with no wrapper around it, and the cast
// in openSheet() relies on that.
QWidget *settings()
{
    return new SettingsScreen(nullptr);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. It settles
// once so that the sheet opens over a page already laid out, and again so that the sheet has time
// to appear.
void openSheet(QWidget *page, void (*open)(SettingsScreen *))
{
    settle(page);
    if (auto *screen = qobject_cast<SettingsScreen *>(page))
        open(screen);
    settle(page);
}

} // namespace

// Stands outside the unnamed namespace so that other sources can use it. The clock may be null, as
// details() passes for its own screen.
QWidget *profileDetailsSample(UserModel user, std::shared_ptr<IClock> clock)
{
    auto bloc = std::make_shared<ProfileBloc>(std::make_shared<FixedProfile>(Answer::user, user),
        nullptr, [] { return std::shared_ptr<ProfileCompletionGate>(); });
    return new ProfileDetailsScreen(user, bloc, {}, nullptr, std::move(clock));
}

// The signed-in tab appears once for each Answer. The signed-out ones use Answer::failure, so no
// profile data can reach the page by mistake.
std::vector<Entry> profileTabEntries()
{
    return {
        { QStringLiteral("profile_tab_signed_in"), [] { return tab(true, Answer::user); },
            { 720, 1100 }, settle },
        { QStringLiteral("profile_tab_signed_out"), [] { return tab(false, Answer::failure); },
            { 720, 900 }, settle },
        { QStringLiteral("profile_tab_session_ended"),
            [] { return tab(false, Answer::failure, true); }, { 720, 900 }, settleWithNotice },
        { QStringLiteral("profile_tab_loading"), [] { return tab(true, Answer::never); },
            { 720, 700 }, settle },
        { QStringLiteral("profile_tab_retry"), [] { return tab(true, Answer::failure); },
            { 720, 700 }, settle },
        { QStringLiteral("profile_cards"), cards, { 720, 760 } },
        { QStringLiteral("profile_details_premium_full"), [] { return details(true); },
            { 720, 1500 }, settle },
        { QStringLiteral("profile_details_free_empty"), [] { return details(false); },
            { 720, 1300 }, settle },
        { QStringLiteral("profile_details_password_changed"), [] { return details(true, true); },
            { 720, 900 }, changePasswordOnPage },
        { QStringLiteral("settings"), settings, { 720, 760 }, settle },
        { QStringLiteral("settings_language_sheet"), settings, { 720, 760 },
            [](QWidget *page) {
                openSheet(page, [](SettingsScreen *s) { s->openLanguageSheet(); });
            } },
        { QStringLiteral("settings_quality_sheet"), settings, { 720, 760 },
            [](QWidget *page) {
                openSheet(page, [](SettingsScreen *s) { s->playerSection()->openQualitySheet(); });
            } },
        { QStringLiteral("settings_server_sheet"), settings, { 720, 760 },
            [](QWidget *page) {
                openSheet(page, [](SettingsScreen *s) { s->playerSection()->openServerSheet(); });
            } },
    };
}

} // namespace zuvo::gallery
