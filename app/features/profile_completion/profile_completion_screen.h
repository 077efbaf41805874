#pragma once
// The step between sign-in and the shell for an account the service marks as incomplete: names,
// a username (a conflicting one must be replaced) and an optional mobile number verified by code.
// It calls the profile repository itself; leaving for the shell reloads ProfileBloc quietly.
#include "core/auth/username_availability_controller.h"
#include "core/model/user_response_model.h"
#include "core/network/zuvo_exception.h"
#include "share/account/data/model/otp_challenge_response.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zuvo {

class IAuthManager;
class IProfileRepository;
class OtpVerificationPanel;
class ProfileBloc;
class ProfileCompletionGate;
class RegionPhoneRow;
class TextEditingController;
class UsernameAvailabilityClient;
class UsernameAvailabilityController;
class ZuvoContainedButton;
class ZuvoInlineErrorBanner;
class ZuvoText;
class ZuvoTextField;

// What the screen reaches outside itself. Without a repository nothing can be saved, without a
// session nobody can sign out; an empty navigation takes the application's own.
struct ProfileCompletionServices
{
    std::shared_ptr<IProfileRepository> repository;
    std::shared_ptr<IAuthManager> auth;
    std::function<std::shared_ptr<ProfileCompletionGate>()> gate;
    // Replaces the route stack with the path.
    std::function<void(const QString &path)> go;
    UsernameAvailabilityClient *usernameClient = nullptr;

    // The registry's repository, session and gate (defined with the routes, which compose the
    // screen).
    static ProfileCompletionServices fromRegistry();
};

class ProfileCompletionScreen : public QWidget
{
    Q_OBJECT
public:
    using Services = ProfileCompletionServices;
    enum class Step { form, code };

    ProfileCompletionScreen(std::shared_ptr<ProfileBloc> bloc, std::optional<UserModel> startUser,
        Services services = {}, QWidget *parent = nullptr);
    ~ProfileCompletionScreen() override;

    const std::optional<UserModel> &startUser() const { return m_startUser; }
    const std::optional<UserModel> &currentUser() const { return m_user; }
    bool isLoading() const { return m_loading; }
    Step step() const { return m_step; }
    bool skipOffered() const { return m_skipOffered; }
    bool usernameConflict() const { return m_conflict; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<OtpChallengeResponse> &pendingChallenge() const { return m_challenge; }
    bool canSubmit() const;
    // The line under the username field; none when nothing is shown.
    std::optional<QString> usernameFieldError() const;
    std::optional<QString> phoneFieldError() const;
    bool showsOptionalPhone() const;

    TextEditingController *firstNameText() const { return m_firstName; }
    TextEditingController *lastNameText() const { return m_lastName; }
    TextEditingController *usernameText() const { return m_username; }
    TextEditingController *phoneText() const { return m_phone; }
    ZuvoContainedButton *saveButton() const { return m_save; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *logoutButton() const { return m_logout; }
    QWidget *conflictBanner() const { return m_conflictBanner.data(); }
    OtpVerificationPanel *otpPanel() const { return m_otp; }
    UsernameAvailabilityController *availability() const { return m_availability; }

    void submit();
    void skipPhoneVerification();
    void logout();
    // A back request of the platform: on the code step it returns to the form.
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> bootstrap(QPointer<ProfileCompletionScreen> self);
    static QCoro::Task<void> runSubmit(QPointer<ProfileCompletionScreen> self);
    static QCoro::Task<void> leaveToApp(QPointer<ProfileCompletionScreen> self);
    static QCoro::Task<void> verifyPhoneOtp(QPointer<ProfileCompletionScreen> self, QString code);
    static QCoro::Task<void> resendPhoneOtp(QPointer<ProfileCompletionScreen> self);
    static QCoro::Task<void> runLogout(QPointer<ProfileCompletionScreen> self);
    QCoro::Task<std::optional<UserModel>> syncGate();

    void applyUser(const UserModel &user);
    void backFromOtpToEditPhone();
    void setError(std::optional<QString> text);
    QString messageOf(const std::optional<ZuvoException> &error) const;
    bool namesOk() const;
    bool usernameOk() const;
    bool phoneOk() const;
    bool alreadyHasVerifiedPhone() const;
    bool persian() const;
    void render();

    std::shared_ptr<ProfileBloc> m_bloc;
    std::optional<UserModel> m_startUser;
    Services m_services;

    bool m_loading = true;
    std::optional<UserModel> m_user;
    bool m_conflict = false;
    bool m_prefilled = false;
    std::optional<QString> m_error;
    bool m_saving = false;
    bool m_verifying = false;
    bool m_resending = false;
    bool m_skipOffered = false;
    Step m_step = Step::form;
    std::optional<OtpChallengeResponse> m_challenge;

    TextEditingController *m_firstName;
    TextEditingController *m_lastName;
    TextEditingController *m_username;
    TextEditingController *m_phone;
    QPointer<UsernameAvailabilityController> m_availability;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_codePage = nullptr;
    QVBoxLayout *m_codeLayout = nullptr;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_subtitle = nullptr;
    ZuvoText *m_codeTitle = nullptr;
    QVBoxLayout *m_conflictHost = nullptr;
    QPointer<QWidget> m_conflictBanner;
    QString m_shownConflict;
    QString m_shownError;
    ZuvoTextField *m_firstNameField = nullptr;
    ZuvoTextField *m_lastNameField = nullptr;
    ZuvoTextField *m_usernameField = nullptr;
    QWidget *m_checking = nullptr;
    QWidget *m_phoneBlock = nullptr;
    RegionPhoneRow *m_phoneRow = nullptr;
    ZuvoText *m_phoneNote = nullptr;
    QVBoxLayout *m_formErrorHost = nullptr;
    QVBoxLayout *m_codeErrorHost = nullptr;
    ZuvoContainedButton *m_save = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_codeSkip = nullptr;
    QPushButton *m_logout = nullptr;
    OtpVerificationPanel *m_otp = nullptr;
};

} // namespace zuvo
