#pragma once
// The sign-up tab's form: names, user name with its availability check, e-mail, phone, password
// with its rules, the terms and the submit button. It owns its fields and their texts and shows
// what the rules make of them; the screen owns the state holder and sends the form.
#include "features/login/bloc/login_bloc.h"
#include "features/login/widgets/login_rules.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace zuvo {

class TextEditingController;
class UsernameAvailabilityController;
class ZuvoContainedButton;
class ZuvoTextField;

struct LoginSignUpTexts
{
    TextEditingController *firstName, *lastName, *username, *email, *phone, *password, *repeat;
};

struct LoginSignUpActions
{
    std::function<void()> submit;
    // A link of the terms line, as a path on the service's site.
    std::function<void(const QString &path)> openLink;
    // A text or the terms box changed.
    std::function<void()> changed;
};

class LoginSignUpForm : public QWidget
{
    Q_OBJECT
public:
    LoginSignUpForm(UsernameAvailabilityController *availability, LoginSignUpActions actions,
        QWidget *parent = nullptr);

    LoginSignUpTexts texts() const { return m_texts; }
    SignUpInput input() const;
    ZuvoTextField *field(const char *name) const;
    ZuvoContainedButton *submitButton() const { return m_submit; }
    QWidget *usernameSpinner() const { return m_usernameSpinner; }
    QWidget *ruleList() const { return m_rules; }
    // The rule rows as shown: text and whether met.
    QList<std::pair<QString, bool>> shownRules() const;
    void setTermsAccepted(bool accepted);

    void render(const LoginState &state, bool persian);

private:
    void renderTexts(bool persian);
    void renderRules(const SignUpInput &input, bool persian);

    UsernameAvailabilityController *m_availability;
    LoginSignUpActions m_actions;
    LoginSignUpTexts m_texts {};
    bool m_termsAccepted = false;
    QHash<QString, ZuvoTextField *> m_fields;
    QWidget *m_usernameSpinner = nullptr;
    QWidget *m_rules = nullptr;
    QVBoxLayout *m_rulesLayout = nullptr;
    QList<std::pair<QString, bool>> m_shownRules;
    QCheckBox *m_terms = nullptr;
    QLabel *m_termsText = nullptr;
    ZuvoContainedButton *m_submit = nullptr;
};

} // namespace zuvo
