#include "features/login/login_screen.h"

#include "constants/app_constant.h"
#include "core/auth/profile_completion_gate.h"
#include "core/auth/username_availability_controller.h"
#include "core/di/service_locator.h"
#include "core/extension/extensions.h"
#include "core/extension/url_actions.h"
#include "core/network/api_error_localization.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/login/widgets/login_notice.h"
#include "features/login/widgets/login_widgets.h"
#include "features/login/widgets/otp_verification_panel.h"
#include "features/profile/data/repository/profile_repository.h"
#include "features/profile/data/repository/sync_profile_completion.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "style/app_colors.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <limits>

namespace zuvo {

namespace {

constexpr int kCardMaxWidth = 600;
constexpr int kLoginEdge = 16;
constexpr int kLoginCardRadius = 16;
constexpr qreal kFull = std::numeric_limits<qreal>::infinity();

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

ZuvoContainedButtonConfig wideButton(bool gradient, bool glass, std::function<void()> action)
{
    ZuvoContainedButtonConfig c;
    c.size = ZuvoContainedSize::medium;
    c.height = 48;
    c.width = kFull;
    c.isGradient = gradient;
    c.isGlass = glass;
    c.onPressed = std::move(action);
    return c;
}

// The password field of the email and phone forms; submitting it sends the form.
ZuvoTextField *makePasswordField(
    TextEditingController *controller, std::function<void()> submit, QWidget *parent)
{
    ZuvoTextFieldConfig password;
    password.controller = controller;
    password.labelText = QString();
    password.isPassword = true;
    password.textDirection = Qt::LeftToRight;
    password.autofillHints = { QStringLiteral("password") };
    password.textInputAction = ZuvoTextInputAction::done;
    password.onSubmitted = [submit = std::move(submit)](const QString &) { submit(); };
    return new ZuvoTextField(password, parent);
}

// A page of the card: named, laid out as a column without margins.
QVBoxLayout *pageColumn(QWidget *page, const QString &name, int spacing)
{
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

void setButton(ZuvoContainedButton *button, const QString &text, ZuvoContainedStatus status)
{
    if (button->config().text == text && button->config().status == status)
        return;
    ZuvoContainedButtonConfig c = button->config();
    c.text = text;
    c.status = status;
    button->setConfig(c);
}

// Shows one page; the hidden ones stop counting for the stack's height, so the card fits the form
// it shows.
void showPage(QStackedWidget *stack, QWidget *page)
{
    for (int i = 0; i < stack->count(); ++i) {
        QWidget *each = stack->widget(i);
        const bool current = each == page;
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
    void setLabels(QString first, QString second, int selected)
    {
        m_labels = { std::move(first), std::move(second) };
        m_selected = selected;
        update();
    }
    void select(int index)
    {
        if (isEnabled() && m_onSelect)
            m_onSelect(index);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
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
            const int visual = layoutDirection() == Qt::RightToLeft ? 1 - i : i;
            const QRect cell(visual * half, 0, half, height() - 3);
            const bool on = i == m_selected;
            painter.setPen(on ? c.colors().primary() : c.colors().textSecondary());
            painter.drawText(cell, Qt::AlignCenter, m_labels.value(i));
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
    if (!m_services.gate)
        m_services.gate = [] { return sl().get<ProfileCompletionGate>(); };
    if (!m_services.go)
        m_services.go = [](const QString &path) {
            if (AppRouter *router = AppRouters::router())
                detach(router->go(path), "LoginScreen: leaving");
        };
    if (!m_services.syncGate)
        m_services.syncGate = [] { return syncProfileCompletionGateInBackground(); };
    if (!m_services.openBrowser)
        m_services.openBrowser = [](const QString &url) {
            detach(UrlActions::openBrowser(url), "LoginScreen: browser");
        };
    if (!m_services.nowSeconds)
        m_services.nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };

    m_signUp = { new TextEditingController(this), new TextEditingController(this),
        new TextEditingController(this), new TextEditingController(this),
        new TextEditingController(this), new TextEditingController(this),
        new TextEditingController(this) };
    m_usernameAvailability = new UsernameAvailabilityController(std::nullopt, false,
        m_services.usernameClient, UsernameAvailabilityController::defaultDebounce,
        UsernameAvailabilityController::defaultAnswerTimeout, this);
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
    row->addWidget(m_card, 100);
    row->addStretch(1);
    outer->addLayout(row);
    scroll->setWidget(canvas);
    auto *rootLayout = new QVBoxLayout(this);
    rootLayout->setContentsMargins(0, 0, 0, 0);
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
    m_signInForms = new QStackedWidget;
    m_signInForms->addWidget(m_emailForm = buildEmailForm());
    m_signInForms->addWidget(m_phoneForm = buildPhoneForm());
    m_signInForms->addWidget(m_channelPanel = buildChannelPanel());
    m_signInOtpHost = new QWidget;
    new QVBoxLayout(m_signInOtpHost);
    m_signInOtpHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_signInForms->addWidget(m_signInOtpHost);
    m_pages->addWidget(m_signInForms);
    m_signUpPages = new QStackedWidget;
    m_signUpPages->addWidget(m_signUpForm = buildSignUpForm());
    m_signUpOtpHost = new QWidget;
    new QVBoxLayout(m_signUpOtpHost);
    m_signUpOtpHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_signUpPages->addWidget(m_signUpOtpHost);
    m_pages->addWidget(m_signUpPages);
    card->addWidget(m_pages);

    for (TextEditingController *text : { m_signUp.firstName, m_signUp.lastName, m_signUp.username,
             m_signUp.email, m_signUp.phone, m_signUp.password, m_signUp.repeat })
        connect(text, &TextEditingController::textChanged, this, [this] { render(); });

    m_lastLoginSuccess = m_bloc->state().isLoginSuccess();
    connect(m_bloc.get(), &BlocBase::changed, this, &LoginScreen::onStateChanged);
    render();
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
}

LoginScreen::~LoginScreen()
{
    if (m_usernameAvailability) {
        m_usernameAvailability->setChangeCallback({});
        detach(m_usernameAvailability->dispose(), "LoginScreen: username check");
    }
}

QCoro::Task<void> LoginScreen::syncProfileCompletionGateInBackground()
{
    co_await syncProfileCompletionGate(
        sl().get<IProfileRepository>(), sl().get<ProfileCompletionGate>());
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

QWidget *LoginScreen::buildEmailForm()
{
    auto *form = new QWidget;
    auto *column = pageColumn(form, QStringLiteral("emailForm"), 12);
    auto *greeting = makePlainText(form, LoginTextRole::greeting);
    m_greetings << greeting;
    column->addWidget(greeting);

    ZuvoTextFieldConfig identifier;
    identifier.controller = m_identifier;
    identifier.labelText = QString();
    identifier.textDirection = Qt::LeftToRight;
    identifier.autofillHints = { QStringLiteral("username") };
    identifier.textInputAction = ZuvoTextInputAction::next;
    identifier.onSubmitted
        = [this](const QString &) { m_emailPasswordField->editor()->setFocus(); };
    m_identifierField = new ZuvoTextField(identifier, form);
    m_identifierField->setObjectName(QStringLiteral("identifierField"));
    column->addWidget(m_identifierField);

    m_emailPasswordField = makePasswordField(
        m_password, [this] { submitEmailUsernameLogin(); }, form);
    column->addWidget(m_emailPasswordField);

    column->addWidget(makeForgotButton(form), 0, Qt::AlignLeading);

    auto solid = wideButton(false, false, [this] { submitEmailUsernameLogin(); });
    m_emailLogin = new ZuvoContainedButton(solid, form);
    column->addWidget(m_emailLogin);

    auto *toPhone = makeLinkButton(form);
    connect(toPhone, &QPushButton::clicked, this,
        [this] { m_bloc->add(SetLoginUiModeEvent { LoginUiMode::phone }); });
    m_toPhone = toPhone;
    column->addWidget(toPhone, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return form;
}

QPushButton *LoginScreen::makeForgotButton(QWidget *form)
{
    auto *forgot = makeLinkButton(form);
    connect(forgot, &QPushButton::clicked, this, [this] {
        m_services.openBrowser(
            AppConstant::baseDomainUrl + QStringLiteral("/accounts/password-reset/"));
    });
    m_forgotButtons << forgot;
    return forgot;
}

QWidget *LoginScreen::buildPhoneForm()
{
    auto *form = new QWidget;
    auto *column = pageColumn(form, QStringLiteral("phoneForm"), 12);
    auto *greeting = makePlainText(form, LoginTextRole::greeting);
    m_greetings << greeting;
    column->addWidget(greeting);

    m_phoneRow = new RegionPhoneRow(
        m_phone, [this](const QString &) { m_phonePasswordField->editor()->setFocus(); },
        ZuvoTextInputAction::next, form);
    column->addWidget(m_phoneRow);

    m_phonePasswordField = makePasswordField(
        m_password, [this] { submitPhoneLoginOrOtp(); }, form);
    column->addWidget(m_phonePasswordField);

    column->addWidget(makeForgotButton(form), 0, Qt::AlignLeading);

    m_phoneLogin = new ZuvoContainedButton(
        wideButton(true, false, [this] { submitPhonePasswordLogin(); }), form);
    column->addWidget(m_phoneLogin);
    m_phoneOtp
        = new ZuvoContainedButton(wideButton(false, true, [this] { submitPhoneOtp(); }), form);
    column->addWidget(m_phoneOtp);

    auto *toEmail = makeLinkButton(form);
    connect(toEmail, &QPushButton::clicked, this,
        [this] { m_bloc->add(SetLoginUiModeEvent { LoginUiMode::emailUsername }); });
    m_toEmail = toEmail;
    column->addWidget(toEmail, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return form;
}

QWidget *LoginScreen::buildChannelPanel()
{
    auto *panel = new QWidget;
    auto *column = pageColumn(panel, QStringLiteral("channelPanel"), 12);
    m_channelTitle = makePlainText(panel, LoginTextRole::title);
    m_channelTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(m_channelTitle);
    m_channelList = new QVBoxLayout;
    m_channelList->setSpacing(8);
    column->addLayout(m_channelList);
    auto *back = makeLinkButton(panel);
    connect(back, &QPushButton::clicked, this, [this] { m_bloc->add(ClearOtpChallengeEvent {}); });
    m_channelBack = back;
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return panel;
}

QWidget *LoginScreen::buildSignUpForm()
{
    auto *form = new QWidget;
    auto *column = pageColumn(form, QStringLiteral("signUpForm"), 10);
    auto *greeting = makePlainText(form, LoginTextRole::greeting);
    greeting->setObjectName(QStringLiteral("signUpGreeting"));
    column->addWidget(greeting);

    static const QRegularExpression emailClass(QStringLiteral("^[a-zA-Z0-9@._+\\-]$"));
    static const QRegularExpression passwordClass(QStringLiteral("^[a-zA-Z0-9@!#$%^&*_.]$"));

    auto addField = [&](const char *name, TextEditingController *text, ZuvoTextFieldConfig config,
                        std::function<void()> next) {
        config.controller = text;
        config.labelText = QString();
        config.textInputAction = ZuvoTextInputAction::next;
        config.onSubmitted = [next](const QString &) { next(); };
        auto *field = new ZuvoTextField(config, form);
        field->setObjectName(QString::fromLatin1(name));
        m_signUpFields.insert(QString::fromLatin1(name), field);
        column->addWidget(field);
        return field;
    };
    auto focus = [this](const char *name) {
        return [this, name] {
            if (auto *field = m_signUpFields.value(QString::fromLatin1(name)))
                field->editor()->setFocus();
            else if (QString::fromLatin1(name) == QLatin1String("phone"))
                phoneField()->editor()->setFocus();
        };
    };
    addField("firstName", m_signUp.firstName, {}, focus("lastName"));
    addField("lastName", m_signUp.lastName, {}, focus("username"));
    ZuvoTextFieldConfig username;
    username.textDirection = Qt::LeftToRight;
    username.onChanged
        = [this](const QString &text) { m_usernameAvailability->onUsernameChanged(text); };
    addField("username", m_signUp.username, username, focus("email"));
    m_usernameSpinner = new ZuvoProgressSpinner(ZuvoProgressSpinnerConfig::small(), form);
    m_usernameSpinner->setObjectName(QStringLiteral("usernameSpinner"));
    column->addWidget(m_usernameSpinner, 0, Qt::AlignLeading);
    ZuvoTextFieldConfig email;
    email.textDirection = Qt::LeftToRight;
    email.inputFormatters = { allowOnly(emailClass) };
    addField("email", m_signUp.email, email,
        [this] { m_signUpFields.value(QStringLiteral("signUpPhone"))->editor()->setFocus(); });
    auto *phoneRow = new RegionPhoneRow(
        m_signUp.phone,
        [this](const QString &) {
            m_signUpFields.value(QStringLiteral("password"))->editor()->setFocus();
        },
        ZuvoTextInputAction::next, form);
    phoneRow->field()->setObjectName(QStringLiteral("signUpPhone"));
    m_signUpFields.insert(QStringLiteral("signUpPhone"), phoneRow->field());
    column->addWidget(phoneRow);

    ZuvoTextFieldConfig password;
    password.isPassword = true;
    password.textDirection = Qt::LeftToRight;
    password.inputFormatters = { allowOnly(passwordClass) };
    addField("password", m_signUp.password, password, focus("repeatPassword"));
    m_rules = new QWidget(form);
    m_rules->setObjectName(QStringLiteral("passwordRules"));
    m_rulesLayout = new QVBoxLayout(m_rules);
    m_rulesLayout->setContentsMargins(0, 4, 0, 0);
    m_rulesLayout->setSpacing(2);
    column->addWidget(m_rules);
    auto *repeat
        = addField("repeatPassword", m_signUp.repeat, password, [this] { submitSignUp(); });
    ZuvoTextFieldConfig repeatConfig = repeat->config();
    Q_UNUSED(repeatConfig)

    auto *terms = new QWidget(form);
    auto *termsRow = new QHBoxLayout(terms);
    termsRow->setContentsMargins(0, 0, 0, 0);
    m_terms = new QCheckBox(terms);
    m_terms->setObjectName(QStringLiteral("termsCheck"));
    m_terms->setFixedSize(24, 24);
    connect(m_terms, &QCheckBox::toggled, this, [this](bool on) { setTermsAccepted(on); });
    termsRow->addWidget(m_terms, 0, Qt::AlignTop);
    m_termsText = new ZuvoText(
        QString(), [](const StyledCVontext &s) { return s.textStyle().caption(); },
        [](const StyledCVontext &s) { return s.colors().textPrimary(); }, terms);
    m_termsText->setWordWrap(true);
    m_termsText->setTextFormat(Qt::RichText);
    connect(m_termsText, &QLabel::linkActivated, this,
        [this](const QString &link) { m_services.openBrowser(AppConstant::baseDomainUrl + link); });
    termsRow->addWidget(m_termsText, 1);
    column->addWidget(terms);

    m_signUpButton
        = new ZuvoContainedButton(wideButton(true, false, [this] { submitSignUp(); }), form);
    m_signUpButton->setObjectName(QStringLiteral("signUpSubmit"));
    column->addWidget(m_signUpButton);
    column->addStretch(1);
    return form;
}

ZuvoTextField *LoginScreen::phoneField() const
{
    return m_phoneRow->field();
}

QWidget *LoginScreen::forgotPasswordButton() const
{
    return m_signInForms->currentWidget() == m_phoneForm ? m_forgotButtons.value(1)
                                                         : m_forgotButtons.value(0);
}
QWidget *LoginScreen::toPhoneButton() const
{
    return m_toPhone;
}
QWidget *LoginScreen::toEmailButton() const
{
    return m_toEmail;
}
QList<QWidget *> LoginScreen::channelButtons() const
{
    return m_channelButtons;
}
QWidget *LoginScreen::channelBackButton() const
{
    return m_channelBack;
}
QWidget *LoginScreen::shownSignInForm() const
{
    return m_signInForms->currentWidget();
}

ZuvoTextField *LoginScreen::signUpField(const char *name) const
{
    return m_signUpFields.value(QString::fromLatin1(name));
}

QList<std::pair<QString, bool>> LoginScreen::shownPasswordRules() const
{
    return m_rules->isVisibleTo(m_signUpForm) ? m_shownRules : QList<std::pair<QString, bool>> {};
}

void LoginScreen::setCurrentTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    render();
}

void LoginScreen::setTermsAccepted(bool accepted)
{
    m_termsAccepted = accepted;
    if (m_terms->isChecked() != accepted)
        m_terms->setChecked(accepted);
    render();
}

bool LoginScreen::tabsLocked() const
{
    const LoginState &s = m_bloc->state();
    return s.isBusy() || s.uiMode == LoginUiMode::otpVerify;
}

QString LoginScreen::errorLine() const
{
    return m_error->isVisibleTo(m_card) ? m_error->text() : QString();
}

SignUpInput LoginScreen::signUpInput() const
{
    return { m_signUp.firstName->text(), m_signUp.lastName->text(), m_signUp.username->text(),
        m_signUp.email->text(), m_signUp.phone->text(), m_signUp.password->text(),
        m_signUp.repeat->text(), m_termsAccepted };
}

void LoginScreen::renderTexts()
{
    const bool fa = persian();
    m_tabBar->setLabels(pickText(fa, "LogIn", "ورود"), pickText(fa, "SignUp", "ثبت نام"), m_tab);
    for (ZuvoText *greeting : m_greetings)
        greeting->setText(pickText(fa, "Welcome back to Zuvo.", "به زوو خوش آمدید."));
    setFieldLabel(m_identifierField, pickText(fa, "Email or Username", "ایمیل یا نام کاربری"));
    setFieldLabel(m_emailPasswordField, pickText(fa, "Password", "رمز ورود"));
    setFieldLabel(m_phonePasswordField, pickText(fa, "Password", "رمز ورود"));
    setFieldLabel(phoneField(), pickText(fa, "Phone number", "شماره تلفن"));
    for (QWidget *forgot : m_forgotButtons)
        static_cast<QPushButton *>(forgot)->setText(
            pickText(fa, "Forgot password?", "رمز عبور را فراموش کرده‌اید؟"));
    static_cast<QPushButton *>(m_toPhone)->setText(
        pickText(fa, "Login with phone number", "ورود با شماره تلفن"));
    static_cast<QPushButton *>(m_toEmail)->setText(
        pickText(fa, "Back to email or username", "بازگشت به ایمیل یا نام کاربری"));
    m_channelTitle->setText(
        pickText(fa, "Choose where to receive the code", "نحوه دریافت کد را انتخاب کنید"));

    m_signUpForm->findChild<ZuvoText *>(QStringLiteral("signUpGreeting"))
        ->setText(pickText(fa, "Welcome to Zuvo.", "به زوو خوش آمدید"));
    const std::pair<const char *, std::pair<const char *, const char *>> labels[] = {
        { "firstName", { "First name", "نام" } },
        { "lastName", { "Last name", "نام خانوادگی" } },
        { "username", { "Username", "نام کاربری" } },
        { "email", { "Email", "ایمیل" } },
        { "signUpPhone", { "Phone number", "شماره تلفن" } },
        { "password", { "Password", "رمز ورود" } },
        { "repeatPassword", { "Repeat password", "تکرار رمز عبور" } },
    };
    for (const auto &[name, text] : labels)
        setFieldLabel(signUpField(name), pickText(fa, text.first, text.second));
    const StyledCVontext c(this);
    const QString link
        = QStringLiteral("<a href=\"%1\" style=\"color:#FF3D9A;text-decoration:underline\">%2</a>");
    const QString plain = c.isDarkMode() ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
    m_termsText->setText(QStringLiteral("<span style=\"color:%1\">").arg(plain)
        + (fa ? QString::fromUtf8("با ")
                    + link.arg(QStringLiteral("/legal/terms/"), QString::fromUtf8("شرایط استفاده"))
                    + QString::fromUtf8(" و ")
                    + link.arg(
                        QStringLiteral("/legal/privacy/"), QString::fromUtf8("سیاست حریم خصوصی"))
                    + QString::fromUtf8(" موافقم")
              : QStringLiteral("I agree to the ")
                    + link.arg(QStringLiteral("/legal/terms/"), QStringLiteral("Terms of Service"))
                    + QStringLiteral(" and ")
                    + link.arg(QStringLiteral("/legal/privacy/"), QStringLiteral("Privacy Policy")))
        + QStringLiteral("</span>"));
    QFont termsFont = m_termsText->font();
    termsFont.setPixelSize(c.isDesktop() ? 16 : 11);
    m_termsText->setFont(termsFont);
}

void LoginScreen::render()
{
    const LoginState &s = m_bloc->state();
    const bool fa = persian();
    const bool running = s.isBusy();
    renderTexts();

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

    for (QWidget *forgot : m_forgotButtons)
        forgot->setEnabled(!running);
    m_toPhone->setEnabled(!running);
    m_toEmail->setEnabled(!running);
    const auto statusFor = [&](LoginLoadingAction action) {
        return s.loadingAction == action ? ZuvoContainedStatus::loading
            : running                    ? ZuvoContainedStatus::disable
                                         : ZuvoContainedStatus::Default;
    };
    setButton(m_emailLogin, pickText(fa, "LogIn", "ورود"), statusFor(LoginLoadingAction::password));
    setButton(m_phoneLogin, pickText(fa, "LogIn", "ورود"), statusFor(LoginLoadingAction::password));
    setButton(m_phoneOtp, pickText(fa, "Login with one-time password", "ورود با رمز یک‌بارمصرف"),
        statusFor(LoginLoadingAction::phoneOtp));

    renderChannels(s);
    renderOtp(s);
    renderSignUp(s);
}

void LoginScreen::renderChannels(const LoginState &s)
{
    const bool fa = persian();
    if (m_shownChannels != s.channelOptions || m_channelButtons.size() != s.channelOptions.size()) {
        qDeleteAll(m_channelButtons);
        m_channelButtons.clear();
        m_shownChannels = s.channelOptions;
        for (const OtpChannelOption &option : s.channelOptions) {
            auto *button = new ZuvoContainedButton(
                wideButton(false, true,
                    [this, option] {
                        const LoginState &now = m_bloc->state();
                        if (now.isBusy() || !now.channelChoiceIdentifier)
                            return;
                        m_bloc->add(LoginOtpChannelChoiceEvent { *now.channelChoiceIdentifier,
                            option.channel, now.channelChoiceRegion.value_or(QString()) });
                    }),
                m_channelPanel);
            m_channelList->addWidget(button);
            m_channelButtons << button;
        }
    }
    for (int i = 0; i < m_channelButtons.size(); ++i) {
        const OtpChannelOption &option = m_shownChannels[i];
        setButton(static_cast<ZuvoContainedButton *>(m_channelButtons[i]),
            option.channel + QStringLiteral(": ") + option.masked,
            s.isBusy() ? ZuvoContainedStatus::disable : ZuvoContainedStatus::Default);
    }
    static_cast<QPushButton *>(m_channelBack)
        ->setText(editContactLabel(
            s.previousUiMode, std::nullopt, std::nullopt, s.channelChoiceIdentifier)
                      .text(fa));
    m_channelBack->setEnabled(!s.isBusy());
}

void LoginScreen::renderOtp(const LoginState &s)
{
    const bool fa = persian();
    const bool shown = s.uiMode == LoginUiMode::otpVerify && s.otpChallenge
        && s.otpChallenge->sessionToken && !s.otpChallenge->sessionToken->isEmpty();
    if (!shown) {
        if (m_otp)
            m_otp->deleteLater();
        m_otp = nullptr;
        m_otpToken.clear();
        return;
    }
    const OtpChallengeResponse &c = *s.otpChallenge;
    OtpPanelInputs in;
    in.maskedDestination = c.masked.value_or(QString());
    in.isVerifying = s.loadingAction == LoginLoadingAction::otpVerify;
    in.isResending = s.loadingAction == LoginLoadingAction::otpResend;
    in.cooldownSeconds = c.cooldownSeconds();
    in.secondsRemaining = c.cooldownSecondsRemaining(m_services.nowSeconds());
    in.resendAvailableUntil = c.resendAvailableUntil;
    in.resendAvailableIn = c.resendAvailableIn;
    in.showEmailHint = !isPhoneOtpDestination(c.channel, c.masked, s.previousUiMode);
    in.backLabel = editContactLabel(s.previousUiMode, c.channel, c.masked).text(fa);
    in.onBack = [this] { m_bloc->add(ClearOtpChallengeEvent {}); };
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
    const QString token = *c.sessionToken;
    in.onResend = [this, token] {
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
        m_otp->setInputs(in);
    }
    // The panel sits on the tab the viewer is on: the tabs are locked while a code is awaited, so
    // a panel on the other tab could never be reached.
    QWidget *host = m_tab == 1 ? m_signUpOtpHost : m_signInOtpHost;
    if (m_otp->parentWidget() != host) {
        m_otp->setParent(host);
        host->layout()->addWidget(m_otp);
        m_otp->show();
    }
}

void LoginScreen::renderSignUp(const LoginState &s)
{
    const bool fa = persian();
    // Whatever the challenge's purpose: a sign-up answered without one still awaits its code here.
    const bool codeShown = s.uiMode == LoginUiMode::otpVerify && s.otpChallenge
        && s.otpChallenge->sessionToken && !s.otpChallenge->sessionToken->isEmpty();
    showPage(m_signUpPages, codeShown ? m_signUpOtpHost : m_signUpForm);

    const SignUpInput input = signUpInput();
    const UsernameCheckStatus status = m_usernameAvailability->status();
    const SignUpFieldErrors errors = signupFieldErrors(input, status);
    const auto text = [fa](const std::optional<LoginMessage> &m) {
        return m ? std::optional<QString>(m->text(fa)) : std::nullopt;
    };
    const auto setError = [](ZuvoTextField *field, std::optional<QString> error) {
        if (field->shownError() != error.value_or(QString()))
            field->setErrorText(error);
    };
    setError(signUpField("firstName"), text(errors.firstName));
    setError(signUpField("lastName"), text(errors.lastName));
    setError(signUpField("username"), text(errors.username));
    setError(signUpField("email"), text(errors.email));
    setError(signUpField("signUpPhone"), text(errors.phone));
    setError(signUpField("password"), text(errors.password));
    setError(signUpField("repeatPassword"), text(errors.repeatPassword));
    m_usernameSpinner->setVisible(status == UsernameCheckStatus::checking);

    QList<std::pair<QString, bool>> rules;
    if (!input.password.isEmpty())
        for (const PasswordRuleRow &row :
            passwordStrengthHint(input.email.trimmed(), input.password, input.username.trimmed()))
            rules.append({ row.text.text(fa), row.met });
    m_rules->setVisible(!rules.isEmpty());
    if (rules != m_shownRules || m_rulesLayout->count() != rules.size()) {
        m_shownRules = rules;
        while (QLayoutItem *item = m_rulesLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto &[label, met] : rules) {
            auto *row = new QWidget(m_rules);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            const StyledCVontext c(this);
            const QColor colour = met ? c.colors().success() : c.colors().error();
            ZuvoSvgOptions icon;
            icon.size = 16;
            icon.color = colour;
            line->addWidget(zuvoSVG(met ? QStringLiteral("assets/icons/tick-circle.svg")
                                        : QStringLiteral("assets/icons/close-circle.svg"),
                row, icon));
            // At the form's start side, whatever the direction of the rule's own text.
            auto *caption = new ZuvoText(
                label, [](const StyledCVontext &s) { return s.textStyle().caption(); },
                [met](const StyledCVontext &s) {
                    return met ? s.colors().success() : s.colors().error();
                },
                row);
            caption->setWordWrap(true);
            line->addWidget(caption, 1);
            m_rulesLayout->addWidget(row);
        }
    }

    const bool canSubmit = signupUnmetRequirements(
        input, { status, m_usernameAvailability->canUseUsername(input.username) })
                               .isEmpty();
    setButton(m_signUpButton, pickText(fa, "SignUp", "ثبت نام"),
        s.loadingAction == LoginLoadingAction::signUp ? ZuvoContainedStatus::loading
            : canSubmit && !s.isBusy()                ? ZuvoContainedStatus::Default
                                                      : ZuvoContainedStatus::disable);
}

void LoginScreen::onStateChanged()
{
    render();
    const bool success = m_bloc->state().isLoginSuccess();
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
    detach(swallowGateSync(m_services.syncGate), "LoginScreen: gate refresh");
    const auto gate = m_services.gate();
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
    m_bloc->add(LoginPhoneOtpStartEvent { *normalizedIranPhone(phone), QStringLiteral("+98") });
}

void LoginScreen::submitPhoneLoginOrOtp()
{
    if (!m_password->text().isEmpty())
        submitPhonePasswordLogin();
    else
        submitPhoneOtp();
}

void LoginScreen::submitSignUp()
{
    if (busy())
        return;
    const SignUpInput input = signUpInput();
    const QList<LoginMessage> unmet = signupUnmetRequirements(input,
        { m_usernameAvailability->status(),
            m_usernameAvailability->canUseUsername(input.username) });
    if (!unmet.isEmpty())
        return showFormError(unmet.first().text(persian()));
    m_bloc->add(signUpEventFor(input, m_usernameAvailability->submitUsername(input.username)));
}

} // namespace zuvo
