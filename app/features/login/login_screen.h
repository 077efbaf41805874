#pragma once
// The sign-in route's screen: one card with the sign-in forms (user name or e-mail, phone, code,
// channel choice) and the sign-up form on a second tab. It sends events to its LoginBloc and
// leaves for the shell or the profile-completion step once signed in.
#include "features/login/bloc/login_bloc.h"
#include "features/login/widgets/login_rules.h"
#include "features/login/widgets/otp_verification_panel.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zuvo {

class LoginTabBar;
class OtpVerificationPanel;
class ProfileCompletionGate;
class RegionPhoneRow;
class TextEditingController;
class UsernameAvailabilityClient;
class UsernameAvailabilityController;
class ZuvoContainedButton;
class ZuvoText;
class ZuvoTextField;

// What the screen reaches outside itself; every empty member takes the application's own.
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
    ZuvoTextField *identifierField() const { return m_identifierField; }
    ZuvoTextField *emailPasswordField() const { return m_emailPasswordField; }
    ZuvoTextField *phonePasswordField() const { return m_phonePasswordField; }
    ZuvoTextField *phoneField() const;
    ZuvoContainedButton *emailLoginButton() const { return m_emailLogin; }
    ZuvoContainedButton *phoneLoginButton() const { return m_phoneLogin; }
    ZuvoContainedButton *phoneOtpButton() const { return m_phoneOtp; }
    QWidget *forgotPasswordButton() const;
    QWidget *toPhoneButton() const;
    QWidget *toEmailButton() const;
    QList<QWidget *> channelButtons() const;
    QWidget *channelBackButton() const;
    OtpVerificationPanel *otpPanel() const { return m_otp; }

    struct SignUpFields
    {
        TextEditingController *firstName, *lastName, *username, *email, *phone, *password, *repeat;
    };
    SignUpFields signUpTexts() const { return m_signUp; }
    ZuvoTextField *signUpField(const char *name) const;
    ZuvoContainedButton *signUpButton() const { return m_signUpButton; }
    QWidget *usernameSpinner() const { return m_usernameSpinner; }
    QWidget *passwordRuleList() const { return m_rules; }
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
    static QCoro::Task<void> syncProfileCompletionGateInBackground();
    QWidget *buildEmailForm();
    QWidget *buildPhoneForm();
    QPushButton *makeForgotButton(QWidget *form);
    QWidget *buildChannelPanel();
    QWidget *buildSignUpForm();
    void render();
    void renderTexts();
    void renderOtp(const LoginState &state);
    void renderChannels(const LoginState &state);
    void renderSignUp(const LoginState &state);
    void onStateChanged();
    void leaveAfterLoginSuccess();
    void showFormError(const QString &message);
    bool persian() const;
    bool busy() const;
    SignUpInput signUpInput() const;

    std::shared_ptr<LoginBloc> m_bloc;
    Services m_services;
    bool m_lastLoginSuccess = false;
    int m_tab = 0;
    bool m_termsAccepted = false;

    TextEditingController *m_identifier;
    TextEditingController *m_password;
    TextEditingController *m_phone;
    SignUpFields m_signUp {};
    UsernameAvailabilityController *m_usernameAvailability = nullptr;

    QWidget *m_card = nullptr;
    LoginTabBar *m_tabBar = nullptr;
    ZuvoText *m_error = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_signInForms = nullptr;
    QStackedWidget *m_signUpPages = nullptr;
    QWidget *m_emailForm = nullptr;
    QWidget *m_phoneForm = nullptr;
    QWidget *m_channelPanel = nullptr;
    QWidget *m_signInOtpHost = nullptr;
    QWidget *m_signUpOtpHost = nullptr;
    QWidget *m_signUpForm = nullptr;

    QList<ZuvoText *> m_greetings;
    ZuvoTextField *m_identifierField = nullptr;
    ZuvoTextField *m_emailPasswordField = nullptr;
    ZuvoTextField *m_phonePasswordField = nullptr;
    RegionPhoneRow *m_phoneRow = nullptr;
    QList<QWidget *> m_forgotButtons;
    ZuvoContainedButton *m_emailLogin = nullptr;
    ZuvoContainedButton *m_phoneLogin = nullptr;
    ZuvoContainedButton *m_phoneOtp = nullptr;
    QWidget *m_toPhone = nullptr;
    QWidget *m_toEmail = nullptr;
    ZuvoText *m_channelTitle = nullptr;
    QVBoxLayout *m_channelList = nullptr;
    QList<QWidget *> m_channelButtons;
    QList<OtpChannelOption> m_shownChannels;
    QWidget *m_channelBack = nullptr;
    QPointer<OtpVerificationPanel> m_otp;
    QString m_otpToken;

    QHash<QString, ZuvoTextField *> m_signUpFields;
    QWidget *m_usernameSpinner = nullptr;
    QWidget *m_rules = nullptr;
    QVBoxLayout *m_rulesLayout = nullptr;
    QList<std::pair<QString, bool>> m_shownRules;
    QCheckBox *m_terms = nullptr;
    QLabel *m_termsText = nullptr;
    ZuvoContainedButton *m_signUpButton = nullptr;
};

} // namespace zuvo
