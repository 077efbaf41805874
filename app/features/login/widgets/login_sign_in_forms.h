#pragma once
// The two password forms of the sign-in tab: by e-mail or user name, and by phone (with the
// one-time-code button). They share the password text and hand every submission to the screen,
// which owns the checks and the state holder; each form owns its fields and buttons.
#include "features/login/bloc/login_bloc.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace zuvo {

class RegionPhoneRow;
class TextEditingController;
class ZuvoContainedButton;
class ZuvoText;
class ZuvoTextField;

struct LoginSignInActions
{
    std::function<void()> emailLogin;
    std::function<void()> phoneLogin;
    std::function<void()> phoneOtp;
    // Enter in the phone form's password field: with a password it signs in, without one it
    // asks for a code.
    std::function<void()> phoneLoginOrOtp;
    std::function<void()> forgotPassword;
    std::function<void(LoginUiMode)> switchMode;
};

class LoginEmailForm : public QWidget
{
    Q_OBJECT
public:
    LoginEmailForm(TextEditingController *identifier, TextEditingController *password,
        const LoginSignInActions &actions, QWidget *parent = nullptr);

    ZuvoTextField *identifierField() const { return m_identifierField; }
    ZuvoTextField *passwordField() const { return m_passwordField; }
    ZuvoContainedButton *loginButton() const { return m_login; }
    QPushButton *forgotButton() const { return m_forgot; }
    QPushButton *toPhoneButton() const { return m_toPhone; }

    void render(const LoginState &state, bool persian);

private:
    ZuvoText *m_greeting;
    ZuvoTextField *m_identifierField;
    ZuvoTextField *m_passwordField;
    QPushButton *m_forgot;
    ZuvoContainedButton *m_login;
    QPushButton *m_toPhone;
};

class LoginPhoneForm : public QWidget
{
    Q_OBJECT
public:
    LoginPhoneForm(TextEditingController *phone, TextEditingController *password,
        const LoginSignInActions &actions, QWidget *parent = nullptr);

    ZuvoTextField *phoneField() const;
    ZuvoTextField *passwordField() const { return m_passwordField; }
    ZuvoContainedButton *loginButton() const { return m_login; }
    ZuvoContainedButton *otpButton() const { return m_otp; }
    QPushButton *forgotButton() const { return m_forgot; }
    QPushButton *toEmailButton() const { return m_toEmail; }

    void render(const LoginState &state, bool persian);

private:
    ZuvoText *m_greeting;
    RegionPhoneRow *m_phoneRow;
    ZuvoTextField *m_passwordField;
    QPushButton *m_forgot;
    ZuvoContainedButton *m_login;
    ZuvoContainedButton *m_otp;
    QPushButton *m_toEmail;
};

} // namespace zuvo
