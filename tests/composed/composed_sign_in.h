#pragma once
// Signing in to the composed client by input, as a person does.
#include <QString>
#include <QStringList>

class QWidget;

namespace zuvo {
class LoginScreen;
class ZuvoTextField;
}

namespace zuvo::test {

class ComposedClient;

// Types into a field the way a hand does: a click into it, then the keys.
void typeInto(ZuvoTextField *field, const QString &text);
// The pressable control whose walk key holds one of the labels, or null.
QWidget *pressableLabelled(ComposedClient &client, const QStringList &labels);
// From the guest's shell: the profile tab, its sign-in button, then the password form filled and
// sent. Answers the sign-in page, or null (with a failure) when a step does not come.
LoginScreen *submitSignIn(ComposedClient &client, const QString &user, const QString &password);
// submitSignIn, until the route the account lands on is the only page. Fails the test (fatally)
// when a step does not come.
void signIn(ComposedClient &client, const QString &user, const QString &password,
    const QString &landsOn = QStringLiteral("mainWrapper"));

} // namespace zuvo::test
