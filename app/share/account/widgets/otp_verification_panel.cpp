/*
 * Lets the user type a one-time code, submit it, and ask for another once a cooldown has passed.
 * The panel sends no request itself: its owner passes state and callbacks in through the inputs,
 * and the buttons call those callbacks. Resend timing is turned into a deadline that a one-second
 * timer counts down to. Changes of state end in refresh(), which derives the texts and enabled
 * states from the inputs and the seconds left.
 */
#include "share/account/widgets/otp_verification_panel.h"

#include "core/extension/extensions.h"
#include "core/utils/ltr_text_isolate.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/account/widgets/login_notice.h"
#include "share/account/widgets/login_widgets.h"

#include <QDateTime>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zuvo {

// Leaves out flags, labels and callbacks, so a change of isVerifying does not restart the
// countdown. Otherwise, with resendAvailableIn at 60 and 20 seconds left, the display would jump
// back to 60.
bool OtpPanelInputs::sameTiming(const OtpPanelInputs &o) const
{
    return maskedDestination == o.maskedDestination && secondsRemaining == o.secondsRemaining
        && resendAvailableUntil == o.resendAvailableUntil
        && resendAvailableIn == o.resendAvailableIn && cooldownSeconds == o.cooldownSeconds;
}

OtpVerificationPanel::OtpVerificationPanel(
    OtpPanelInputs inputs, NowSeconds nowSeconds, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_now(std::move(nowSeconds))
    , m_code(new TextEditingController(this))
{
    // The clock must count the same seconds as resendAvailableUntil, since the two are compared;
    // without one, system time since the epoch is used.
    if (!m_now)
        m_now = [] { return QDateTime::currentSecsSinceEpoch(); };
    setObjectName(QStringLiteral("otpVerificationPanel"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &OtpVerificationPanel::tick);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_back = makeLinkButton(this);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_inputs.onBack)
            m_inputs.onBack();
    });
    column->addWidget(m_back, 0, Qt::AlignLeading);
    m_destination = makePlainText(this, LoginTextRole::secondary);
    m_destination->setWordWrap(false);
    m_destination->setAlignment(Qt::AlignCenter);
    column->addWidget(m_destination);
    m_emailHint = makePlainText(this, LoginTextRole::secondary);
    m_emailHint->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emailHint);

    ZuvoTextFieldConfig field;
    field.controller = m_code;
    field.isDigitsOnly = true;
    field.textDirection = Qt::LeftToRight;
    field.labelText = QString();
    m_codeField = new ZuvoTextField(field, this);
    column->addWidget(m_codeField);

    ZuvoContainedButtonConfig verify;
    verify.size = ZuvoContainedSize::medium;
    verify.height = 48;
    verify.isGradient = true;
    verify.width = std::numeric_limits<qreal>::infinity();
    verify.onPressed = [this] { this->verify(); };
    m_verify = new ZuvoContainedButton(verify, this);
    m_verify->setObjectName(QStringLiteral("otpVerify"));
    column->addWidget(m_verify);

    m_resend = makeLinkButton(this);
    m_resend->setObjectName(QStringLiteral("otpResend"));
    connect(m_resend, &QPushButton::clicked, this, &OtpVerificationPanel::resend);
    column->addWidget(m_resend, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Must come after all widgets are built, because startTimer calls refresh(), which uses them.
    restartFromServerTiming();
    refresh();
}

void OtpVerificationPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { refresh(); });
    // Brings the texts up to date with anything that changed while the panel was hidden.
    refresh();
}

OtpVerificationPanel::~OtpVerificationPanel()
{
    m_timer.stop();
}

bool OtpVerificationPanel::persian() const
{
    return isPersian(this);
}

// An absolute time still ahead wins, then a relative one, and secondsRemaining counts only when
// neither is given. With now = 1000: until 1060 gives 1060; until 990 with in 30 gives 1030; until
// 990 alone gives none, so resending is open at once; secondsRemaining 45 alone gives 1045.
std::optional<qint64> OtpVerificationPanel::resolveCooldownDeadline(
    qint64 now, std::optional<qint64> until, std::optional<qint64> in, qint64 secondsRemaining)
{
    if (until) {
        if (*until > now)
            return until;
        return in && *in >= 1 ? std::optional<qint64>(now + *in) : std::nullopt;
    }
    if (in)
        return *in >= 1 ? std::optional<qint64>(now + *in) : std::nullopt;
    return now + secondsRemaining;
}

QString OtpVerificationPanel::formatCountdown(qint64 seconds)
{
    if (seconds < 60)
        return QString::number(seconds);
    // Pads the seconds to two digits: 125 becomes "2:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void OtpVerificationPanel::setInputs(OtpPanelInputs inputs)
{
    // Has to be compared before the old inputs are overwritten.
    const bool restart = !inputs.sameTiming(m_inputs);
    m_inputs = std::move(inputs);
    if (restart)
        restartFromServerTiming();
    refresh();
}

void OtpVerificationPanel::restartFromServerTiming()
{
    const qint64 now = m_now();
    m_deadline = resolveCooldownDeadline(
        now, m_inputs.resendAvailableUntil, m_inputs.resendAvailableIn, m_inputs.secondsRemaining);
    startTimer(m_deadline ? qMax<qint64>(0, *m_deadline - now) : 0);
}

void OtpVerificationPanel::startTimer(qint64 seconds)
{
    // Stopping first makes a restarted countdown begin with a whole interval; at zero the timer
    // stays off.
    m_timer.stop();
    m_secondsLeft = qMax<qint64>(0, seconds);
    if (m_secondsLeft > 0)
        m_timer.start();
    refresh();
}

void OtpVerificationPanel::tick()
{
    // With a deadline the clock decides, so a late or skipped tick does not drift.
    const qint64 next = m_deadline ? *m_deadline - m_now() : m_secondsLeft - 1;
    // After a sleep the clock may be past the deadline: 1060 - 1063 gives -3, which is shown as 0
    // and ends the countdown.
    m_secondsLeft = next < 1 ? 0 : next;
    if (m_secondsLeft == 0)
        m_timer.stop();
    refresh();
}

QString OtpVerificationPanel::destinationLine() const
{
    // The isolate keeps a masked number or address in its own order inside a right-to-left
    // sentence.
    return AppLocalizations::forPersian(persian())
        .otpCodeSentTo()
        .arg(asLtrIsolate(m_inputs.maskedDestination));
}

void OtpVerificationPanel::refresh()
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian());
    m_back->setText(m_inputs.backLabel);
    m_back->setEnabled(!m_inputs.isVerifying && !m_inputs.isResending);
    m_destination->setText(destinationLine());
    m_emailHint->setVisible(m_inputs.showEmailHint);
    m_emailHint->setText(texts.otpEmailHint());
    setFieldLabel(m_codeField, texts.otpVerificationCode());

    // Begins with the present config, so the size and the onPressed set in the constructor
    // survive.
    ZuvoContainedButtonConfig verify = m_verify->config();
    verify.text = texts.otpVerify();
    // Loading takes precedence when both flags are set.
    verify.status = m_inputs.isVerifying ? ZuvoContainedStatus::loading
        : m_inputs.isResending           ? ZuvoContainedStatus::disable
                                         : ZuvoContainedStatus::Default;
    m_verify->setConfig(verify);

    // Three forms of the label: 0 offers the resend, 45 is shown as plain seconds, and 90 as
    // "1:30".
    QString label;
    if (m_secondsLeft == 0)
        label = texts.otpResendCode();
    else if (m_secondsLeft < 60)
        label = texts.otpResendInSeconds().arg(m_secondsLeft);
    else
        label = texts.otpResendIn().arg(formatCountdown(m_secondsLeft));
    m_resend->setText(label);
    m_resend->setVisible(!m_inputs.isVerifying);
    m_resend->setEnabled(m_secondsLeft == 0 && !m_inputs.isVerifying && !m_inputs.isResending);
}

void OtpVerificationPanel::verify()
{
    // Keeps a second request from starting while one is running, however this call was triggered.
    if (m_inputs.isVerifying || m_inputs.isResending)
        return;
    // Input of nothing but spaces counts as empty and gets the notice instead of reaching
    // onVerify.
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        FormErrorNotice::show(this, AppLocalizations::forPersian(persian()).otpEnterCode());
        return;
    }
    if (m_inputs.onVerify)
        m_inputs.onVerify(code);
}

void OtpVerificationPanel::resend()
{
    // Runs before the timing check, so if the callback calls setInputs with server timing, the
    // check already sees it and the panel's own cooldown is not started.
    if (m_inputs.onResend)
        m_inputs.onResend();
    // Without server timing the panel counts its own cooldown at once.
    if (!m_inputs.resendAvailableUntil && !m_inputs.resendAvailableIn) {
        // tick() measures against the deadline, so it must move too; an old one already past would
        // end the new countdown at the first tick.
        m_deadline = m_now() + m_inputs.cooldownSeconds;
        startTimer(m_inputs.cooldownSeconds);
    }
}

void OtpVerificationPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // refresh() looks the language up again, so the texts switch while the countdown goes on.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

} // namespace zuvo
