#pragma once
// The sign-in route's screen: one card with the sign-in forms (user name or e-mail, phone, code,
// channel choice) and the sign-up form on a second tab. It sends events to its LoginBloc and
// leaves for the shell or the profile-completion step once signed in.
#include "features/login/bloc/login_bloc.h"
#include "features/login/widgets/login_rules.h"
#include "features/login/widgets/login_sign_up_form.h"
#include "share/account/widgets/otp_verification_panel.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QStackedWidget;

namespace zuvo {

class LoginChannelPanel;
class LoginEmailForm;
class LoginPhoneForm;
class LoginTabBar;
class OtpVerificationPanel;
class ProfileCompletionGate;
class TextEditingController;
class UsernameAvailabilityClient;
class UsernameAvailabilityController;
class ZuvoContainedButton;
class ZuvoIconButton;
class ZuvoText;
class ZuvoTextField;

// What the screen reaches outside itself. Without a gate the user goes on to the shell; the
// other empty members take the application's own.
struct LoginScreenServices
{
    std::function<std::shared_ptr<ProfileCompletionGate>()> gate;
    // Replaces the route stack with the path.
    std::function<void(const QString &path)> go;
    // The background refresh of the gate after a sign-in.
    std::function<QCoro::Task<void>()> syncGate;
    std::function<void(const QString &url)> openBrowser;
    UsernameAvailabilityClient *usernameClient = nullptr;
    std::function<qint64()> nowSeconds;

    // The registry's gate and its refresh (defined with the routes, which compose the screen).
    static LoginScreenServices fromRegistry();
};

class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    using Services = LoginScreenServices;

    explicit LoginScreen(
        std::shared_ptr<LoginBloc> bloc, Services services = {}, QWidget *parent = nullptr);
    ~LoginScreen() override;

    LoginBloc *bloc() const { return m_bloc.get(); }
    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);
    bool tabsLocked() const;
    // The red line under the tabs (empty when none).
    QString errorLine() const;
    QWidget *shownSignInForm() const;

    TextEditingController *identifierText() const { return m_identifier; }
    TextEditingController *passwordText() const { return m_password; }
    TextEditingController *phoneText() const { return m_phone; }
    ZuvoTextField *identifierField() const;
    ZuvoTextField *emailPasswordField() const;
    ZuvoTextField *phonePasswordField() const;
    ZuvoTextField *phoneField() const;
    ZuvoContainedButton *emailLoginButton() const;
    ZuvoContainedButton *phoneLoginButton() const;
    ZuvoContainedButton *phoneOtpButton() const;
    QWidget *forgotPasswordButton() const;
    QWidget *toPhoneButton() const;
    QWidget *toEmailButton() const;
    QList<QWidget *> channelButtons() const;
    // Shown when the page was opened over another one: the way back a desktop has no key for
    // but Esc.
    ZuvoIconButton *backButton() const { return m_back; }
    QWidget *channelBackButton() const;
    OtpVerificationPanel *otpPanel() const { return m_otp; }

    using SignUpFields = LoginSignUpTexts;
    SignUpFields signUpTexts() const;
    ZuvoTextField *signUpField(const char *name) const;
    ZuvoContainedButton *signUpButton() const;
    QWidget *usernameSpinner() const;
    QWidget *passwordRuleList() const;
    // The rule rows as shown: text and whether met.
    QList<std::pair<QString, bool>> shownPasswordRules() const;
    void setTermsAccepted(bool accepted);
    UsernameAvailabilityController *usernameAvailability() const { return m_usernameAvailability; }

    void submitEmailUsernameLogin();
    void submitPhonePasswordLogin();
    void submitPhoneOtp();
    void submitPhoneLoginOrOtp();
    void submitSignUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPages();
    void render();
    void renderOtp(const LoginState &state);
    void onStateChanged();
    void leaveAfterLoginSuccess();
    // As Esc does: closes a sheet on top, else leaves the page.
    void goBack();
    void showFormError(const QString &message);
    bool persian() const;
    bool busy() const;

    std::shared_ptr<LoginBloc> m_bloc;
    Services m_services;
    bool m_lastLoginSuccess = false;
    int m_tab = 0;

    TextEditingController *m_identifier;
    TextEditingController *m_password;
    TextEditingController *m_phone;
    UsernameAvailabilityController *m_usernameAvailability = nullptr;

    ZuvoIconButton *m_back = nullptr;
    QWidget *m_card = nullptr;
    LoginTabBar *m_tabBar = nullptr;
    ZuvoText *m_error = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_signInForms = nullptr;
    QStackedWidget *m_signUpPages = nullptr;
    LoginEmailForm *m_emailForm = nullptr;
    LoginPhoneForm *m_phoneForm = nullptr;
    LoginChannelPanel *m_channelPanel = nullptr;
    QWidget *m_signInOtpHost = nullptr;
    QWidget *m_signUpOtpHost = nullptr;
    LoginSignUpForm *m_signUpForm = nullptr;
    QPointer<OtpVerificationPanel> m_otp;
    QString m_otpToken;
};

} // namespace zuvo
