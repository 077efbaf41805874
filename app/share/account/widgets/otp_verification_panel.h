#pragma once
// The one code-entry panel: where the code went, the code field, verify, and a resend that opens
// once the cooldown has run out. It sends nothing itself.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace zuvo {

class TextEditingController;
class ZuvoContainedButton;
class ZuvoText;
class ZuvoTextField;

struct OtpPanelInputs
{
    QString maskedDestination;
    bool isVerifying = false;
    bool isResending = false;
    std::function<void()> onBack;
    QString backLabel;
    std::function<void(const QString &)> onVerify;
    std::function<void()> onResend;
    qint64 cooldownSeconds = 180;
    qint64 secondsRemaining = 0;
    std::optional<qint64> resendAvailableUntil;
    std::optional<qint64> resendAvailableIn;
    bool showEmailHint = false;

    // Whether the server timing differs: only then does the countdown start over.
    bool sameTiming(const OtpPanelInputs &other) const;
};

class OtpVerificationPanel : public QWidget
{
    Q_OBJECT
public:
    using NowSeconds = std::function<qint64()>;

    OtpVerificationPanel(
        OtpPanelInputs inputs, NowSeconds nowSeconds = {}, QWidget *parent = nullptr);
    ~OtpVerificationPanel() override;

    // The owner's rebuild: flags and labels follow at once, the countdown only on new timing.
    void setInputs(OtpPanelInputs inputs);
    const OtpPanelInputs &inputs() const { return m_inputs; }

    static std::optional<qint64> resolveCooldownDeadline(qint64 now,
        std::optional<qint64> resendAvailableUntil, std::optional<qint64> resendAvailableIn,
        qint64 secondsRemaining);
    // 125 gives "2:05"; below a minute the plain number.
    static QString formatCountdown(qint64 seconds);

    qint64 secondsLeft() const { return m_secondsLeft; }
    std::optional<qint64> deadline() const { return m_deadline; }
    bool isCounting() const { return m_timer.isActive(); }
    // One timer step; public for tests that drive the clock.
    void tick();

    TextEditingController *codeController() const { return m_code; }
    ZuvoTextField *codeField() const { return m_codeField; }
    ZuvoContainedButton *verifyButton() const { return m_verify; }
    QPushButton *resendButton() const { return m_resend; }
    QPushButton *backButton() const { return m_back; }
    QString destinationLine() const;

    void verify();
    void resend();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void restartFromServerTiming();
    void startTimer(qint64 seconds);
    void refresh();
    bool persian() const;

    OtpPanelInputs m_inputs;
    NowSeconds m_now;
    QTimer m_timer;
    qint64 m_secondsLeft = 180;
    std::optional<qint64> m_deadline;

    TextEditingController *m_code;
    QPushButton *m_back;
    ZuvoText *m_destination;
    ZuvoText *m_emailHint;
    ZuvoTextField *m_codeField;
    ZuvoContainedButton *m_verify;
    QPushButton *m_resend;
};

} // namespace zuvo
