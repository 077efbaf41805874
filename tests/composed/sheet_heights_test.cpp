// Sheets of the composed client at its window's size, with the program's own fonts: in either
// language, a sheet whose content fits shows it all without a scroll bar.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/di/service_locator.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "features/profile/widgets/avatar_picker_sheet.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "share/account/bloc/profile_bloc.h"
#include "support/wait.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

QWidget *sheetsShownNamed(ComposedClient &client, const QString &name)
{
    QWidget *found = nullptr;
    waitUntil([&] {
        for (QWidget *w : client.window()->findChildren<QWidget *>(name))
            if (w->isVisible())
                found = w;
        return found != nullptr;
    });
    return found;
}

ZuvoBottomSheet *sheetsOpen(ComposedClient &client)
{
    ZuvoBottomSheet *open = nullptr;
    waitUntil([&] {
        for (ZuvoBottomSheet *sheet : client.window()->findChildren<ZuvoBottomSheet *>())
            if (sheet->isVisible() && !sheet->isFinished())
                open = sheet;
        return open != nullptr;
    });
    waitForAStillPage();
    return open;
}

// Content no taller than half the window (within the largest height of either sheet) shows whole,
// without a scroll bar.
void sheetsExpectAllInView(ZuvoBottomSheet *sheet, const std::string &what)
{
    QScrollArea *scroll = sheet->scrollArea();
    QWidget *content = scroll->widget();
    ASSERT_TRUE(content) << what;
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(sheet->width())
                                                    : content->sizeHint().height();
    const int largest = int(sheet->height() * 0.5);
    ASSERT_LE(wanted, largest) << what << ": the content does not fit";
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible())
        << what << ": content " << wanted << " in " << scroll->viewport()->height();
    EXPECT_GE(scroll->viewport()->height(), wanted) << what;
    EXPECT_EQ(scroll->viewport()->width(), sheet->width()) << what;
}

TEST(ComposedSheets, TheLanguageAndAvatarSheetsShowAllTheyHoldWithoutAScrollBar)
{
    ComposedClient client;
    ASSERT_TRUE(client.start());
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    if (HasFatalFailure())
        return;
    const auto profile = sl().get<ProfileBloc>();
    ASSERT_TRUE(waitUntil([&] { return profile->state().user.has_value(); }));

    // Persian first (the default), then English, chosen on the language sheet itself.
    for (const char *language : { "fa", "en" }) {
        detach(client.router()->push(AppRouters::settingsRouter().path), "sheets test");
        QWidget *row = sheetsShownNamed(client, QStringLiteral("languageRow"));
        ASSERT_TRUE(row) << language;
        waitForAStillPage();
        clickAtCentre(row);
        ZuvoBottomSheet *sheet = sheetsOpen(client);
        ASSERT_TRUE(sheet) << language;
        sheetsExpectAllInView(sheet, std::string("language sheet, ") + language);
        QWidget *english = sheet->findChild<QWidget *>(QStringLiteral("language_en"));
        ASSERT_TRUE(english);
        // A finished sheet deletes itself, possibly before the wait looks again.
        QPointer<ZuvoBottomSheet> closing(sheet);
        clickAtCentre(english);
        ASSERT_TRUE(waitUntil([&] { return !closing || closing->isFinished(); }));
        client.router()->pop();

        detach(client.router()->push(
                   AppRouters::profileDetailsRouter().path, std::any(*profile->state().user)),
            "sheets test");
        ASSERT_TRUE(sheetsShownNamed(client, QStringLiteral("profileAvatar"))) << language;
        waitForAStillPage();
        // The page builds its card again when its own fetch of the profile answers: the avatar
        // is found on the page as it stands.
        QWidget *avatar = sheetsShownNamed(client, QStringLiteral("profileAvatar"));
        ASSERT_TRUE(avatar) << language;
        clickAtCentre(avatar);
        sheet = sheetsOpen(client);
        ASSERT_TRUE(sheet) << language;
        auto *picker = sheet->findChild<AvatarPickerSheetBody *>();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(waitUntil([&] { return !picker->tiles().isEmpty(); }));
        waitForAStillPage();
        sheetsExpectAllInView(sheet, std::string("avatar sheet, ") + language);
        closing = sheet;
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !closing || closing->isFinished(); }));
        client.router()->pop();
    }
}

} // namespace
} // namespace zuvo::test
