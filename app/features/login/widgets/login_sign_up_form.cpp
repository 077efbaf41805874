/*
 * Builds the sign-up form and shows what the validation rules say about its current texts. Typing
 * changes a controller, which calls the changed action; the form does not repaint itself, so the
 * owner has to answer with render. Render takes one snapshot through input, then derives field
 * errors, the user name spinner, the password rule rows and the submit button from it and from the
 * availability controller. The fields are found by name in m_fields, so the names used in the
 * constructor, the label table and render must agree.
 */
#include "features/login/widgets/login_sign_up_form.h"

#include "core/auth/username_availability_controller.h"
#include "core/extension/extensions.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/account/widgets/login_widgets.h"
#include "style/app_colors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zuvo {

LoginSignUpForm::LoginSignUpForm(
    UsernameAvailabilityController *availability, LoginSignUpActions actions, QWidget *parent)
    : QWidget(parent)
    , m_availability(availability)
    , m_actions(std::move(actions))
{
    // The order must follow the members of LoginSignUpTexts: first name, last name, user name,
    // e-mail, phone, password, repeat. They share one type, so a swap would still compile. The
    // form is the parent and deletes them.
    m_texts = { new TextEditingController(this), new TextEditingController(this),
        new TextEditingController(this), new TextEditingController(this),
        new TextEditingController(this), new TextEditingController(this),
        new TextEditingController(this) };

    auto *column = loginPageColumn(this, QStringLiteral("signUpForm"), 10);
    auto *greeting = makePlainText(this, LoginTextRole::greeting);
    greeting->setObjectName(QStringLiteral("signUpGreeting"));
    column->addWidget(greeting);

    // Each pattern describes a single allowed character, not the whole text: "a" matches, while
    // "ab" and a space do not. Being static, they are built once and shared by later forms.
    static const QRegularExpression emailClass(QStringLiteral("^[a-zA-Z0-9@._+\\-]$"));
    static const QRegularExpression passwordClass(QStringLiteral("^[a-zA-Z0-9@!#$%^&*_.]$"));

    // The config comes by value, so one prepared config can serve two fields, as the password one
    // does. Controller, label, input action and submit handler are overwritten here; setting them
    // beforehand has no effect. The name becomes both the object name and the key in m_fields.
    auto addField = [&](const char *name, TextEditingController *text, ZuvoTextFieldConfig config,
                        std::function<void()> next) {
        config.controller = text;
        config.labelText = QString();
        config.textInputAction = ZuvoTextInputAction::next;
        config.onSubmitted = [next](const QString &) { next(); };
        auto *field = new ZuvoTextField(config, this);
        field->setObjectName(QString::fromLatin1(name));
        m_fields.insert(QString::fromLatin1(name), field);
        column->addWidget(field);
        return field;
    };
    // The target field is looked up when Enter is pressed, since it is created after the one
    // pointing to it. The lambda keeps the bare pointer to the name, so pass a string literal, and
    // one that ends up in m_fields, because the result is used without a null check.
    auto focus = [this](const char *name) {
        return [this, name] { m_fields.value(QString::fromLatin1(name))->editor()->setFocus(); };
    };
    addField("firstName", m_texts.firstName, {}, focus("lastName"));
    addField("lastName", m_texts.lastName, {}, focus("username"));
    ZuvoTextFieldConfig username;
    username.textDirection = Qt::LeftToRight;
    // Feeds the availability check as the user types. The general changed action is connected
    // separately at the end of the constructor.
    username.onChanged = [this](const QString &text) { m_availability->onUsernameChanged(text); };
    addField("username", m_texts.username, username, focus("email"));
    m_usernameSpinner = new ZuvoProgressSpinner(ZuvoProgressSpinnerConfig::small(), this);
    m_usernameSpinner->setObjectName(QStringLiteral("usernameSpinner"));
    column->addWidget(m_usernameSpinner, 0, Qt::AlignLeading);
    ZuvoTextFieldConfig email;
    email.textDirection = Qt::LeftToRight;
    email.inputFormatters = { allowOnly(emailClass) };
    addField("email", m_texts.email, email, focus("signUpPhone"));
    auto *phoneRow = new RegionPhoneRow(
        m_texts.phone,
        [this](
            const QString &) { m_fields.value(QStringLiteral("password"))->editor()->setFocus(); },
        ZuvoTextInputAction::next, this);
    // The row makes its own field, bypassing addField, so the name and the m_fields entry are set
    // by hand. Without the entry, Enter in the e-mail field and the phone's label and error would
    // find no field.
    phoneRow->field()->setObjectName(QStringLiteral("signUpPhone"));
    m_fields.insert(QStringLiteral("signUpPhone"), phoneRow->field());
    column->addWidget(phoneRow);

    ZuvoTextFieldConfig password;
    password.isPassword = true;
    password.textDirection = Qt::LeftToRight;
    password.inputFormatters = { allowOnly(passwordClass) };
    addField("password", m_texts.password, password, focus("repeatPassword"));
    // An empty holder placed between the two password fields; renderRules fills it and hides it
    // when there is nothing to list.
    m_rules = new QWidget(this);
    m_rules->setObjectName(QStringLiteral("passwordRules"));
    m_rulesLayout = new QVBoxLayout(m_rules);
    m_rulesLayout->setContentsMargins(0, 4, 0, 0);
    m_rulesLayout->setSpacing(2);
    column->addWidget(m_rules);
    // Reuses the password config, so both fields accept the same characters. Enter in this last
    // field calls submit directly, without looking at the button's status.
    addField("repeatPassword", m_texts.repeat, password, [this] { m_actions.submit(); });

    auto *terms = new QWidget(this);
    auto *termsRow = new QHBoxLayout(terms);
    termsRow->setContentsMargins(0, 0, 0, 0);
    m_terms = new QCheckBox(terms);
    m_terms->setObjectName(QStringLiteral("termsCheck"));
    m_terms->setFixedSize(24, 24);
    // Toggled fires for a click and for setChecked alike, so both routes end in setTermsAccepted.
    connect(m_terms, &QCheckBox::toggled, this, [this](bool on) { setTermsAccepted(on); });
    termsRow->addWidget(m_terms, 0, Qt::AlignTop);
    m_termsText = new ZuvoText(
        QString(), [](const StyledCVontext &s) { return s.textStyle().caption(); },
        [](const StyledCVontext &s) { return s.colors().textPrimary(); }, terms);
    m_termsText->setWordWrap(true);
    // Rich text turns the anchors written by renderTexts into links; linkActivated then hands over
    // the href, such as "/legal/terms/".
    m_termsText->setTextFormat(Qt::RichText);
    connect(m_termsText, &QLabel::linkActivated, this,
        [this](const QString &link) { m_actions.openLink(link); });
    termsRow->addWidget(m_termsText, 1);
    column->addWidget(terms);

    m_submit = new ZuvoContainedButton(
        loginWideButton(true, false, [this] { m_actions.submit(); }), this);
    m_submit->setObjectName(QStringLiteral("signUpSubmit"));
    column->addWidget(m_submit);
    column->addStretch(1);

    for (TextEditingController *text : { m_texts.firstName, m_texts.lastName, m_texts.username,
             m_texts.email, m_texts.phone, m_texts.password, m_texts.repeat })
        connect(text, &TextEditingController::textChanged, this, [this] { m_actions.changed(); });
}

// Gives null for a name that was not registered in the constructor.
ZuvoTextField *LoginSignUpForm::field(const char *name) const
{
    return m_fields.value(QString::fromLatin1(name));
}

// Texts are passed as typed, without trimming. The values are positional, so their order must
// match SignUpInput.
SignUpInput LoginSignUpForm::input() const
{
    return { m_texts.firstName->text(), m_texts.lastName->text(), m_texts.username->text(),
        m_texts.email->text(), m_texts.phone->text(), m_texts.password->text(),
        m_texts.repeat->text(), m_termsAccepted };
}

// isVisibleTo asks whether the list would show if the form did, so the answer holds even while the
// form itself is hidden.
QList<std::pair<QString, bool>> LoginSignUpForm::shownRules() const
{
    return m_rules->isVisibleTo(this) ? m_shownRules : QList<std::pair<QString, bool>> {};
}

// The flag is stored first because setChecked comes back here through toggled. Accepting from code
// on an unticked box: the flag becomes true, setChecked re-enters, the inner call finds the box
// already matching and stops, and changed runs once in each call. A user's click has already set
// the box, so it passes through once.
void LoginSignUpForm::setTermsAccepted(bool accepted)
{
    m_termsAccepted = accepted;
    if (m_terms->isChecked() != accepted)
        m_terms->setChecked(accepted);
    m_actions.changed();
}

void LoginSignUpForm::renderTexts(bool fa)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    // No member holds the greeting, so it is found by the object name given in the constructor;
    // renaming it there breaks this line.
    findChild<ZuvoText *>(QStringLiteral("signUpGreeting"))->setText(texts.loginWelcome());
    const std::pair<const char *, QString> labels[] = {
        { "firstName", texts.accountFirstName() },
        { "lastName", texts.accountLastName() },
        { "username", texts.accountUsername() },
        { "email", texts.accountEmail() },
        { "signUpPhone", texts.accountPhoneNumber() },
        { "password", texts.accountPassword() },
        { "repeatPassword", texts.loginRepeatPassword() },
    };
    for (const auto &[name, text] : labels)
        setFieldLabel(field(name), text);
    const StyledCVontext c(this);
    const QString link
        = QStringLiteral("<a href=\"%1\" style=\"color:#FF3D9A;text-decoration:underline\">%2</a>");
    // The colour is written into the markup, so a switch between light and dark needs this method
    // to run again.
    const QString plain = c.isDarkMode() ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
    // Both links go into one arg call, which replaces %1 and %2 in a single pass; a percent sign
    // inside the first link cannot be taken for the second placeholder.
    m_termsText->setText(QStringLiteral("<span style=\"color:%1\">").arg(plain)
        + texts.loginTermsAgreement().arg(
            link.arg(QStringLiteral("/legal/terms/"), texts.loginTermsOfService()),
            link.arg(QStringLiteral("/legal/privacy/"), texts.loginPrivacyPolicy()))
        + QStringLiteral("</span>"));
    QFont termsFont = m_termsText->font();
    termsFont.setPixelSize(c.isDesktop() ? 16 : 11);
    m_termsText->setFont(termsFont);
}

void LoginSignUpForm::render(const LoginState &s, bool fa)
{
    renderTexts(fa);
    const SignUpInput in = input();
    const UsernameCheckStatus status = m_availability->status();
    const SignUpFieldErrors errors = signupFieldErrors(in, status);
    const auto text = [fa](const std::optional<LoginMessage> &m) {
        return m ? std::optional<QString>(m->text(fa)) : std::nullopt;
    };
    // Touches a field just when its error differs. No error counts as the empty string, so a field
    // without one is left alone on repeated renders.
    const auto setError = [](ZuvoTextField *field, std::optional<QString> error) {
        if (field->shownError() != error.value_or(QString()))
            field->setErrorText(error);
    };
    setError(field("firstName"), text(errors.firstName));
    setError(field("lastName"), text(errors.lastName));
    setError(field("username"), text(errors.username));
    setError(field("email"), text(errors.email));
    setError(field("signUpPhone"), text(errors.phone));
    setError(field("password"), text(errors.password));
    setError(field("repeatPassword"), text(errors.repeatPassword));
    m_usernameSpinner->setVisible(status == UsernameCheckStatus::checking);

    renderRules(in, fa);

    // The button depends on the unmet requirements, not on the field errors above. The
    // availability controller is asked about the very user name in this snapshot.
    const bool canSubmit
        = signupUnmetRequirements(in, { status, m_availability->canUseUsername(in.username) })
              .isEmpty();
    // Loading is tested first so that a running sign-up turns the button instead of greying it.
    // Otherwise the form must be complete and no other action running.
    setLoginButton(m_submit, AppLocalizations::forPersian(fa).loginSignUp(),
        s.loadingAction == LoginLoadingAction::signUp ? ZuvoContainedStatus::loading
            : canSubmit && !s.isBusy()                ? ZuvoContainedStatus::Default
                                                      : ZuvoContainedStatus::disable);
}

// Rebuilds the rule rows when their text or result changed; an empty password gives no rows and
// hides the list.
void LoginSignUpForm::renderRules(const SignUpInput &in, bool fa)
{
    QList<std::pair<QString, bool>> rules;
    if (!in.password.isEmpty())
        for (const PasswordRuleRow &row :
            passwordStrengthHint(in.email.trimmed(), in.password, in.username.trimmed()))
            rules.append({ row.text.text(fa), row.met });
    m_rules->setVisible(!rules.isEmpty());
    // Typing another character often changes no result, and then the existing rows stay. The texts
    // are part of the comparison, so a language change does rebuild them.
    if (rules == m_shownRules && m_rulesLayout->count() == rules.size())
        return;
    m_shownRules = rules;
    while (QLayoutItem *item = m_rulesLayout->takeAt(0)) {
        // takeAt hands over the layout item, and deleting that does not delete its widget, so both
        // are deleted here.
        delete item->widget();
        delete item;
    }
    for (const auto &[label, met] : rules) {
        auto *row = new QWidget(m_rules);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        const StyledCVontext c(this);
        // The icon gets this colour as a fixed value when the row is built, whereas the caption
        // below is given a function that picks it.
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

} // namespace zuvo
