/*
 * Drives the sign-in through the controls on the screen, with clicks and key presses. submitSignIn
 * goes from the guest's shell through the last side tab to the password form, waiting for each
 * page before it touches it, and signIn adds the wait for the landing route. The running client
 * must show the shell as a guest when either is called.
 */
#include "composed/composed_sign_in.h"

#include "composed/composed_client.h"
#include "composed/control_walk.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/wait.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {

namespace {

LoginScreen *shownLogin(ComposedClient &client)
{
    RoutePage *page = client.router() ? client.router()->currentPage() : nullptr;
    return page ? qobject_cast<LoginScreen *>(page->screen()) : nullptr;
}

} // namespace

void typeInto(ZuvoTextField *field, const QString &text)
{
    clickAtCentre(field->lineEdit());
    // Keys are added to what the field already holds, so it should be empty beforehand.
    QTest::keyClicks(field->lineEdit(), text);
}

QWidget *pressableLabelled(ComposedClient &client, const QStringList &labels)
{
    ControlWalk walk(client);
    // The label is matched with its quotation marks, so LogIn does not match a key holding
    // "LogInAgain". The order of the controls decides, not that of the labels: the first control
    // with either label wins.
    for (QWidget *w : walk.pressables())
        for (const QString &label : labels)
            if (ControlWalk::keyOf(w).contains(QLatin1Char('"') + label + QLatin1Char('"')))
                return w;
    return nullptr;
}

LoginScreen *submitSignIn(ComposedClient &client, const QString &user, const QString &password)
{
    // This function returns a value, so it cannot use the fatal ASSERT macros; each failed step
    // records a failure and answers null instead.
    if (!waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); })) {
        ADD_FAILURE() << client.location().toStdString();
        return nullptr;
    }
    auto *side = client.window()->findChild<SideNav *>();
    if (!side || side->items().isEmpty()) {
        ADD_FAILURE() << "no side navigation";
        return nullptr;
    }
    // Relies on the profile tab being the last item of the side navigation.
    clickAtCentre(side->items().last());
    const QStringList signInLabels { QStringLiteral("LogIn"), QString::fromUtf8("ورود") };
    if (!waitUntil([&] { return pressableLabelled(client, signInLabels) != nullptr; })) {
        ADD_FAILURE() << "no sign-in button on the profile tab";
        return nullptr;
    }
    clickAtCentre(pressableLabelled(client, signInLabels));
    if (!waitUntil([&] { return client.routeName() == QLatin1String("login"); })) {
        ADD_FAILURE() << client.location().toStdString();
        return nullptr;
    }
    LoginScreen *login = shownLogin(client);
    if (!login) {
        ADD_FAILURE() << "the login route shows no sign-in page";
        return nullptr;
    }
    // The page may open with its password form hidden; the fields are typed into only once they
    // are visible.
    if (!login->identifierField()->isVisible()) {
        clickAtCentre(login->toEmailButton());
        if (!waitUntil([&] { return login->identifierField()->isVisible(); })) {
            ADD_FAILURE() << "no password form";
            return nullptr;
        }
    }
    typeInto(login->identifierField(), user);
    typeInto(login->emailPasswordField(), password);
    clickAtCentre(login->emailLoginButton());
    // Returns right after the click, without waiting for the answer. The page may be gone once the
    // sign-in succeeds, so a caller that keeps the pointer must not use it past that point.
    return login;
}

void signIn(
    ComposedClient &client, const QString &user, const QString &password, const QString &landsOn)
{
    ASSERT_NE(submitSignIn(client, user, password), nullptr);
    // The route name alone is not enough: a depth of 1 shows that the sign-in page has left the
    // stack.
    ASSERT_TRUE(waitUntil([&] {
        return client.routeName() == landsOn && client.navigator()->depth() == 1;
    })) << client.location().toStdString();
}

} // namespace zuvo::test
