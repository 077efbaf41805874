/*
 * Shows the sign-in and sign-up tabs in one card and drives them from LoginBloc. User actions are
 * checked in the submit methods and added to the bloc as events; each change of the bloc's state
 * comes back through onStateChanged, which calls render to pick the page, the error line and the
 * OTP panel anew. The current tab is kept by the screen itself and not by the bloc. When the state
 * turns to login success, the screen closes its notices and moves on, to the profile completion or
 * the main page depending on the gate.
 */
#include "features/login/login_screen.h"

#include "constants/app_constant.h"
#include "core/auth/profile_completion_gate.h"
#include "core/auth/username_availability_controller.h"
#include "core/extension/extensions.h"
#include "core/extension/url_actions.h"
#include "core/network/api_error_localization.h"
#include "core/utils/detach.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/login/widgets/login_channel_panel.h"
#include "features/login/widgets/login_sign_in_forms.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "share/account/widgets/login_notice.h"
#include "share/account/widgets/login_widgets.h"
#include "share/account/widgets/otp_verification_panel.h"
#include "style/app_colors.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>

namespace zuvo {

namespace {

constexpr int kCardMaxWidth = 600;
constexpr int kLoginEdge = 16;
constexpr int kLoginCardRadius = 16;

// Paints the card: the theme's card colour with rounded corners.
class LoginCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kLoginCardRadius, kLoginCardRadius);
        painter.fillPath(shape, StyledCVontext(this).colors().surface());
    }
};

// Shows one page; the hidden ones stop counting for the stack's height, so the card fits the form
// it shows.
void showPage(QStackedWidget *stack, QWidget *page)
{
    for (int i = 0; i < stack->count(); ++i) {
        QWidget *each = stack->widget(i);
        const bool current = each == page;
        // QStackedWidget asks for the height of its tallest page but counts a vertically Ignored
        // page as zero. With pages of 300 and 500 and the first one shown, the stack asks for 300
        // and not 500. The horizontal policy stays Preferred, so the width still follows the
        // widest page.
        each->setSizePolicy(
            QSizePolicy::Preferred, current ? QSizePolicy::Maximum : QSizePolicy::Ignored);
    }
    if (stack->currentWidget() != page)
        stack->setCurrentWidget(page);
    stack->updateGeometry();
}

} // namespace

// The two tabs; takes no pointer input while disabled.
class LoginTabBar : public QWidget
{
public:
    explicit LoginTabBar(std::function<void(int)> onSelect, QWidget *parent)
        : QWidget(parent)
        , m_onSelect(std::move(onSelect))
    {
        setObjectName(QStringLiteral("loginTabs"));
        setFixedHeight(44);
    }
    // The bar never changes its own selection: a press is reported through m_onSelect, and the
    // highlight moves when the screen answers with a new call to this method.
    void setLabels(QString first, QString second, int selected)
    {
        m_labels = { std::move(first), std::move(second) };
        m_selected = selected;
        update();
    }
    void select(int index)
    {
        // Qt already withholds mouse events from a disabled widget; the check extends the lock to
        // direct calls of select.
        if (isEnabled() && m_onSelect)
            m_onSelect(index);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Tab 0 sits at the start edge, so the halves swap in a right-to-left layout. In a bar 400
        // wide, a press at x = 100 means tab 0 from left to right and tab 1 from right to left.
        int index = event->position().x() < width() / 2.0 ? 0 : 1;
        if (layoutDirection() == Qt::RightToLeft)
            index = 1 - index;
        select(index);
    }
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext c(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(c.textStyle().body().pixelSize);
        f.setWeight(QFont::DemiBold);
        painter.setFont(f);
        const int half = width() / 2;
        for (int i = 0; i < 2; ++i) {
            // The same mirroring as in mousePressEvent; the two must agree, or a press would
            // select the tab drawn on the other side.
            const int visual = layoutDirection() == Qt::RightToLeft ? 1 - i : i;
            const QRect cell(visual * half, 0, half, height() - 3);
            const bool on = i == m_selected;
            painter.setPen(on ? c.colors().primary() : c.colors().textSecondary());
            // value(i) gives empty text for a missing index, so a paint before the first setLabels
            // draws blank tabs instead of reading out of range.
            painter.drawText(cell, Qt::AlignCenter, m_labels.value(i));
            // Both underlines start 3 pixels above the bottom, at y = 41 of the fixed height 44;
            // the selected one is 3 pixels thick and the other 1.
            painter.fillRect(QRect(cell.left(), height() - 3, half, on ? 3 : 1),
                on ? c.colors().primary() : c.colors().border());
        }
    }

private:
    std::function<void(int)> m_onSelect;
    QStringList m_labels;
    int m_selected = 0;
};

LoginScreen::LoginScreen(std::shared_ptr<LoginBloc> bloc, Services services, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_services(std::move(services))
    , m_identifier(new TextEditingController(this))
    , m_password(new TextEditingController(this))
    , m_phone(new TextEditingController(this))
{
    setObjectName(QStringLiteral("loginScreen"));
    // Services left empty by the caller get a working default here, so the rest of the screen can
    // call go, openBrowser and nowSeconds without checking them. The gate lookup and syncGate get
    // none and are checked where they are used.
    if (!m_services.go)
        m_services.go = [](const QString &path) {
            if (AppRouter *router = AppRouters::router())
                detach(router->go(path), "LoginScreen: leaving");
        };
    if (!m_services.openBrowser)
        m_services.openBrowser = [this](const QString &url) {
            detach(UrlActions::openBrowser(url, this), "LoginScreen: browser");
        };
    if (!m_services.nowSeconds)
        m_services.nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };

    // Created before buildPages, which hands it to the sign-up form.
    m_usernameAvailability = new UsernameAvailabilityController(std::nullopt, false,
        m_services.usernameClient, UsernameAvailabilityController::defaultDebounce,
        UsernameAvailabilityController::defaultAnswerTimeout, this);
    // The callback may be called late, so it holds a QPointer, which turns null when the screen is
    // destroyed, rather than a bare this.
    QPointer<LoginScreen> guard(this);
    m_usernameAvailability->setChangeCallback([guard] {
        if (guard)
            guard->render();
    });

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(canvas);
    outer->setContentsMargins(kLoginEdge, kLoginEdge, kLoginEdge, kLoginEdge);
    outer->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_card = new LoginCard(canvas);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setMaximumWidth(kCardMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // The stretch of 100 against 1 on either side gives the card nearly all the width until its
    // maximum applies. On a canvas 1000 wide, 968 remain inside the edges; the card stops at 600
    // and the side stretches share the other 368, which centres it.
    row->addWidget(m_card, 100);
    row->addStretch(1);
    outer->addLayout(row);
    scroll->setWidget(canvas);
    auto *rootLayout = new QVBoxLayout(this);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    ZuvoIconButtonConfig back;
    back.bordered = true;
    back.onTap = [this] { goBack(); };
    m_back = new ZuvoIconButton(back, this);
    m_back->setObjectName(QStringLiteral("loginBack"));
    m_back->setAccessibleName(QStringLiteral("back"));
    // Stays hidden until showEvent has looked at the navigator's depth.
    m_back->hide();
    // At the start edge: the row follows the interface direction.
    auto *backRow = new QHBoxLayout;
    backRow->setContentsMargins(kLoginEdge, kLoginEdge, kLoginEdge, 0);
    backRow->addWidget(m_back);
    backRow->addStretch(1);
    rootLayout->addLayout(backRow);
    rootLayout->addWidget(scroll);

    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(20, 12, 20, 20);
    card->setSpacing(12);
    m_tabBar = new LoginTabBar([this](int index) { setCurrentTab(index); }, m_card);
    card->addWidget(m_tabBar);
    m_error = makePlainText(m_card, LoginTextRole::error);
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setWordWrap(false);
    card->addWidget(m_error);

    m_pages = new QStackedWidget(m_card);
    // Has to come before the first render and before the bloc is connected, because render uses
    // the forms and hosts created here without null checks.
    buildPages();
    card->addWidget(m_pages);

    // Starts from the bloc's present state, so a bloc that is already in success when the screen
    // is built does not trigger a navigation; only a later change does.
    m_lastLoginSuccess = m_bloc->state().isLoginSuccess();
    connect(m_bloc.get(), &BlocBase::changed, this, &LoginScreen::onStateChanged);
    render();
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    // Reached with nothing beneath it (a redirect replaced the stack), there is nowhere to go
    // back to.
    const AppNavigator *navigator = AppNavigator::of(this);
    // Without a navigator, or with this screen alone on the stack (depth 1), the button stays
    // hidden; from depth 2 on it is shown.
    m_back->setVisible(navigator && navigator->depth() > 1);
    // The constructor's render ran before the screen was shown, so language, direction and style
    // are read once more.
    render();
}

// The router is asked first, and the route stack serves only when there is no router. With
// neither, the press does nothing.
void LoginScreen::goBack()
{
    if (AppRouter *router = AppRouter::of(this)) {
        router->pop();
        return;
    }
    if (RouteStack *stack = routeStackOf(this))
        stack->pop();
}

LoginScreen::~LoginScreen()
{
    if (m_usernameAvailability) {
        // The callback is cleared before the disposal starts, so nothing the controller does from
        // here on can ask a screen under destruction to render.
        m_usernameAvailability->setChangeCallback({});
        detach(m_usernameAvailability->dispose(), "LoginScreen: username check");
    }
}

bool LoginScreen::persian() const
{
    return isPersian(this);
}

bool LoginScreen::busy() const
{
    return m_bloc->state().isBusy();
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StyledCVontext(this).colors().background());
}

// The tabs' pages: the sign-in forms, the code channel choice and the code panel's place on
// the first; the sign-up form and the code panel's place on the second.
void LoginScreen::buildPages()
{
    LoginSignInActions actions;
    actions.emailLogin = [this] { submitEmailUsernameLogin(); };
    actions.phoneLogin = [this] { submitPhonePasswordLogin(); };
    actions.phoneOtp = [this] { submitPhoneOtp(); };
    actions.phoneLoginOrOtp = [this] { submitPhoneLoginOrOtp(); };
    actions.forgotPassword = [this] {
        m_services.openBrowser(
            AppConstant::baseDomainUrl + QStringLiteral("/accounts/password-reset/"));
    };
    actions.switchMode = [this](LoginUiMode mode) { m_bloc->add(SetLoginUiModeEvent { mode }); };

    m_signInForms = new QStackedWidget;
    // Both forms get the same m_password controller. The submit methods can therefore read one
    // password whichever form is shown.
    m_signInForms->addWidget(m_emailForm = new LoginEmailForm(m_identifier, m_password, actions));
    m_signInForms->addWidget(m_phoneForm = new LoginPhoneForm(m_phone, m_password, actions));
    m_signInForms->addWidget(m_channelPanel = new LoginChannelPanel(m_bloc.get()));
    // An empty page that receives the OTP panel when a code is awaited. The sign-up tab has a host
    // of its own, and renderOtp moves the one panel to the host that is needed.
    m_signInOtpHost = new QWidget;
    new QVBoxLayout(m_signInOtpHost);
    m_signInOtpHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_signInForms->addWidget(m_signInOtpHost);
    // The order of insertion matters: render uses m_tab as the page index, so sign-in must be page
    // 0 and sign-up page 1.
    m_pages->addWidget(m_signInForms);

    LoginSignUpActions signUp;
    signUp.submit = [this] { submitSignUp(); };
    signUp.openLink
        = [this](const QString &path) { m_services.openBrowser(AppConstant::baseDomainUrl + path); };
    signUp.changed = [this] { render(); };
    m_signUpPages = new QStackedWidget;
    m_signUpPages->addWidget(
        m_signUpForm = new LoginSignUpForm(m_usernameAvailability, std::move(signUp)));
    m_signUpOtpHost = new QWidget;
    new QVBoxLayout(m_signUpOtpHost);
    m_signUpOtpHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_signUpPages->addWidget(m_signUpOtpHost);
    m_pages->addWidget(m_signUpPages);
}

ZuvoTextField *LoginScreen::identifierField() const
{
    return m_emailForm->identifierField();
}
ZuvoTextField *LoginScreen::emailPasswordField() const
{
    return m_emailForm->passwordField();
}
ZuvoTextField *LoginScreen::phonePasswordField() const
{
    return m_phoneForm->passwordField();
}
ZuvoTextField *LoginScreen::phoneField() const
{
    return m_phoneForm->phoneField();
}
ZuvoContainedButton *LoginScreen::emailLoginButton() const
{
    return m_emailForm->loginButton();
}
ZuvoContainedButton *LoginScreen::phoneLoginButton() const
{
    return m_phoneForm->loginButton();
}
ZuvoContainedButton *LoginScreen::phoneOtpButton() const
{
    return m_phoneForm->otpButton();
}
QWidget *LoginScreen::forgotPasswordButton() const
{
    // Both forms have such a button, so the answer depends on the page: the phone form's while
    // that form is shown, otherwise the email form's, also during the channel choice and the code
    // step.
    return m_signInForms->currentWidget() == m_phoneForm ? m_phoneForm->forgotButton()
                                                         : m_emailForm->forgotButton();
}
QWidget *LoginScreen::toPhoneButton() const
{
    return m_emailForm->toPhoneButton();
}
QWidget *LoginScreen::toEmailButton() const
{
    return m_phoneForm->toEmailButton();
}
QList<QWidget *> LoginScreen::channelButtons() const
{
    return m_channelPanel->channelButtons();
}
QWidget *LoginScreen::channelBackButton() const
{
    return m_channelPanel->backButton();
}
QWidget *LoginScreen::shownSignInForm() const
{
    return m_signInForms->currentWidget();
}

LoginScreen::SignUpFields LoginScreen::signUpTexts() const
{
    return m_signUpForm->texts();
}
ZuvoTextField *LoginScreen::signUpField(const char *name) const
{
    return m_signUpForm->field(name);
}
ZuvoContainedButton *LoginScreen::signUpButton() const
{
    return m_signUpForm->submitButton();
}
QWidget *LoginScreen::usernameSpinner() const
{
    return m_signUpForm->usernameSpinner();
}
QWidget *LoginScreen::passwordRuleList() const
{
    return m_signUpForm->ruleList();
}
QList<std::pair<QString, bool>> LoginScreen::shownPasswordRules() const
{
    return m_signUpForm->shownRules();
}

void LoginScreen::setCurrentTab(int tab)
{
    // Selecting the current tab again, or an index outside 0 and 1, changes nothing. The lock is
    // not tested here; it is applied by render, which disables the tab bar.
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    render();
}

void LoginScreen::setTermsAccepted(bool accepted)
{
    m_signUpForm->setTermsAccepted(accepted);
}

bool LoginScreen::tabsLocked() const
{
    const LoginState &s = m_bloc->state();
    // Besides running requests, the code step locks the tabs too, since m_tab decides where the
    // panel sits and whether a code counts as a sign-up.
    return s.isBusy() || s.uiMode == LoginUiMode::otpVerify;
}

QString LoginScreen::errorLine() const
{
    // isVisibleTo asks whether the label would show if the card did, so the answer is right even
    // while the window itself is hidden.
    return m_error->isVisibleTo(m_card) ? m_error->text() : QString();
}

// Brings every part of the screen in line with the bloc's state, the current tab, the language and
// the theme. It adds no events to the bloc itself, so it can be called again whenever one of these
// may have changed.
void LoginScreen::render()
{
    const LoginState &s = m_bloc->state();
    const bool fa = persian();
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    ZuvoIconButtonConfig back = m_back->config();
    back.svgAsset = backArrowAsset(StyledCVontext(this).getLocaleDirectionRTL());
    // The button is reconfigured only when the arrow really changes, which happens when the layout
    // direction flips, and not on each render.
    if (back.svgAsset != m_back->config().svgAsset)
        m_back->setConfig(back);
    m_tabBar->setLabels(texts.logIn(), texts.loginSignUp(), m_tab);
    m_tabBar->setEnabled(!tabsLocked());
    QString error;
    if (s.error)
        error = ApiErrorLocalization::localizedMessage(
            *s.error, fa, StyledCVontext(this).languageCode());
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    QFont errorFont = m_error->font();
    errorFont.setPixelSize(StyledCVontext(this).isDesktop() ? 16 : 11);
    m_error->setFont(errorFont);

    showPage(m_pages, m_pages->widget(m_tab));

    // The code page needs more than the mode: a challenge with a non-empty session token must be
    // there as well. In otpVerify mode without one, the choice below falls through to the email
    // form.
    const bool otpShown = s.uiMode == LoginUiMode::otpVerify && s.otpChallenge
        && s.otpChallenge->sessionToken && !s.otpChallenge->sessionToken->isEmpty();
    if (otpShown)
        showPage(m_signInForms, m_signInOtpHost);
    else if (s.uiMode == LoginUiMode::channelChoice)
        showPage(m_signInForms, m_channelPanel);
    else if (s.uiMode == LoginUiMode::phone)
        showPage(m_signInForms, m_phoneForm);
    else
        showPage(m_signInForms, m_emailForm);

    m_emailForm->render(s, fa);
    m_phoneForm->render(s, fa);
    m_channelPanel->render(s, fa);
    renderOtp(s);
    // Whatever the challenge's purpose: a sign-up answered without one still awaits its code here.
    showPage(m_signUpPages, otpShown ? m_signUpOtpHost : m_signUpForm);
    m_signUpForm->render(s, fa);
}

void LoginScreen::renderOtp(const LoginState &s)
{
    const bool fa = persian();
    const bool shown = s.uiMode == LoginUiMode::otpVerify && s.otpChallenge
        && s.otpChallenge->sessionToken && !s.otpChallenge->sessionToken->isEmpty();
    if (!shown) {
        // deleteLater waits for the event loop. The panel's own onBack or onVerify can lead to
        // this point, and deleting it at once could destroy it while its callback is still
        // running.
        if (m_otp)
            m_otp->deleteLater();
        m_otp = nullptr;
        m_otpToken.clear();
        return;
    }
    const OtpChallengeResponse &c = *s.otpChallenge;
    // Gathered afresh on each render from the challenge and the running action, so one set of
    // inputs serves both a new panel and an existing one.
    OtpPanelInputs in;
    in.maskedDestination = c.masked.value_or(QString());
    in.isVerifying = s.loadingAction == LoginLoadingAction::otpVerify;
    in.isResending = s.loadingAction == LoginLoadingAction::otpResend;
    in.cooldownSeconds = c.cooldownSeconds();
    // Taken from the nowSeconds service, the same clock that is given to the panel below, so both
    // count the cooldown from one time source.
    in.secondsRemaining = c.cooldownSecondsRemaining(m_services.nowSeconds());
    in.resendAvailableUntil = c.resendAvailableUntil;
    in.resendAvailableIn = c.resendAvailableIn;
    in.showEmailHint = !isPhoneOtpDestination(c.channel, c.masked, s.previousUiMode);
    in.backLabel = editContactLabel(s.previousUiMode, c.channel, c.masked).text(fa);
    in.onBack = [this] { m_bloc->add(ClearOtpChallengeEvent {}); };
    // Reads the challenge when the code is entered and not when the panel was built, and drops the
    // code if the challenge has gone in the meantime. A challenge without a purpose leads to
    // RegisterOtpVerifyEvent on tab 1 and to LoginOtpVerifyEvent on tab 0.
    in.onVerify = [this](const QString &code) {
        const auto &challenge = m_bloc->state().otpChallenge;
        if (!challenge || !challenge->sessionToken || challenge->sessionToken->isEmpty())
            return;
        // A code awaited on the sign-up tab confirms the sign-up, even when the service left the
        // challenge's purpose out.
        if (challenge->purpose == QLatin1String("register") || m_tab == 1)
            m_bloc->add(RegisterOtpVerifyEvent { *challenge->sessionToken, code });
        else
            m_bloc->add(LoginOtpVerifyEvent { *challenge->sessionToken, code });
    };
    // Copied, because c refers into the bloc's state, which may have changed by the time the
    // resend callback runs.
    const QString token = *c.sessionToken;
    in.onResend = [this, token] {
        // A second press while a resend is still running is ignored.
        if (m_bloc->state().loadingAction == LoginLoadingAction::otpResend)
            return;
        m_bloc->add(OtpResendEvent { token });
    };
    // A new session token is a new challenge: a fresh panel with an empty field.
    if (!m_otp || m_otpToken != token) {
        if (m_otp)
            m_otp->deleteLater();
        m_otp = new OtpVerificationPanel(in, m_services.nowSeconds);
        m_otpToken = token;
    } else {
        // Same token, same challenge: the panel is kept and only its inputs change, as when
        // verification starts or ends.
        m_otp->setInputs(in);
    }
    // The panel sits on the tab the viewer is on: the tabs are locked while a code is awaited, so
    // a panel on the other tab could never be reached.
    QWidget *host = m_tab == 1 ? m_signUpOtpHost : m_signInOtpHost;
    // A new panel has no parent yet and always passes here; an existing one does so only after a
    // change of tab. setParent hides a widget, hence the explicit show.
    if (m_otp->parentWidget() != host) {
        m_otp->setParent(host);
        host->layout()->addWidget(m_otp);
        m_otp->show();
    }
}

void LoginScreen::onStateChanged()
{
    render();
    const bool success = m_bloc->state().isLoginSuccess();
    // Acts on the change and not on the state. Going from false to true leaves the screen once,
    // further changes while success holds do nothing, and a return to false arms it again.
    if (success == m_lastLoginSuccess)
        return;
    m_lastLoginSuccess = success;
    if (!success)
        return;
    // Credential saving of the platform's autofill has no counterpart on this desktop.
    if (auto *host = ZuvoSnackBarHost::of(this))
        host->hideCurrent();
    FormErrorNotice::dismiss(this);
    leaveAfterLoginSuccess();
}

namespace {
// sync is taken by value so that the function object, with whatever it captured, lives in this
// coroutine's frame until the awaited task ends, even if the screen and its services are gone by
// then.
QCoro::Task<void> swallowGateSync(std::function<QCoro::Task<void>()> sync)
{
    try {
        co_await sync();
    } catch (...) {
        // The navigation was already decided from the gate's value.
    }
}
} // namespace

void LoginScreen::leaveAfterLoginSuccess()
{
    // The refresh is started but not awaited, so a slow or failing one cannot hold up the
    // navigation.
    if (m_services.syncGate)
        detach(swallowGateSync(m_services.syncGate), "LoginScreen: gate refresh");
    const auto gate = m_services.gate ? m_services.gate() : nullptr;
    // Only a gate that is present and holds true leads to profile completion; a missing gate or
    // any other value leads to the main page.
    const bool mustComplete = gate && gate->value() == true;
    m_services.go(
        mustComplete ? QStringLiteral("/profileCompletion") : QStringLiteral("/mainWrapper"));
}

void LoginScreen::showFormError(const QString &message)
{
    FormErrorNotice::show(this, message);
}

void LoginScreen::submitEmailUsernameLogin()
{
    if (busy())
        return;
    // The identifier is trimmed before the check, so spaces alone count as empty. The password is
    // taken as typed, and a single space passes as one.
    const QString identifier = m_identifier->text().trimmed();
    const QString password = m_password->text();
    if (identifier.isEmpty() || password.isEmpty()) {
        ZuvoSnackBar(this, login_texts::enterCredentials().text(persian()));
        return;
    }
    m_bloc->add(LoginWithPasswordEvent { identifier, password });
}

void LoginScreen::submitPhonePasswordLogin()
{
    if (busy())
        return;
    const QString phone = m_phone->text().trimmed();
    const QString password = m_password->text();
    if (phone.isEmpty() || password.isEmpty())
        return showFormError(login_texts::enterCredentials().text(persian()));
    // Must stay ahead of the event below, which dereferences the normalized number without
    // checking that there is one.
    if (const auto error = validateIranPhoneIfPresent(phone))
        return showFormError(error->text(persian()));
    m_bloc->add(LoginWithPasswordEvent { *normalizedIranPhone(phone, true), password });
}

void LoginScreen::submitPhoneOtp()
{
    if (busy())
        return;
    const QString phone = m_phone->text().trimmed();
    if (phone.isEmpty())
        return showFormError(login_texts::enterPhone().text(persian()));
    if (const auto error = validateIranPhoneIfPresent(phone))
        return showFormError(error->text(persian()));
    // The number goes out together with its region, "+98", unlike in the password login, where the
    // normalized phone is sent as the identifier alone.
    m_bloc->add(LoginPhoneOtpStartEvent { *normalizedIranPhone(phone), QStringLiteral("+98") });
}

void LoginScreen::submitPhoneLoginOrOtp()
{
    // The password field makes the choice: any text in it, even a single space, means a password
    // login, and an empty field asks for a code. The chosen method does its own checks.
    if (!m_password->text().isEmpty())
        submitPhonePasswordLogin();
    else
        submitPhoneOtp();
}

void LoginScreen::submitSignUp()
{
    if (busy())
        return;
    // The form is read once, so the requirements are checked against the same values that are
    // later sent.
    const SignUpInput input = m_signUpForm->input();
    const QList<LoginMessage> unmet = signupUnmetRequirements(input,
        { m_usernameAvailability->status(),
            m_usernameAvailability->canUseUsername(input.username) });
    // Of several unmet requirements only the first is shown, so the order in which
    // signupUnmetRequirements lists them decides what the user is told first.
    if (!unmet.isEmpty())
        return showFormError(unmet.first().text(persian()));
    m_bloc->add(signUpEventFor(input, m_usernameAvailability->submitUsername(input.username)));
}

} // namespace zuvo
