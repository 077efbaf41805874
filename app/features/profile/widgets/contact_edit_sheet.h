#pragma once
// The sheet in which the signed-in user adds or changes the e-mail address or the phone number
// and proves it with a one-time code. Every request goes through the shared ProfileBloc; the sheet
// follows the holder's contact fields.
#include "core/model/user_response_model.h"
#include "core/network/zuvo_exception.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/account/data/model/otp_challenge_response.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QStackedWidget;

namespace zuvo {

class OtpVerificationPanel;
class TextEditingController;
class ZuvoContainedButton;
class ZuvoText;
class ZuvoTextField;

class ContactEditSheetBody : public QWidget
{
    Q_OBJECT
public:
    enum class Step { input, code };

    // close ends the sheet with its result.
    ContactEditSheetBody(std::shared_ptr<ProfileBloc> bloc, ProfileContactField field,
        UserModel user, std::function<void(bool verified)> close, QWidget *parent = nullptr);

    // "+98" for none or blank; a "+" put in front when missing.
    static QString normalizeRegion(const std::optional<QString> &region);
    // The stored number without its region: unchanged without a "+", without "+" and the
    // region's digits when it starts so, else without its first "+".
    static QString localPhoneFromE164(const std::optional<QString> &number, const QString &region);
    static bool isUnchangedVerifiedContact(ProfileContactField field, const UserModel &user,
        const QString &region, const QString &input);

    Step step() const { return m_step; }
    QString region() const { return m_region; }
    bool canSendCode() const;
    // The banner's text; empty when none is shown.
    QString errorText() const;
    QString title() const;
    TextEditingController *input() const;
    ZuvoTextField *inputField() const { return m_inputField; }
    ZuvoContainedButton *sendButton() const { return m_send; }
    OtpVerificationPanel *otpPanel() const { return m_otp; }

    void startOtp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Followed
    {
        bool contactActionLoading = false;
        std::optional<OtpChallengeResponse> pending;
        std::optional<ZuvoException> actionError;
        bool operator==(const Followed &) const = default;
    };

    void onBlocChanged();
    void onBlocState(const ProfileState &state);
    void resendOtp();
    void verifyOtp(const QString &code);
    void back();
    std::optional<QString> validateInput() const;
    bool persian() const;
    void render();

    std::shared_ptr<ProfileBloc> m_bloc;
    ProfileContactField m_field;
    UserModel m_user;
    std::function<void(bool)> m_close;
    Followed m_followed;

    Step m_step = Step::input;
    bool m_sending = false;
    bool m_verifying = false;
    bool m_resending = false;
    QString m_region;
    std::optional<OtpChallengeResponse> m_challenge;
    std::optional<ZuvoException> m_serverError;
    std::optional<QString> m_localError;
    QString m_shownError;

    TextEditingController *m_email;
    TextEditingController *m_phone;
    ZuvoText *m_title;
    ZuvoText *m_intro;
    QStackedWidget *m_steps;
    QWidget *m_inputStep;
    QWidget *m_codeStep;
    QBoxLayout *m_codeLayout;
    ZuvoTextField *m_inputField;
    QBoxLayout *m_inputErrorHost;
    QBoxLayout *m_codeErrorHost;
    ZuvoContainedButton *m_send;
    OtpVerificationPanel *m_otp = nullptr;
};

// Opens the sheet over the context's page; true when the contact was verified.
QCoro::Task<bool> showContactEditSheet(
    QWidget *context, std::shared_ptr<ProfileBloc> bloc, ProfileContactField field, UserModel user);

} // namespace zuvo
