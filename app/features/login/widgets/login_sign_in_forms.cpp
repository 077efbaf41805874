/*
 * Builds the two sign-in forms and repaints them from the login state. The constructors lay out
 * the widgets in a column and wire Enter, clicks and links to the given actions, leaving the field
 * labels empty; render then fills in the texts for the chosen language and sets what can be
 * pressed. So a form needs a render after construction before it reads properly, and another
 * whenever the state or the language changes. Neither form checks what was typed: the typed text
 * stays in the controllers passed in, and the actions take no credentials.
 */
#include "features/login/widgets/login_sign_in_forms.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/account/widgets/login_widgets.h"

#include <QVBoxLayout>

namespace zuvo {

namespace {

// The password field of both forms; submitting it sends the form.
ZuvoTextField *signInPasswordField(
    TextEditingController *controller, std::function<void()> submit, QWidget *parent)
{
    ZuvoTextFieldConfig password;
    password.controller = controller;
    password.labelText = QString();
    password.isPassword = true;
    password.textDirection = Qt::LeftToRight;
    password.autofillHints = { QStringLiteral("password") };
    password.textInputAction = ZuvoTextInputAction::done;
    // The submitted text is dropped because the action takes no argument; whoever handles it has
    // to read the controller.
    password.onSubmitted = [submit = std::move(submit)](const QString &) { submit(); };
    return new ZuvoTextField(password, parent);
}

QPushButton *signInForgotButton(const LoginSignInActions &actions, QWidget *form)
{
    auto *forgot = makeLinkButton(form);
    // The form is the connection's context, so the link stops calling the action once the form is
    // gone. The action itself is copied into the connection.
    QObject::connect(forgot, &QPushButton::clicked, form, actions.forgotPassword);
    return forgot;
}

// The pressed action's button turns; the others wait while any runs.
ZuvoContainedStatus signInButtonStatus(const LoginState &state, LoginLoadingAction action)
{
    // The match is tested before isBusy, otherwise the running button would be greyed instead of
    // turning. With phoneOtp running and the state busy, the code button gets loading and the
    // login button gets disable.
    return state.loadingAction == action ? ZuvoContainedStatus::loading
        : state.isBusy()                 ? ZuvoContainedStatus::disable
                                         : ZuvoContainedStatus::Default;
}

} // namespace

LoginEmailForm::LoginEmailForm(TextEditingController *identifier, TextEditingController *password,
    const LoginSignInActions &actions, QWidget *parent)
    : QWidget(parent)
{
    auto *column = loginPageColumn(this, QStringLiteral("emailForm"), 12);
    m_greeting = makePlainText(this, LoginTextRole::greeting);
    column->addWidget(m_greeting);

    ZuvoTextFieldConfig identifierConfig;
    identifierConfig.controller = identifier;
    identifierConfig.labelText = QString();
    identifierConfig.textDirection = Qt::LeftToRight;
    identifierConfig.autofillHints = { QStringLiteral("username") };
    identifierConfig.textInputAction = ZuvoTextInputAction::next;
    // m_passwordField is not assigned yet at this point. The lambda captures this and reads the
    // member when Enter is pressed; capturing the pointer by value here would keep an unset one.
    identifierConfig.onSubmitted
        = [this](const QString &) { m_passwordField->editor()->setFocus(); };
    m_identifierField = new ZuvoTextField(identifierConfig, this);
    m_identifierField->setObjectName(QStringLiteral("identifierField"));
    column->addWidget(m_identifierField);

    // Enter and the login button run the same action in this form, unlike in the phone form.
    m_passwordField = signInPasswordField(password, actions.emailLogin, this);
    column->addWidget(m_passwordField);

    m_forgot = signInForgotButton(actions, this);
    column->addWidget(m_forgot, 0, Qt::AlignLeading);

    m_login = new ZuvoContainedButton(loginWideButton(false, false, actions.emailLogin), this);
    column->addWidget(m_login);

    m_toPhone = makeLinkButton(this);
    // switchMode is copied into the lambda because actions is a reference that may not outlive the
    // constructor.
    connect(m_toPhone, &QPushButton::clicked, this,
        [switchMode = actions.switchMode] { switchMode(LoginUiMode::phone); });
    column->addWidget(m_toPhone, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Writes texts and button states from the arguments alone and keeps nothing, so it can be repeated
// for the same state.
void LoginEmailForm::render(const LoginState &state, bool persian)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian);
    m_greeting->setText(texts.loginWelcomeBack());
    setFieldLabel(m_identifierField, texts.loginEmailOrUsername());
    setFieldLabel(m_passwordField, texts.accountPassword());
    m_forgot->setText(texts.loginForgotPassword());
    m_toPhone->setText(texts.loginWithPhoneNumber());

    const bool running = state.isBusy();
    // The links are plain buttons without a loading look, so they are just disabled while an
    // action runs; the text fields are left as they are.
    m_forgot->setEnabled(!running);
    m_toPhone->setEnabled(!running);
    setLoginButton(m_login, texts.logIn(), signInButtonStatus(state, LoginLoadingAction::password));
}

LoginPhoneForm::LoginPhoneForm(TextEditingController *phone, TextEditingController *password,
    const LoginSignInActions &actions, QWidget *parent)
    : QWidget(parent)
{
    auto *column = loginPageColumn(this, QStringLiteral("phoneForm"), 12);
    m_greeting = makePlainText(this, LoginTextRole::greeting);
    column->addWidget(m_greeting);

    // As in the e-mail form, the password field is created later and looked up through this when
    // Enter is pressed.
    m_phoneRow = new RegionPhoneRow(
        phone, [this](const QString &) { m_passwordField->editor()->setFocus(); },
        ZuvoTextInputAction::next, this);
    column->addWidget(m_phoneRow);

    // Enter has its own action here because the form has two ways to go on; the two buttons below
    // call phoneLogin and phoneOtp directly.
    m_passwordField = signInPasswordField(password, actions.phoneLoginOrOtp, this);
    column->addWidget(m_passwordField);

    m_forgot = signInForgotButton(actions, this);
    column->addWidget(m_forgot, 0, Qt::AlignLeading);

    m_login = new ZuvoContainedButton(loginWideButton(true, false, actions.phoneLogin), this);
    column->addWidget(m_login);
    m_otp = new ZuvoContainedButton(loginWideButton(false, true, actions.phoneOtp), this);
    column->addWidget(m_otp);

    m_toEmail = makeLinkButton(this);
    connect(m_toEmail, &QPushButton::clicked, this,
        [switchMode = actions.switchMode] { switchMode(LoginUiMode::emailUsername); });
    column->addWidget(m_toEmail, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// The row creates the field, so it is fetched from there and not kept in a second member.
ZuvoTextField *LoginPhoneForm::phoneField() const
{
    return m_phoneRow->field();
}

void LoginPhoneForm::render(const LoginState &state, bool persian)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian);
    m_greeting->setText(texts.loginWelcomeBack());
    setFieldLabel(m_passwordField, texts.accountPassword());
    setFieldLabel(phoneField(), texts.accountPhoneNumber());
    m_forgot->setText(texts.loginForgotPassword());
    m_toEmail->setText(texts.loginBackToEmailOrUsername());

    const bool running = state.isBusy();
    m_forgot->setEnabled(!running);
    m_toEmail->setEnabled(!running);
    // The e-mail form's button watches the same password action, so a running password login is
    // shown alike in both forms.
    setLoginButton(m_login, texts.logIn(), signInButtonStatus(state, LoginLoadingAction::password));
    setLoginButton(m_otp, texts.loginWithOneTimePassword(),
        signInButtonStatus(state, LoginLoadingAction::phoneOtp));
}

} // namespace zuvo
