#pragma once
// Steps on the composed client's shell and its profile tab, taken by input as a person takes
// them.
#include <QString>

namespace zuvo {
class MainWrapperScreen;
class ProfileScreen;
} // namespace zuvo

namespace zuvo::test {

class ComposedClient;

// The shell on top; a replaced one may linger until its deletion runs.
MainWrapperScreen *shownShell(ComposedClient &client);
// The profile tab when it is the one shown.
ProfileScreen *shownProfileTab(ComposedClient &client);
// Every request the client sent has been answered and what they started has settled.
bool quiet();
// Clicks the side bar's tab and waits for it.
void openSideTab(ComposedClient &client, int tab);
// Starts the client, signs in and waits on the profile tab for the user's card.
void signInToProfileTab(ComposedClient &client, const QString &user = QStringLiteral("demo"),
    const QString &password = QStringLiteral("Demo1234!"));
// Clicks one of the profile tab's controls and waits for the tab's signed-out form.
void clickOnProfileTabUntilSignedOut(ComposedClient &client, const QString &element);

} // namespace zuvo::test
