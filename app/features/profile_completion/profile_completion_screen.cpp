/*
 * Drives the screen where a user fills in names, a username and, if wanted, a phone number. It
 * loads the user, shows a form, saves it, and moves to a code step only when a phone challenge was
 * started; the completion gate is synced before the user is sent on to the app. State lives in
 * members such as m_step, m_challenge and m_error, and render() turns them into the visible page,
 * texts and buttons, so code that changes them calls it afterwards. Coroutines that use the screen
 * after a wait hold a QPointer and test it again, since the screen can be destroyed meanwhile.
 */
#include "features/profile_completion/profile_completion_screen.h"

#include "core/auth/profile_completion_gate.h"
#include "core/auth/username_availability_controller.h"
#include "core/auth/validators.h"
#include "core/extension/extensions.h"
#include "core/network/api_error_localization.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "core/widgets/platform_back_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/account/data/repository/sync_profile_completion.h"
#include "share/account/widgets/login_widgets.h"
#include "share/account/widgets/otp_verification_panel.h"
#include "share/account/widgets/profile_widgets.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <limits>

namespace zuvo {

namespace {

constexpr int kMaxWidth = 480;
constexpr int kEdge = 16;
// The shell's "page" that opens the Profile tab.
constexpr int kShellProfilePage = 4;

// The label stays empty here because render() sets it in the current language.
ZuvoTextField *plainField(TextEditingController *controller, QWidget *parent)
{
    ZuvoTextFieldConfig config;
    config.controller = controller;
    config.labelText = QString();
    return new ZuvoTextField(config, parent);
}

} // namespace

// Builds three pages, loading, form and code, in one stack inside a scroll area, and leaves their
// texts to render(). No user is applied here: bootstrap() does that once the event loop runs, and
// the username check is created only then.
ProfileCompletionScreen::ProfileCompletionScreen(std::shared_ptr<ProfileBloc> bloc,
    std::optional<UserModel> startUser, Services services, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_startUser(std::move(startUser))
    , m_services(std::move(services))
    , m_firstName(new TextEditingController(this))
    , m_lastName(new TextEditingController(this))
    , m_username(new TextEditingController(this))
    , m_phone(new TextEditingController(this))
{
    setObjectName(QStringLiteral("profileCompletionScreen"));
    // The platform's back never leaves this screen; on the code step it returns to the form.
    new PlatformBackHook(this, [this] { backRequested(); });
    // An empty std::function would throw when called, so a missing one is replaced by a function
    // that answers a null gate.
    if (!m_services.gate)
        m_services.gate = [] { return std::shared_ptr<ProfileCompletionGate>(); };
    if (!m_services.go)
        m_services.go = [](const QString &path) {
            if (AppRouter *router = AppRouters::router())
                detach(router->go(path), "ProfileCompletionScreen: leaving");
        };

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new QWidget;
    auto *outer = new QHBoxLayout(canvas);
    outer->setContentsMargins(kEdge, kEdge, kEdge, kEdge);
    m_pages = new QStackedWidget(canvas);
    m_pages->setMaximumWidth(kMaxWidth);
    outer->addWidget(m_pages, 1, Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(canvas);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scroll);

    m_loadingPage = new QWidget;
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addStretch(1);
    loading->addWidget(new ZuvoProgressSpinner(m_loadingPage), 0, Qt::AlignCenter);
    loading->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    m_form = new QWidget;
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    m_title = makePlainText(m_form, LoginTextRole::greeting);
    m_subtitle = makePlainText(m_form, LoginTextRole::secondary);
    m_subtitle->setWordWrap(true);
    form->addWidget(m_title);
    form->addWidget(m_subtitle);
    // An empty slot: render() puts the username notice here, and fills the two error hosts the
    // same way.
    m_conflictHost = new QVBoxLayout;
    form->addLayout(m_conflictHost);
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    names->addWidget(m_firstNameField = plainField(m_firstName, m_form), 1);
    names->addWidget(m_lastNameField = plainField(m_lastName, m_form), 1);
    form->addLayout(names);
    ZuvoTextFieldConfig usernameConfig;
    usernameConfig.controller = m_username;
    usernameConfig.labelText = QString();
    usernameConfig.textDirection = Qt::LeftToRight;
    // The check exists only after applyUser(); text set before that reaches it through the
    // explicit onUsernameChanged() call in that method.
    usernameConfig.onChanged = [this](const QString &text) {
        if (m_availability)
            m_availability->onUsernameChanged(text);
    };
    m_usernameField = new ZuvoTextField(usernameConfig, m_form);
    form->addWidget(m_usernameField);
    m_checking = new ZuvoProgressSpinner(ZuvoProgressSpinnerConfig::small(), m_form);
    form->addWidget(m_checking, 0, Qt::AlignLeading);
    m_phoneBlock = new QWidget(m_form);
    auto *phone = new QVBoxLayout(m_phoneBlock);
    phone->setContentsMargins(0, 0, 0, 0);
    phone->setSpacing(4);
    m_phoneRow = new RegionPhoneRow(m_phone, {}, ZuvoTextInputAction::done, m_phoneBlock);
    // Never squeezed below its own height by the note under it, so the field keeps its border.
    m_phoneRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    phone->addWidget(m_phoneRow);
    m_phoneNote = makePlainText(m_phoneBlock, LoginTextRole::secondary);
    m_phoneNote->setWordWrap(true);
    phone->addWidget(m_phoneNote);
    form->addWidget(m_phoneBlock);
    m_formErrorHost = new QVBoxLayout;
    form->addLayout(m_formErrorHost);
    ZuvoContainedButtonConfig save;
    save.height = 48;
    save.width = std::numeric_limits<qreal>::infinity();
    save.isGradient = true;
    save.onPressed = [this] {
        if (canSubmit())
            submit();
    };
    m_save = new ZuvoContainedButton(save, m_form);
    form->addWidget(m_save);
    m_skip = makeLinkButton(m_form);
    connect(m_skip, &QPushButton::clicked, this, [this] { skipPhoneVerification(); });
    form->addWidget(m_skip, 0, Qt::AlignHCenter);
    m_logout = makeLinkButton(m_form);
    connect(m_logout, &QPushButton::clicked, this, [this] { logout(); });
    form->addWidget(m_logout, 0, Qt::AlignHCenter);
    form->addStretch(1);
    m_pages->addWidget(m_form);

    m_codePage = new QWidget;
    m_codeLayout = new QVBoxLayout(m_codePage);
    m_codeLayout->setContentsMargins(0, 0, 0, 0);
    m_codeLayout->setSpacing(12);
    m_codeTitle = makePlainText(m_codePage, LoginTextRole::greeting);
    m_codeLayout->addWidget(m_codeTitle);
    // The code panel goes in under the title when a challenge arrives.
    m_codeErrorHost = new QVBoxLayout;
    m_codeLayout->addLayout(m_codeErrorHost);
    m_codeSkip = makeLinkButton(m_codePage);
    connect(m_codeSkip, &QPushButton::clicked, this, [this] { skipPhoneVerification(); });
    m_codeLayout->addWidget(m_codeSkip, 0, Qt::AlignHCenter);
    m_codeLayout->addStretch(1);
    m_pages->addWidget(m_codePage);

    connect(m_phone, &TextEditingController::textChanged, this, [this] { render(); });
    render();
    // Scheduled after the first frame.
    QTimer::singleShot(0, this, [this] { detach(bootstrap(this), "ProfileCompletionScreen"); });
}

// The username check is a child, so the QWidget destructor deletes it later. Its callback is
// cleared first, or an answer in between could call render() on a screen whose members are already
// gone.
ProfileCompletionScreen::~ProfileCompletionScreen()
{
    if (m_availability) {
        m_availability->setChangeCallback({});
        detach(m_availability->dispose(), "ProfileCompletionScreen: username check");
    }
}

bool ProfileCompletionScreen::persian() const
{
    return isPersian(this);
}

QCoro::Task<std::optional<UserModel>> ProfileCompletionScreen::syncGate()
{
    std::shared_ptr<IProfileRepository> repository = m_services.repository;
    std::shared_ptr<ProfileCompletionGate> gate = m_services.gate();
    if (!repository)
        co_return std::nullopt;
    co_return co_await syncProfileCompletionGate(repository, gate);
}

// Applies the user handed in at construction, if there is one, so the fields are filled before the
// repository answers, and then the fetched user. The first use of self needs no test: the timer
// that starts this has the screen as its context, and a QCoro task runs at once up to its first
// wait.
QCoro::Task<void> ProfileCompletionScreen::bootstrap(QPointer<ProfileCompletionScreen> self)
{
    if (self->m_startUser)
        self->applyUser(*self->m_startUser);
    const std::optional<UserModel> user = co_await self->syncGate();
    if (!self)
        co_return;
    // A failed load is shown as an error only when there is no user at all. With a start user the
    // form can still be filled in.
    if (!user) {
        self->m_loading = false;
        if (!self->m_user)
            self->m_error = StyledCVontext(self).texts().errorStateMessage();
        co_return self->render();
    }
    if (!user->requiresProfileCompletion)
        co_return self->m_services.go(AppRouters::mainWrapperRouter().path);
    self->applyUser(*user);
    self->m_loading = false;
    self->render();
}

// Runs for the start user, the fetched one and the one a save returns, so it must not overwrite
// typing: names go only into empty fields, and the username is filled in only once.
void ProfileCompletionScreen::applyUser(const UserModel &user)
{
    m_conflict = user.profileSetup.usernameConflict;
    const QString suggestion = user.profileSetup.suggestedUsername.value_or(QString()).trimmed();
    // With a conflict, username "nova" and suggestion "nova7", the field gets "nova7"; with a
    // blank suggestion, or with no conflict, it gets "nova".
    const QString prefill = m_conflict && !suggestion.isEmpty() ? suggestion : user.username;
    m_user = user;
    if (m_firstName->text().isEmpty())
        m_firstName->setText(user.firstName);
    if (m_lastName->text().isEmpty())
        m_lastName->setText(user.lastName);
    // A flag rather than a test for empty text, so a username the user has deleted is not filled
    // in again.
    if (!m_prefilled) {
        m_username->setText(prefill);
        m_prefilled = true;
    }
    // The check takes the username and conflict flag at construction, so a new user needs a new
    // check. The old one loses its callback first and can no longer trigger render() while it is
    // being disposed of.
    if (m_availability) {
        m_availability->setChangeCallback({});
        detach(m_availability->dispose(), "ProfileCompletionScreen: username check");
        m_availability->deleteLater();
    }
    m_availability = new UsernameAvailabilityController(user.username, m_conflict,
        m_services.usernameClient, UsernameAvailabilityController::defaultDebounce,
        UsernameAvailabilityController::defaultAnswerTimeout, this);
    // The check is this screen's child and is told to stop calling before it goes.
    m_availability->setChangeCallback([this] { render(); });
    m_availability->onUsernameChanged(m_username->text());
    // Attached once: a second user applied keeps the same connections.
    static const char attached[] = "zuvoCompletionFieldsAttached";
    if (!property(attached).toBool()) {
        setProperty(attached, true);
        for (TextEditingController *field : { m_username, m_firstName, m_lastName })
            connect(field, &TextEditingController::textChanged, this, [this] { render(); });
    }
    render();
}

bool ProfileCompletionScreen::namesOk() const
{
    return !m_firstName->text().trimmed().isEmpty() && !m_lastName->text().trimmed().isEmpty();
}

bool ProfileCompletionScreen::usernameOk() const
{
    return m_availability && m_availability->canUseUsername(m_username->text());
}

// The order matters: empty text is an error in any case, and the user's own name, in any letter
// case, needs no check as long as it has no conflict. In a conflict even the unchanged name goes
// on to the check's status.
std::optional<QString> ProfileCompletionScreen::usernameFieldError() const
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    const QString input = m_username->text().trimmed();
    if (input.isEmpty())
        return texts.apiErrorInvalidUsername();
    if (m_user && !m_conflict && input.compare(m_user->username, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (!m_availability)
        return std::nullopt;
    switch (m_availability->status()) {
    case UsernameCheckStatus::taken:
        return texts.apiErrorUsernameTaken();
    case UsernameCheckStatus::invalid:
        return texts.apiErrorInvalidUsername();
    case UsernameCheckStatus::idle:
        return texts.accountWaitForUsernameCheck();
    default:
        return std::nullopt;
    }
}

// An empty phone is valid because it is optional; other text must normalize as an Iranian mobile
// number.
std::optional<QString> ProfileCompletionScreen::phoneFieldError() const
{
    const QString input = m_phone->text().trimmed();
    if (input.isEmpty() || AuthValidators::normalizeIranMobileLocal(input))
        return std::nullopt;
    return StyledCVontext(this).texts().accountInvalidIranianMobile();
}

bool ProfileCompletionScreen::phoneOk() const
{
    return !phoneFieldError();
}

// Needs both the flag and a number that is not blank. A true result hides the phone block and
// keeps runSubmit() from starting a phone challenge.
bool ProfileCompletionScreen::alreadyHasVerifiedPhone() const
{
    return m_user && m_user->phoneVerified
        && !m_user->phoneNumber.value_or(QString()).trimmed().isEmpty();
}

bool ProfileCompletionScreen::showsOptionalPhone() const
{
    return !alreadyHasVerifiedPhone();
}

// Guards more than the button: runSubmit() dereferences m_user and the repository without testing
// them, so both conditions have to stay here. The m_saving test blocks a second save during the
// first.
bool ProfileCompletionScreen::canSubmit() const
{
    return !m_loading && !m_saving && namesOk() && usernameOk() && phoneOk() && m_user
        && m_services.repository;
}

// An empty error gets the general message; callers pass one when a request succeeded but brought
// no session token.
QString ProfileCompletionScreen::messageOf(const std::optional<ZuvoException> &error) const
{
    if (!error)
        return StyledCVontext(this).texts().errorStateMessage();
    return ApiErrorLocalization::localizedMessage(
        *error, persian(), StyledCVontext(this).languageCode());
}

void ProfileCompletionScreen::setError(std::optional<QString> text)
{
    m_error = std::move(text);
}

void ProfileCompletionScreen::submit()
{
    if (!canSubmit())
        return;
    detach(runSubmit(this), "ProfileCompletionScreen: save");
}

// Saves the profile and then, if a phone is to be verified, asks for a code. The fields are read
// before the first wait, so edits made during the requests do not change what is sent. m_saving
// stays set across the profile and phone requests, which blocks a second save and logging out.
QCoro::Task<void> ProfileCompletionScreen::runSubmit(QPointer<ProfileCompletionScreen> self)
{
    const QString firstName = self->m_firstName->text().trimmed();
    const QString lastName = self->m_lastName->text().trimmed();
    QString username = self->m_availability
        ? self->m_availability->submitUsername(self->m_username->text())
        : self->m_username->text().trimmed().toLower();
    const QString phoneInput = self->m_phone->text().trimmed();
    const std::optional<QString> phone = phoneInput.isEmpty()
        ? std::nullopt
        : AuthValidators::normalizeIranMobileLocal(phoneInput);
    // Decided from the user as it was before the save, since applyUser() replaces m_user below.
    const bool phoneWanted = !self->alreadyHasVerifiedPhone() && phone.has_value();
    self->m_saving = true;
    self->m_error.reset();
    self->render();
    // An unchanged username is left out of the request, except in a conflict, where it is sent
    // even if it equals the old one.
    std::optional<QString> sentUsername = username;
    if (username == self->m_user->username && !self->m_conflict)
        sentUsername.reset();
    const DataState<UserModel> result
        = co_await self->m_services.repository->updateProfile(firstName, lastName, sentUsername);
    if (!self)
        co_return;
    if (result.isFailed()) {
        self->m_saving = false;
        self->m_error = self->messageOf(result.error());
        co_return self->render();
    }
    self->applyUser(result.data());
    // The save succeeded, but the returned user still needs completion. The screen stays on the
    // form and withdraws the skip link.
    if (result.data().requiresProfileCompletion) {
        co_await self->syncGate();
        if (!self)
            co_return;
        self->m_saving = false;
        self->m_skipOffered = false;
        self->m_error = StyledCVontext(self).texts().completionFieldsIncomplete();
        co_return self->render();
    }
    // From here the profile is saved and only the phone is open, so the skip link may be offered.
    // Without a phone to verify the screen leaves at once.
    if (!phoneWanted) {
        self->m_saving = false;
        self->m_skipOffered = true;
        self->render();
        co_return co_await leaveToApp(self);
    }
    // Reached only with phoneWanted true, so phone holds a value. A failure here does not undo the
    // saved profile: the user can press save again or skip the phone.
    const DataState<OtpChallengeResponse> started
        = co_await self->m_services.repository->phoneAddStart(*phone, QString::fromLatin1("+98"));
    if (!self)
        co_return;
    self->m_saving = false;
    self->m_skipOffered = true;
    // Verifying and resending both need the session token, so a success without one is treated as
    // an error and the form stays in front.
    if (started.isSuccess() && started.data().sessionToken) {
        self->m_challenge = started.data();
        self->m_step = Step::code;
        self->m_error.reset();
    } else {
        self->m_error
            = self->messageOf(started.isFailed() ? std::optional(started.error()) : std::nullopt);
    }
    self->render();
}

void ProfileCompletionScreen::skipPhoneVerification()
{
    detach(leaveToApp(this), "ProfileCompletionScreen: leaving");
}

// Syncs the gate before navigating, so that the route guard works with the current state. The
// sync's result is not looked at, and navigation is attempted even when it brings no user.
QCoro::Task<void> ProfileCompletionScreen::leaveToApp(QPointer<ProfileCompletionScreen> self)
{
    co_await self->syncGate();
    if (!self)
        co_return;
    if (self->m_bloc && !self->m_bloc->isClosed())
        self->m_bloc->add(ProfileRequestEvent { true });
    // Still required: the route guard brings the user back here.
    self->m_services.go(AppRouters::mainWrapperRouter().path);
}

// Checks the code against the current challenge and leaves on success. The m_verifying flag stops
// a second code from being sent during the wait. After a failure the challenge is kept, so another
// code can be tried in the same panel.
QCoro::Task<void> ProfileCompletionScreen::verifyPhoneOtp(
    QPointer<ProfileCompletionScreen> self, QString code)
{
    if (!self || !self->m_challenge || !self->m_challenge->sessionToken || self->m_verifying)
        co_return;
    self->m_verifying = true;
    self->m_error.reset();
    self->render();
    const EmptyDataState result = co_await self->m_services.repository->phoneAddVerify(
        code, *self->m_challenge->sessionToken);
    if (!self)
        co_return;
    self->m_verifying = false;
    if (result.isFailed()) {
        self->m_error = self->messageOf(result.error());
        co_return self->render();
    }
    self->render();
    co_await leaveToApp(self);
}

QCoro::Task<void> ProfileCompletionScreen::resendPhoneOtp(QPointer<ProfileCompletionScreen> self)
{
    if (!self || !self->m_challenge || !self->m_challenge->sessionToken || self->m_resending)
        co_return;
    self->m_resending = true;
    self->m_error.reset();
    self->render();
    const DataState<OtpChallengeResponse> result
        = co_await self->m_services.repository->contactOtpResend(*self->m_challenge->sessionToken);
    if (!self)
        co_return;
    self->m_resending = false;
    if (result.isSuccess() && result.data().sessionToken) {
        self->m_challenge = result.data();
    } else if (result.isFailed() && result.error().isResendCooldown() && self->m_challenge) {
        // A cooldown refusal only updates the waiting time and shows no error. A given deadline is
        // preferred; otherwise it is worked out from the wait, so 30 seconds at epoch second 1000
        // gives 1030. The challenge is tested again above because going back during the wait
        // clears it.
        const ZuvoException &error = result.error();
        std::optional<qint64> deadline = error.resendAvailableUntil;
        if (!deadline && error.resendAvailableIn)
            deadline = QDateTime::currentSecsSinceEpoch() + *error.resendAvailableIn;
        self->m_challenge = self->m_challenge->copyWith(error.resendAvailableIn, deadline);
    } else {
        self->m_error
            = self->messageOf(result.isFailed() ? std::optional(result.error()) : std::nullopt);
    }
    self->render();
}

// Dropping the challenge makes render() remove the code panel, and clearing both flags lets a
// later challenge be verified or resent. The form's fields keep their text.
void ProfileCompletionScreen::backFromOtpToEditPhone()
{
    m_step = Step::form;
    m_challenge.reset();
    m_verifying = m_resending = false;
    m_error.reset();
    render();
}

void ProfileCompletionScreen::backRequested()
{
    if (m_step == Step::code)
        backFromOtpToEditPhone();
}

void ProfileCompletionScreen::logout()
{
    if (m_saving)
        return;
    detach(runLogout(this), "ProfileCompletionScreen: log out");
}

// The screen can be destroyed while the session ends, so everything needed after the wait is
// copied out first and self is not used again.
QCoro::Task<void> ProfileCompletionScreen::runLogout(QPointer<ProfileCompletionScreen> self)
{
    std::shared_ptr<IAuthManager> auth = self->m_services.auth;
    std::shared_ptr<ProfileCompletionGate> gate = self->m_services.gate();
    // A copy: the guard takes a signed-out user off this page while the session ends.
    const std::function<void(const QString &)> go = self->m_services.go;
    if (auth)
        co_await auth->logout();
    if (gate)
        gate->clear();
    // Where the Profile tab's own Log Out leaves the user: on that tab as a guest, its sign-in
    // one click away. The sign-in page on its own has no way back to browsing.
    go(AppRouters::mainWrapperRouter().path + QString::fromLatin1("?page=")
        + QString::number(kShellProfilePage));
}

// Brings the widgets in line with the members. It runs on text changes as well as after requests,
// so the banners are rebuilt only when what they show has changed.
void ProfileCompletionScreen::render()
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    // The code page needs both the step and a session token; without the token the form is shown
    // even in the code step.
    m_pages->setCurrentWidget(m_loading                                        ? m_loadingPage
            : m_step == Step::code && m_challenge && m_challenge->sessionToken ? m_codePage
                                                                               : m_form);
    const QString title = texts.completionCompleteYourProfile();
    m_title->setText(title);
    m_codeTitle->setText(title);
    m_subtitle->setText(texts.completionIntro());
    const QString conflict = !m_conflict ? QString() : texts.completionUsernameRulesChanged();
    if (conflict != m_shownConflict || (m_conflict && !m_conflictBanner)) {
        m_shownConflict = conflict;
        m_conflictBanner = replaceProfileBanner(m_conflictHost, m_form, conflict);
    }
    setFieldLabel(m_firstNameField, texts.accountFirstName());
    setFieldLabel(m_lastNameField, texts.accountLastName());
    setFieldLabel(m_usernameField, texts.accountUsername());
    m_usernameField->setErrorText(m_user ? usernameFieldError() : std::nullopt);
    m_checking->setVisible(
        m_availability && m_availability->status() == UsernameCheckStatus::checking);
    m_phoneBlock->setVisible(showsOptionalPhone());
    setFieldLabel(m_phoneRow->field(), texts.completionPhoneNumberOptional());
    m_phoneRow->field()->setErrorText(phoneFieldError());
    m_phoneNote->setText(texts.completionPhoneOptionalHint());
    const QString error = m_error.value_or(QString());
    // Both pages get the banner, so the error is visible whichever one is in front.
    if (error != m_shownError) {
        m_shownError = error;
        replaceProfileBanner(m_formErrorHost, m_form, error);
        replaceProfileBanner(m_codeErrorHost, m_codePage, error);
    }

    // Starts from the current config so that the size and onPressed set in the constructor
    // survive.
    ZuvoContainedButtonConfig save = m_save->config();
    save.text = texts.completionSaveAndContinue();
    save.status = m_saving ? ZuvoContainedStatus::loading
        : canSubmit()      ? ZuvoContainedStatus::Default
                           : ZuvoContainedStatus::disable;
    m_save->setConfig(save);
    m_skip->setText(texts.completionContinueWithoutVerifying());
    m_skip->setVisible(m_skipOffered);
    m_skip->setEnabled(!m_saving);
    m_logout->setText(texts.logOut());
    m_logout->setEnabled(!m_saving);
    m_codeSkip->setText(m_skip->text());
    m_codeSkip->setEnabled(!m_verifying && !m_resending);

    // Outside the code step the panel is removed. deleteLater() is needed because this can run
    // inside the panel's own onBack callback, and deleting it at once would destroy an object
    // still executing.
    if (m_step != Step::code || !m_challenge || !m_challenge->sessionToken) {
        if (m_otp) {
            m_otp->deleteLater();
            m_otp = nullptr;
        }
        return;
    }
    OtpPanelInputs inputs;
    inputs.maskedDestination = m_challenge->masked.value_or(QString());
    inputs.isVerifying = m_verifying;
    inputs.isResending = m_resending;
    inputs.onBack = [this] { backFromOtpToEditPhone(); };
    inputs.backLabel = texts.accountEditPhoneNumber();
    inputs.onVerify = [this](const QString &code) {
        detach(verifyPhoneOtp(this, code), "ProfileCompletionScreen: verify");
    };
    inputs.onResend = [this] { detach(resendPhoneOtp(this), "ProfileCompletionScreen: resend"); };
    inputs.cooldownSeconds = m_challenge->cooldownSeconds();
    inputs.secondsRemaining = m_challenge->cooldownSecondsRemaining();
    inputs.resendAvailableUntil = m_challenge->resendAvailableUntil;
    inputs.resendAvailableIn = m_challenge->resendAvailableIn;
    // A new challenge gives a fresh panel.
    if (m_otp && m_otp->property("sessionToken").toString() != *m_challenge->sessionToken) {
        m_otp->deleteLater();
        m_otp = nullptr;
    }
    // The token is stored on the panel as a property, so the next render() can tell whether the
    // panel belongs to the current challenge. With the same token the panel is kept and only
    // receives new inputs.
    if (!m_otp) {
        m_otp = new OtpVerificationPanel(inputs, {}, m_codePage);
        m_otp->setProperty("sessionToken", *m_challenge->sessionToken);
        m_codeLayout->insertWidget(1, m_otp);
    } else {
        m_otp->setInputs(inputs);
    }
}

void ProfileCompletionScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StyledCVontext(this).colors().background());
}

// The texts depend on the widget's context, so they are refreshed on each show as well as through
// the theme callback.
void ProfileCompletionScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
}

} // namespace zuvo
