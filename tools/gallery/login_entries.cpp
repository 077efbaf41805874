// Gallery sheets of the sign-in card: each form, code entry and sign-up, driven through the state
// holder with canned answers.
#include "gallery.h"

#include "core/widgets/zuvo_text_field.h"
#include "features/login/bloc/login_bloc.h"
#include "features/login/data/repository/login_repository.h"
#include "features/login/login_screen.h"

namespace zuvo::gallery {

namespace {

// Canned answers: a code by e-mail for "mail", a channel choice for anything else; every code is
// wrong. A markup-looking text shows that service texts stay literal.
class CannedLoginRepository : public ILoginRepository
{
public:
    // Refuses any password. Its text is the one with markup, so the e-mail form is where literal
    // display can be seen.
    QCoro::Task<DataState<LoginModel>> loginWithPassword(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<LoginModel>::failure(
            ZuvoException::custom("<b>Locked</b> account", "<b>Locked</b> account"));
    }
    QCoro::Task<DataState<AuthFlowResult>> loginOtpStart(QString identifier, QString,
        std::optional<QString> channel, std::shared_ptr<CancelToken>) override
    {
        OtpChallengeResponse c;
        // A chosen channel leads to the code step even if the identifier isn't "mail", so picking
        // one of the two options below moves on instead of asking again. The masked address is
        // fixed and doesn't follow the identifier or the channel.
        if (channel || identifier == QLatin1String("mail")) {
            c.status = "otp_sent";
            c.sessionToken = "gallery";
            c.channel = "email";
            c.masked = "d***@zuvo.example";
            c.resendAvailableIn = 125;
        } else {
            c.status = "needs_channel_choice";
            c.needsChannelChoice = true;
            c.options = { { "sms", "+98 935***2233" }, { "email", "t***@zuvo.example" } };
        }
        co_return DataState<AuthFlowResult>::success(AuthFlowOtpChallenge { c });
    }
    // Ignores the token and the code. Besides the two texts, the error carries "invalid_code" as
    // its third argument, which the other failures here leave out.
    QCoro::Task<DataState<LoginModel>> loginOtpVerify(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<LoginModel>::failure(ZuvoException("Incorrect verification code.",
            "کد تأیید نادرست است.", QStringLiteral("invalid_code")));
    }
    // Succeeds with a default-built challenge: no new token, channel or masked address comes with
    // it.
    QCoro::Task<DataState<OtpChallengeResponse>> otpResend(
        QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<OtpChallengeResponse>::success(OtpChallengeResponse {});
    }
    QCoro::Task<DataState<AuthFlowResult>> registerUser(QString, QString, QString, QString,
        std::optional<QString>, std::optional<QString>, std::optional<QString>,
        std::shared_ptr<CancelToken>) override
    {
        co_return DataState<AuthFlowResult>::failure(ZuvoException::custom("x", "x"));
    }
    QCoro::Task<DataState<LoginModel>> registerVerify(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        co_return DataState<LoginModel>::failure(ZuvoException::custom("x", "x"));
    }
};

// Each form gets its own bloc and screen, so no state carries over between sheets. The clock
// stands still at 1000, which keeps anything counted from it the same in each run, and go does
// nothing, so no navigation leaves the card. The type returned is LoginScreen and not QWidget,
// since the forms below need its fields and its bloc.
LoginScreen *screen()
{
    auto bloc = std::make_shared<LoginBloc>(std::make_shared<CannedLoginRepository>());
    LoginScreenServices services;
    services.nowSeconds = [] { return qint64(1000); };
    services.gate = [] { return nullptr; };
    services.go = [](const QString &) {};
    return new LoginScreen(bloc, services);
}

QWidget *emailForm()
{
    auto *s = screen();
    s->identifierText()->setText(QStringLiteral("demo"));
    // The event carries its own values and doesn't read the field, so the text set above is only
    // for show. The answer is the "Locked" failure.
    s->bloc()->add(LoginWithPasswordEvent { "demo", "x" });
    return s;
}

// Only switches the mode and fills in the number; no request is started, so the form shows without
// an error.
QWidget *phoneForm()
{
    auto *s = screen();
    s->bloc()->add(SetLoginUiModeEvent { LoginUiMode::phone });
    s->phoneText()->setText(QStringLiteral("09121234567"));
    return s;
}

QWidget *channelChoice()
{
    auto *s = screen();
    s->bloc()->add(SetLoginUiModeEvent { LoginUiMode::phone });
    // The number isn't "mail", so without a channel loginOtpStart() answers needs_channel_choice
    // with its SMS and e-mail options.
    s->bloc()->add(LoginPhoneOtpStartEvent { "9351112233", "+98" });
    return s;
}

// Goes through the whole flow in order: phone mode, a start with "mail" that gets a code challenge
// at once, then a wrong code. The verify event needs the challenge before it, and its "gallery" is
// the session token that challenge carries.
QWidget *codeEntry()
{
    auto *s = screen();
    s->bloc()->add(SetLoginUiModeEvent { LoginUiMode::phone });
    s->bloc()->add(LoginPhoneOtpStartEvent { "mail", "+98" });
    s->bloc()->add(LoginOtpVerifyEvent { "gallery", "111111" });
    return s;
}

// Fills in the form without adding an event, so no request runs. The values are flawed on purpose
// of display: the e-mail's domain has no dot, the phone stops after four digits, and the repeat
// "sara12" differs from "sara1234".
QWidget *signUp()
{
    auto *s = screen();
    s->setCurrentTab(1);
    const auto t = s->signUpTexts();
    t.firstName->setText(QStringLiteral("Sara"));
    t.username->setText(QStringLiteral("sara"));
    t.email->setText(QStringLiteral("sara@mail"));
    t.phone->setText(QStringLiteral("0912"));
    t.password->setText(QStringLiteral("sara1234"));
    t.repeat->setText(QStringLiteral("sara12"));
    s->setTermsAccepted(true);
    return s;
}

} // namespace

// The builders are passed as plain functions and run when an entry is built. None needs an
// afterShow, as each adds its events before returning the screen.
std::vector<Entry> loginEntries()
{
    return {
        { QStringLiteral("login_email"), emailForm, { 720, 620 } },
        { QStringLiteral("login_phone"), phoneForm, { 720, 680 } },
        { QStringLiteral("login_channels"), channelChoice, { 720, 420 } },
        { QStringLiteral("login_code"), codeEntry, { 720, 600 } },
        { QStringLiteral("login_signup"), signUp, { 720, 1500 } },
    };
}

} // namespace zuvo::gallery
