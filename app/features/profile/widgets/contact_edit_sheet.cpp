/*
 * Lets the user add or change an email address or phone number and confirm it with a one-time
 * code. Two steps share one stacked widget: the input step sends a request through the bloc, and
 * the code step appears once a challenge with a session token arrives. Requests leave as bloc
 * events and mark themselves in m_sending, m_resending or m_verifying; onBlocChanged() later uses
 * these flags to decide what a finished state answers. Each change of state ends in render(),
 * which derives texts, banners, button and code panel from the members. A successful verification
 * ends the sheet through the close callback.
 */
#include "features/profile/widgets/contact_edit_sheet.h"

#include "core/auth/validators.h"
#include "core/extension/extensions.h"
#include "core/network/api_error_localization.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/account/widgets/login_widgets.h"
#include "share/account/widgets/otp_verification_panel.h"
#include "share/account/widgets/profile_widgets.h"
#include "style/control_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

namespace {

// Only 0 to 9 stay: without the Unicode option, \D also matches the digits of other scripts.
QString digitsOnly(const QString &text)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    return QString(text).remove(nonDigit);
}

// Turns "+98" into "98", the form used in the start event and for comparing numbers.
QString regionDigits(const QString &region)
{
    return QString(region).remove(QLatin1Char('+'));
}

// The region's flag and calling code; not editable.
class RegionBox : public QWidget
{
public:
    RegionBox(QString region, QWidget *parent)
        : QWidget(parent)
        , m_region(std::move(region))
    {
        setObjectName(QStringLiteral("regionBox"));
    }
    QSize sizeHint() const override
    {
        // Flag 22, gap 8, text, and 10 of padding at each side. With a text 30 wide the hint is
        // 80; paintEvent() then starts the text at 10 + 22 + 8 = 40 and leaves 10 free on the
        // right. A change to one of these numbers has to be made in both places.
        return { 22 + 8 + QFontMetrics(boxFont()).horizontalAdvance(m_region) + 20, 48 };
    }

protected:
    // Used for measuring and for painting alike, so that the width in sizeHint() fits the drawn
    // text.
    QFont boxFont() const
    {
        QFont f = font();
        f.setPixelSize(StyledCVontext(this).isDesktop() ? 18 : 14);
        f.setWeight(QFont::Medium);
        return f;
    }
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext c(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
        // inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(shape, c.colors().surface());
        painter.setPen(c.colors().border());
        painter.drawPath(shape);
        const QRectF flag(10, (height() - 16) / 2.0, 22, 16);
        paintZuvoSvg(painter, flag, phoneRegionFlagAsset(m_region), QColor());
        // In a right-to-left layout the plus sign would otherwise be drawn behind the digits.
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.setFont(boxFont());
        painter.setPen(c.colors().textPrimary());
        painter.drawText(QRectF(flag.right() + 8, 0, width() - flag.right() - 8, height()),
            Qt::AlignVCenter | Qt::AlignLeft, m_region);
    }

private:
    QString m_region;
};

} // namespace

// Gives a region that starts with a plus: a missing or blank one becomes "+98", "98" becomes "+98"
// and " +1 " becomes "+1".
QString ContactEditSheetBody::normalizeRegion(const std::optional<QString> &region)
{
    QString value = region.value_or(QStringLiteral("+98")).trimmed();
    if (value.isEmpty())
        return QStringLiteral("+98");
    if (!value.startsWith(QLatin1Char('+')))
        value.prepend(QLatin1Char('+'));
    return value;
}

// Strips the calling code for the input field: with region "+98", "+98912" gives "912". A number
// without a plus is returned trimmed but otherwise as stored, and one with another calling code
// loses only its plus, so "+1555" gives "1555".
QString ContactEditSheetBody::localPhoneFromE164(
    const std::optional<QString> &number, const QString &region)
{
    if (!number || number->isEmpty())
        return QString();
    const QString trimmed = number->trimmed();
    if (!trimmed.startsWith(QLatin1Char('+')))
        return trimmed;
    const QString prefix = QLatin1Char('+') + regionDigits(region);
    if (trimmed.startsWith(prefix))
        return trimmed.mid(prefix.size());
    return trimmed.mid(1);
}

// True only if the stored contact is verified, not empty and equal to the input. Emails are
// compared without case or outer spaces. Phones are compared by digits, with the region put in
// front of the input: region "+98" and input "9 12" give "98912", which equals a stored "+98912".
bool ContactEditSheetBody::isUnchangedVerifiedContact(
    ProfileContactField field, const UserModel &user, const QString &region, const QString &input)
{
    if (field == ProfileContactField::email) {
        const QString stored = user.email.trimmed().toLower();
        return user.emailVerified && !stored.isEmpty() && input.trimmed().toLower() == stored;
    }
    const QString stored = user.phoneNumber.value_or(QString()).trimmed();
    return user.phoneVerified && !stored.isEmpty()
        && digitsOnly(regionDigits(region) + input.trimmed()) == digitsOnly(stored);
}

// m_region is derived from m_user because the user parameter has already been moved from; this
// needs m_user to be declared before m_region in the class.
ContactEditSheetBody::ContactEditSheetBody(std::shared_ptr<ProfileBloc> bloc,
    ProfileContactField field, UserModel user, std::function<void(bool)> close, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_field(field)
    , m_user(std::move(user))
    , m_close(std::move(close))
    , m_region(normalizeRegion(m_user.phoneRegion))
    , m_email(new TextEditingController(this))
    , m_phone(new TextEditingController(this))
{
    setObjectName(QStringLiteral("contactEditSheet"));
    m_email->setText(m_user.email);
    m_phone->setText(localPhoneFromE164(m_user.phoneNumber, m_region));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto *handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(ZuvoBottomSheetStyle::standard().handleSize);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    m_title = makePlainText(this, LoginTextRole::greeting);
    column->addWidget(m_title);
    m_steps = new QStackedWidget(this);
    column->addWidget(m_steps);

    m_inputStep = new QWidget;
    auto *input = new QVBoxLayout(m_inputStep);
    input->setContentsMargins(0, 0, 0, 0);
    input->setSpacing(12);
    m_intro = makePlainText(m_inputStep, LoginTextRole::secondary);
    m_intro->setWordWrap(true);
    input->addWidget(m_intro);
    ZuvoTextFieldConfig config;
    config.labelText = QString();
    config.textDirection = Qt::LeftToRight;
    if (field == ProfileContactField::email) {
        config.controller = m_email;
        m_inputField = new ZuvoTextField(config, m_inputStep);
        input->addWidget(m_inputField);
    } else {
        config.controller = m_phone;
        config.isPhone = true;
        auto *row = new QWidget(m_inputStep);
        row->setObjectName(QStringLiteral("contactPhoneRow"));
        // Keeps the calling code to the left of the number in a right-to-left interface too.
        row->setLayoutDirection(Qt::LeftToRight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new RegionBox(m_region, row), 0, Qt::AlignBottom);
        m_inputField = new ZuvoTextField(config, row);
        line->addWidget(m_inputField, 1);
        input->addWidget(row);
    }
    m_inputErrorHost = new QVBoxLayout;
    input->addLayout(m_inputErrorHost);
    ZuvoContainedButtonConfig send;
    send.height = 48;
    send.width = std::numeric_limits<qreal>::infinity();
    send.isGradient = true;
    send.onPressed = [this] { startOtp(); };
    m_send = new ZuvoContainedButton(send, m_inputStep);
    input->addWidget(m_send);
    m_steps->addWidget(m_inputStep);

    m_codeStep = new QWidget;
    m_codeLayout = new QVBoxLayout(m_codeStep);
    m_codeLayout->setContentsMargins(0, 0, 0, 0);
    m_codeLayout->setSpacing(12);
    // Each step has its own banner host, since only one page of the stack is visible at a time.
    m_codeErrorHost = new QVBoxLayout;
    m_codeLayout->addLayout(m_codeErrorHost);
    m_steps->addWidget(m_codeStep);

    // Connected only after the fields are prefilled and the widgets exist, because each text
    // change runs render(). That also re-evaluates whether the send button is enabled.
    for (TextEditingController *controller : { m_email, m_phone })
        connect(controller, &TextEditingController::textChanged, this, [this] { render(); });
    // Takes the bloc's present values as the starting point, so an error or challenge left there
    // earlier is not mistaken for news.
    m_followed = { m_bloc->state().contactActionLoading, m_bloc->state().pendingContactOtp,
        m_bloc->state().actionError };
    connect(m_bloc.get(), &BlocBase::changed, this, [this] { onBlocChanged(); });
    render();
}

bool ContactEditSheetBody::persian() const
{
    return isPersian(this);
}

TextEditingController *ContactEditSheetBody::input() const
{
    return m_field == ProfileContactField::email ? m_email : m_phone;
}

// False only for a contact that is already verified and unchanged. An empty or malformed input
// still enables the button; validateInput() reports it on the press.
bool ContactEditSheetBody::canSendCode() const
{
    return !isUnchangedVerifiedContact(m_field, m_user, m_region, input()->text());
}

std::optional<QString> ContactEditSheetBody::validateInput() const
{
    const QString text = input()->text().trimmed();
    if (m_field == ProfileContactField::email) {
        if (text.isEmpty() || !isValidEmail(text))
            return AppLocalizations::forPersian(persian()).apiErrorInvalidEmail();
        return std::nullopt;
    }
    // Counts characters after trimming, not digits: nine are refused and ten pass.
    if (text.size() < 10)
        return AppLocalizations::forPersian(persian()).apiErrorInvalidPhone();
    return std::nullopt;
}

void ContactEditSheetBody::startOtp()
{
    // The bloc's loading flag counts only together with one of this sheet's own flags, so an
    // action started elsewhere on the shared bloc does not block the button.
    const bool busy
        = m_bloc->state().contactActionLoading && (m_sending || m_verifying || m_resending);
    if (busy || !canSendCode())
        return;
    if (auto message = validateInput()) {
        m_localError = message;
        m_serverError.reset();
        return render();
    }
    m_localError.reset();
    m_serverError.reset();
    // Set before the event is added, so that onBlocState() finds the flag even if the bloc answers
    // at once.
    m_sending = true;
    render();
    if (m_field == ProfileContactField::email)
        m_bloc->add(ProfileContactEmailStartEvent { m_email->text().trimmed(), {} });
    else
        m_bloc->add(ProfileContactPhoneStartEvent {
            m_phone->text().trimmed(), regionDigits(m_region), {} });
}

// Does nothing without a session token. The current challenge stays in place until a new one
// arrives, so a failed resend leaves the code step open.
void ContactEditSheetBody::resendOtp()
{
    if (!m_challenge || !m_challenge->sessionToken)
        return;
    m_localError.reset();
    m_serverError.reset();
    m_resending = true;
    render();
    m_bloc->add(ProfileContactOtpResendEvent { *m_challenge->sessionToken, {} });
}

// The session token ties the code to the challenge it was sent for; without one the call is
// ignored.
void ContactEditSheetBody::verifyOtp(const QString &code)
{
    if (!m_challenge || !m_challenge->sessionToken)
        return;
    m_localError.reset();
    m_serverError.reset();
    m_verifying = true;
    render();
    if (m_field == ProfileContactField::email)
        m_bloc->add(ProfileContactEmailVerifyEvent { *m_challenge->sessionToken, code, {} });
    else
        m_bloc->add(ProfileContactPhoneVerifyEvent { *m_challenge->sessionToken, code, {} });
}

void ContactEditSheetBody::back()
{
    m_step = Step::input;
    m_challenge.reset();
    m_localError.reset();
    m_serverError.reset();
    // With the flags cleared, a late answer to an abandoned request matches no branch in
    // onBlocState() and cannot bring the code step back.
    m_sending = m_verifying = m_resending = false;
    render();
}

// Runs on every bloc change but reacts only if the loading flag, the pending challenge or the
// error differs from the last seen values. When loading goes on and off between two attempts, the
// same error occurring twice is still noticed.
void ContactEditSheetBody::onBlocChanged()
{
    const ProfileState &state = m_bloc->state();
    const Followed now { state.contactActionLoading, state.pendingContactOtp, state.actionError };
    if (now == m_followed)
        return;
    m_followed = now;
    // This may call the close callback, and render() still runs afterwards, so the callback must
    // not delete the body on the spot.
    onBlocState(state);
    render();
}

void ContactEditSheetBody::onBlocState(const ProfileState &state)
{
    // Only the first state with the contact step finished answers this sheet's own request.
    if (state.contactActionLoading)
        return;
    // Sending and resending succeed only if a token came back, while verifying succeeds if there
    // is no error.
    const bool hasToken = state.pendingContactOtp && state.pendingContactOtp->sessionToken;
    if (m_sending) {
        m_sending = false;
        if (hasToken) {
            m_challenge = state.pendingContactOtp;
            m_step = Step::code;
            m_serverError.reset();
            m_localError.reset();
        } else {
            m_serverError = state.actionError;
            m_localError.reset();
        }
    } else if (m_resending) {
        m_resending = false;
        if (hasToken) {
            m_challenge = state.pendingContactOtp;
            m_serverError.reset();
            m_localError.reset();
        } else {
            m_serverError = state.actionError;
            m_localError.reset();
        }
    } else if (m_verifying) {
        m_verifying = false;
        if (!state.actionError) {
            // A notice still showing is hidden before the sheet closes.
            if (auto *host = ZuvoSnackBarHost::of(this))
                host->hideCurrent();
            if (m_close)
                m_close(true);
            return;
        }
        m_serverError = state.actionError;
        m_localError.reset();
    }
}

// A local message goes before a server error. The server error is kept untranslated and localized
// on each call, so a language change shows at the next render.
QString ContactEditSheetBody::errorText() const
{
    if (m_localError)
        return *m_localError;
    if (m_serverError)
        return ApiErrorLocalization::localizedMessage(
            *m_serverError, persian(), StyledCVontext(this).languageCode());
    return QString();
}

// Chooses between adding and editing by the contact stored when the sheet opened, so typing does
// not change the title.
QString ContactEditSheetBody::title() const
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian());
    if (m_field == ProfileContactField::email)
        return m_user.email.isEmpty() ? texts.contactAddEmail() : texts.accountEditEmail();
    return m_user.phoneNumber.value_or(QString()).isEmpty() ? texts.contactAddPhone()
                                                            : texts.contactEditPhone();
}

void ContactEditSheetBody::render()
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian());
    const bool email = m_field == ProfileContactField::email;
    m_title->setText(title());
    m_intro->setText(email ? texts.contactEmailIntro() : texts.contactPhoneIntro());
    setFieldLabel(m_inputField, email ? texts.accountEmail() : texts.accountPhoneNumber());
    const QString error = errorText();
    // Both hosts get the same text, so the banner is right whichever step is shown; an unchanged
    // text leaves them alone.
    if (error != m_shownError) {
        m_shownError = error;
        replaceProfileBanner(m_inputErrorHost, m_inputStep, error);
        replaceProfileBanner(m_codeErrorHost, m_codeStep, error);
    }
    ZuvoContainedButtonConfig send = m_send->config();
    send.text = texts.contactSendCode();
    const bool loading
        = m_bloc->state().contactActionLoading && (m_sending || m_verifying || m_resending);
    send.status = loading ? ZuvoContainedStatus::loading
        : canSendCode()   ? ZuvoContainedStatus::Default
                          : ZuvoContainedStatus::disable;
    m_send->setConfig(send);

    // The code page needs a usable token as well as the step; otherwise the input page is shown
    // and the panel dropped.
    const bool code = m_step == Step::code && m_challenge && m_challenge->sessionToken;
    m_steps->setCurrentWidget(code ? m_codeStep : m_inputStep);
    if (!code) {
        if (m_otp) {
            // Deleted later because this can run inside the panel's own onBack callback, through
            // back(), and an immediate delete would destroy the panel during its call.
            m_otp->deleteLater();
            m_otp = nullptr;
        }
        return;
    }
    OtpPanelInputs inputs;
    inputs.maskedDestination = m_challenge->masked.value_or(QString());
    inputs.isVerifying = m_verifying;
    inputs.isResending = m_resending;
    inputs.onBack = [this] { back(); };
    inputs.backLabel = texts.back();
    inputs.onVerify = [this](const QString &value) { verifyOtp(value); };
    inputs.onResend = [this] { resendOtp(); };
    inputs.cooldownSeconds = m_challenge->cooldownSeconds();
    inputs.secondsRemaining = m_challenge->cooldownSecondsRemaining();
    inputs.resendAvailableUntil = m_challenge->resendAvailableUntil;
    inputs.resendAvailableIn = m_challenge->resendAvailableIn;
    inputs.showEmailHint = email;
    // A new challenge gives a fresh panel.
    if (m_otp && m_otp->property("sessionToken").toString() != *m_challenge->sessionToken) {
        m_otp->deleteLater();
        m_otp = nullptr;
    }
    // The token stored as a property tells whether the panel belongs to this challenge: the same
    // token updates the panel in place, a different one has just led to its removal above.
    if (!m_otp) {
        m_otp = new OtpVerificationPanel(inputs, {}, m_codeStep);
        m_otp->setProperty("sessionToken", *m_challenge->sessionToken);
        // Index 0 puts the panel above the error host, which the constructor added first.
        m_codeLayout->insertWidget(0, m_otp);
    } else {
        m_otp->setInputs(inputs);
    }
}

void ContactEditSheetBody::paintEvent(QPaintEvent *)
{
    const StyledCVontext c(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Extended by 16 at the bottom so that only the upper corners appear rounded.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    painter.fillPath(shape, c.colors().surface());
    if (auto *handle = findChild<QWidget *>(QStringLiteral("sheetHandle"))) {
        QPainterPath bar;
        const qreal radius = ZuvoBottomSheetStyle::standard().handleRadius;
        bar.addRoundedRect(QRectF(handle->geometry()), radius, radius);
        painter.fillPath(bar, c.colors().border());
    }
}

void ContactEditSheetBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    // The body is built without a parent, before it sits in the sheet, so texts that depend on its
    // surroundings are set again here.
    render();
}

QCoro::Task<bool> showContactEditSheet(
    QWidget *context, std::shared_ptr<ProfileBloc> bloc, ProfileContactField field, UserModel user)
{
    ZuvoSheetBuilder builder
        = [bloc, field, user](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        QPointer<ZuvoBottomSheet> guard(sheet);
        // The page behind the veil is blurred as lightly as the sheet's own backdrop.
        sheet->setBarrier(0.45, ZuvoBottomSheetStyle::standard().contentSigma);
        // Sized by its step and banner; a change slides to the new height.
        sheet->fitContent(std::chrono::milliseconds(220));
        return new ContactEditSheetBody(bloc, field, user, [guard](bool verified) {
            if (guard)
                guard->close(verified);
        });
    };
    // Guards against the page being destroyed while the sheet is open.
    QPointer<QWidget> page(context);
    const std::optional<bool> verified
        = co_await showZuvoModalBottomSheet<bool>(context, std::move(builder), 0.7, 0.9, 0.3);
    // The notice goes to the page: the sheet is hidden by the time it would show.
    if (verified == true && page)
        ZuvoSnackBar(page,
            field == ProfileContactField::email
                ? StyledCVontext(page).texts().contactEmailVerified()
                : StyledCVontext(page).texts().contactPhoneVerified());
    // A sheet closed without a result counts as not verified.
    co_return verified.value_or(false);
}

} // namespace zuvo
