#include "profile/profile_fixture.h"

#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/profile/widgets/change_password_sheet.h"
#include "features/profile/widgets/profile_widgets.h"
#include "style/theme_controller.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

class SheetTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        root.resize(720, 1000);
        ThemeController::install(&root)->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        new QVBoxLayout(&root);
    }
    template <typename W> W *put(W *widget)
    {
        root.layout()->addWidget(widget);
        root.show();
        QCoreApplication::processEvents();
        return widget;
    }
    QString snack() const
    {
        auto *host = ZuvoSnackBarHost::of(&root);
        return host && host->current() ? host->current()->message() : QString();
    }
    QWidget root;
};

} // namespace

TEST(ChangePasswordRules, ValidationOrderOnTheTextsAsTyped)
{
    struct Case
    {
        const char *current, *next, *confirm;
        std::optional<QString> message;
    };
    const Case cases[] = {
        { "", "Abcdefg1", "Abcdefg1", QString("Fill in all password fields.") },
        { "Old12345", "Abcdefg", "Abcdefh", QString("Passwords do not match") },
        { "Old12345", "Abcdefg", "Abcdefg", QString("Password must be at least 8 characters") },
        { "Old12345", "abcdefgh", "abcdefgh", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            ChangePasswordSheetBody::clientValidate(c.current, c.next, c.confirm, false), c.message)
            << c.next;
    EXPECT_EQ(ChangePasswordSheetBody::clientValidate("", "", "", true),
        QString::fromUtf8("همه فیلدهای رمز عبور را پر کنید."));
}

TEST_F(SheetTest, PasswordFieldsDropPastedSpacesAndForeignCharacters)
{
    auto *sheet = put(new ChangePasswordSheetBody(repository, {}));
    for (ZuvoTextField *field : sheet->fields()) {
        field->lineEdit()->insert(QString::fromUtf8(" Pa ss-w\u00f6rd1! "));
        EXPECT_EQ(field->text(), QStringLiteral("Passwrd1!"));
    }
    EXPECT_EQ(sheet->currentText()->text(), QStringLiteral("Passwrd1!"));
}

TEST_F(SheetTest, PasswordChangeRefusalThenSuccess)
{
    signInAs("demo");
    std::optional<bool> closed;
    auto *sheet = put(new ChangePasswordSheetBody(repository, [&](bool v) { closed = v; }));
    sheet->currentText()->setText(QStringLiteral("Wrong1234"));
    sheet->newText()->setText(QStringLiteral("Fresh1234"));
    sheet->confirmText()->setText(QStringLiteral("Fresh1234"));
    sheet->submit();
    EXPECT_TRUE(sheet->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->errorText().has_value(); }, 5000));
    EXPECT_EQ(*sheet->errorText(), QStringLiteral("Current password is incorrect."));
    EXPECT_FALSE(closed);
    EXPECT_EQ(sheet->newText()->text(), QStringLiteral("Fresh1234"));

    sheet->currentText()->setText(QStringLiteral("Demo1234!"));
    sheet->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 5000));
    EXPECT_EQ(closed, std::optional(true));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return snack() == QStringLiteral("Password updated successfully."); }, 3000));
    EXPECT_EQ(authFake->accounts[0].password, QStringLiteral("Fresh1234"));
    EXPECT_EQ(bodyOfLast("POST", "auth/password/change").value("new_password_confirm").toString(),
        QStringLiteral("Fresh1234"));
}

TEST_F(SheetTest, VerifiedChipTexts)
{
    auto *verified = put(new ProfileVerifiedChip(true));
    auto *unverified = put(new ProfileVerifiedChip(false));
    EXPECT_EQ(verified->text(), QStringLiteral("Verified"));
    EXPECT_EQ(verified->color(), QColor(0x38, 0x8E, 0x3C));
    EXPECT_EQ(unverified->text(), QStringLiteral("Unverified"));
    EXPECT_EQ(unverified->color(), QColor(0x75, 0x75, 0x75));
}
