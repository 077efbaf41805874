/*
 * Exercises the birthday part of the profile: the default date, the reward texts, the section
 * shown for a user record, the sheet that sets the date and the claiming of the gift. The first
 * two tests call plain functions; the others use a fixture whose root window carries a theme, a
 * snack bar host and a layout. Where a whole page is needed, openAs() signs in to the fake
 * service, waits for the holder's user and builds the screen, and the test then calls button
 * handlers directly. Countdown and confetti run on a clock moved by hand, while service answers
 * arrive through the event loop, so a test advances the one and waits for the other.
 */
#include "profile/profile_fixture.h"

#include "core/utils/clock.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/profile/profile_details_screen.h"
#include "features/profile/widgets/birthday_sheets.h"
#include "features/profile/widgets/profile_birthday_section.h"
#include "features/profile/widgets/profile_detail_rows.h"
#include "share/calendar/zuvo_calendar_date_picker.h"
#include "style/theme_controller.h"
#include "support/fake_service/birthday_accounts.h"

#include <QVBoxLayout>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// Local noon of a day, so the date is the same in every time zone the test may run in.
QDateTime birthdayTestNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

class ProfileBirthdayTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // "birthday"'s gift then offers a kind the client does not know as well.
        service.setEdgeCases(true);
        // Reads the flag raised just above, so the two calls cannot change places.
        fake::addBirthdayDemoAccounts(*authFake, *profileFake, service.edgeCases());
        root.resize(720, 1400);
        theme = ThemeController::install(&root);
        theme->set(false, QStringLiteral("en"));
        ZuvoSnackBarHost::install(&root);
        // A layout built with a widget as its parent installs itself there, which is why
        // root.layout() can be used on the next line.
        new QVBoxLayout(&root);
        root.layout()->setContentsMargins(0, 0, 0, 0);
    }

    // Lists direct children only, since each one takes its own descendants along; a recursive list
    // would still hold pointers to widgets already deleted with their parents.
    void TearDown() override
    {
        // Sheets and dialogs laid over the window go before the holder and the clock.
        for (QWidget *child : root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete child;
        // Objects released with deleteLater() are destroyed here, while the base fixture is still
        // up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProfileTest::TearDown();
    }

    // Signs in as the account and opens its details page once the holder has its user.
    ProfileDetailsScreen *openAs(const QString &username)
    {
        signInAs(username);
        bloc = std::shared_ptr<ProfileBloc>(makeBloc().release());
        bloc->add(ProfileRequestEvent {});
        // The screen is built from the user itself, so the answer has to be in before the
        // constructor runs.
        EXPECT_TRUE(waitUntil([&] { return bloc->state().user.has_value(); }));
        auto *screen = new ProfileDetailsScreen(*bloc->state().user, bloc, {}, nullptr, clock);
        // Adding the screen to the layout makes it a child of root, which owns it from here on;
        // TearDown() deletes it with the other children.
        root.layout()->addWidget(screen);
        root.show();
        QCoreApplication::processEvents();
        return screen;
    }

    // Looks the child up anew on each poll, so one created during the wait is found. It counts
    // only once visible, which also needs root to be shown.
    template <typename T> T *waitForChild()
    {
        T *found = nullptr;
        waitUntil([&] {
            found = root.findChild<T *>();
            return found && found->isVisible();
        });
        return found;
    }

    // Runs the event loop while it polls, so fake answers and queued calls make progress. Gives
    // false when the condition still fails after 30 seconds.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 30000);
    }

    // Waits for a snack bar other than `previous`, so a message already on show is not taken for
    // the new one. The condition is tested again after the wait because a time-out leaves it
    // unmet; the result is then an empty string.
    QString nextSnackText(const ZuvoSnackBarView *previous = nullptr)
    {
        auto *host = ZuvoSnackBarHost::of(&root);
        waitUntil([&] { return host->current() && host->current() != previous; });
        return host->current() && host->current() != previous ? host->current()->message()
                                                              : QString();
    }

    QWidget root;
    ThemeController *theme = nullptr;
    // Starts on a leap day, so the sheet's default date falls in a year without 29 February and
    // becomes 1 March 2006.
    std::shared_ptr<ManualClock> clock
        = std::make_shared<ManualClock>(birthdayTestNoon(2024, 2, 29));
    std::shared_ptr<ProfileBloc> bloc;
};

} // namespace

TEST(BirthdayDefaults, TodayMinusEighteenYears)
{
    // A leap day moves forward when the target year has none: 29 February 2024 gives 1 March 2006,
    // where QDate::addYears(-18) would give 28 February. Other days keep their month and day.
    const std::pair<QDate, QDate> cases[] = {
        { QDate(2024, 2, 29), QDate(2006, 3, 1) },
        { QDate(2026, 12, 14), QDate(2008, 12, 14) },
        { QDate(2028, 2, 29), QDate(2010, 3, 1) },
        { QDate(2034, 2, 28), QDate(2016, 2, 28) },
    };
    for (const auto &[today, expected] : cases)
        EXPECT_EQ(birthdaySheetDefaultDate(today), expected)
            << today.toString(Qt::ISODate).toStdString();
}

TEST(BirthdayRewards, KindsByTheirTextInLowerCase)
{
    struct Case
    {
        const char *option;
        const char *labelEn, *labelFa, *descEn;
        const char *icon;
    };
    // "XP" and "xp" give the same texts and icon, so case does not matter for known kinds. An
    // unknown kind such as "mystery_box" serves as its own label in both languages and as its own
    // description, with the gift icon.
    const Case cases[] = {
        { "XP", "XP", "XP", "Get bonus XP for your birthday", "assets/icons/star.svg" },
        { "xp", "XP", "XP", "Get bonus XP for your birthday", "assets/icons/star.svg" },
        { "Subscription", "Subscription", "اشتراک", "Get a subscription reward for your birthday",
            "assets/icons/crown.svg" },
        { "mystery_box", "mystery_box", "mystery_box", "mystery_box", "assets/icons/gift.svg" },
    };
    for (const Case &c : cases) {
        const QString option = QString::fromUtf8(c.option);
        EXPECT_EQ(ProfileBirthdaySection::rewardLabel(option, false), c.labelEn) << c.option;
        EXPECT_EQ(ProfileBirthdaySection::rewardLabel(option, true), QString::fromUtf8(c.labelFa));
        EXPECT_EQ(ClaimBirthdayGiftSheet::descFor(option, false), c.descEn);
        EXPECT_EQ(ClaimBirthdayGiftSheet::iconFor(option), c.icon);
    }
    EXPECT_EQ(ClaimBirthdayGiftSheet::descFor(QStringLiteral("XP"), true),
        QString::fromUtf8("امتیاز XP هدیه تولد دریافت کنید"));
}

TEST_F(ProfileBirthdayTest, SectionShowsWhatTheUserRecordAllows)
{
    signInAs(QStringLiteral("demo"));
    bloc = std::shared_ptr<ProfileBloc>(makeBloc().release());
    struct Case
    {
        std::optional<QString> dob;
        // Left unset, the user record carries no gift at all.
        std::optional<std::pair<bool, bool>> gift; // can_claim, show_button
        bool setButton;
        const char *shownDob; // nullptr: no row
        bool claimButton;
    };
    // A missing or blank date offers the set button and hides the gift even when both flags are
    // true. With a date, the claim button needs both flags; either one alone is not enough. A date
    // not in ISO form, such as "04.07.1990", is shown as it is stored.
    const Case cases[] = {
        { std::nullopt, std::pair { true, true }, true, nullptr, false },
        { QStringLiteral("   "), std::pair { true, true }, true, nullptr, false },
        { QStringLiteral("1990-07-04"), std::nullopt, false, "07/04/1990", false },
        { QStringLiteral("04.07.1990"), std::nullopt, false, "04.07.1990", false },
        { QStringLiteral("1990-07-04"), std::pair { true, true }, false, "07/04/1990", true },
        { QStringLiteral("1990-07-04"), std::pair { true, false }, false, "07/04/1990", false },
        { QStringLiteral("1990-07-04"), std::pair { false, true }, false, "07/04/1990", false },
    };
    for (const Case &c : cases) {
        UserModel user;
        user.id = 3;
        user.dateOfBirth = c.dob;
        if (c.gift) {
            BirthdayGiftModel gift;
            gift.canClaim = c.gift->first;
            gift.showButton = c.gift->second;
            user.birthdayGift = gift;
        }
        // Lives on the stack although root is its parent: it leaves root's children when the
        // iteration ends, so the sections do not pile up and root does not delete them.
        ProfileBirthdaySection section(user, false, bloc, clock, &root);
        const QString label = c.dob.value_or(QStringLiteral("none"));
        EXPECT_EQ(section.setButton() != nullptr, c.setButton) << label.toStdString();
        // Has to stop the test on a mismatch, because the row is dereferenced below.
        ASSERT_EQ(section.dobRow() != nullptr, c.shownDob != nullptr) << label.toStdString();
        if (c.shownDob) {
            EXPECT_EQ(section.dobRow()->valueText(), c.shownDob);
        }
        EXPECT_EQ(section.claimButton() != nullptr, c.claimButton) << label.toStdString();
    }

    // Busy: the buttons load and a press is ignored.
    UserModel pending;
    ProfileBirthdaySection busy(pending, true, bloc, clock, &root);
    EXPECT_EQ(busy.setButton()->config().status, ZuvoContainedStatus::loading);
    // Calls the handler itself, past the button, so it is the section's own busy check that must
    // hold back the sheet.
    busy.onSetBirthday();
    QCoreApplication::processEvents();
    EXPECT_EQ(root.findChild<SetBirthdaySheetBody *>(), nullptr);

    // Offered without options: the claim button is there and does nothing.
    UserModel empty;
    empty.dateOfBirth = QStringLiteral("1990-07-04");
    BirthdayGiftModel gift;
    gift.canClaim = gift.showButton = true;
    empty.birthdayGift = gift;
    ProfileBirthdaySection offered(empty, false, bloc, clock, &root);
    ASSERT_NE(offered.claimButton(), nullptr);
    offered.onClaim();
    // Gives a sheet opened on a later turn of the loop the chance to appear before its absence is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(root.findChild<ClaimBirthdayGiftSheet *>(), nullptr);
}

TEST_F(ProfileBirthdayTest, PersianDateShownInTheJalaliCalendar)
{
    theme->set(false, QStringLiteral("fa"));
    signInAs(QStringLiteral("demo"));
    bloc = std::shared_ptr<ProfileBloc>(makeBloc().release());
    UserModel user;
    user.dateOfBirth = QStringLiteral("1990-07-04");
    ProfileBirthdaySection section(user, false, bloc, clock, &root);
    // 4 July 1990 is 13 Tir 1369. The year comes first here, while the English form of the same
    // date is 07/04/1990.
    EXPECT_EQ(section.dobRow()->valueText(), QStringLiteral("1369/04/13"));
}

TEST_F(ProfileBirthdayTest, CountdownThenPickerBoundsPerLanguage)
{
    signInAs(QStringLiteral("nodate"));
    bloc = std::shared_ptr<ProfileBloc>(makeBloc().release());
    for (const char *language : { "en", "fa" }) {
        theme->set(false, QString::fromLatin1(language));
        // Each language gets a clock of its own, so activeTimers() below counts this sheet's
        // timers alone. The raw pointer stays beside the shared one because advance() is called on
        // the manual clock.
        auto *clockHere = new ManualClock(birthdayTestNoon(2024, 2, 29));
        std::shared_ptr<IClock> ownClock(clockHere);
        // Has three readings: empty while the callback has not run, false after a cancel, true
        // after a save.
        auto closed = std::make_shared<std::optional<bool>>();
        auto *sheet = new SetBirthdaySheetBody(
            bloc, ownClock, [closed](bool saved) { *closed = saved; }, &root);
        sheet->show();
        EXPECT_EQ(sheet->selectedGregorian(), QDate(2006, 3, 1));
        const bool fa = QLatin1String(language) == QLatin1String("fa");
        EXPECT_EQ(*sheet->confirmButton()->config().text,
            fa ? QString::fromUtf8("تأیید (10 ثانیه)") : QStringLiteral("Confirm (10s)"));
        EXPECT_EQ(sheet->confirmButton()->config().status, ZuvoContainedStatus::disable);
        // Nine of the ten seconds pass, leaving one. Continue must still be ignored, so the step
        // stays at 0.
        clockHere->advance(std::chrono::seconds(9));
        EXPECT_EQ(sheet->secondsLeft(), 1);
        sheet->pressContinue();
        EXPECT_EQ(sheet->step(), 0);
        // The tenth second ends the countdown, and the timer has to stop with it.
        clockHere->advance(std::chrono::seconds(1));
        EXPECT_EQ(sheet->secondsLeft(), 0);
        EXPECT_EQ(clockHere->activeTimers(), 0);
        EXPECT_EQ(*sheet->confirmButton()->config().text,
            fa ? QString::fromUtf8("ادامه") : QStringLiteral("Continue"));
        EXPECT_EQ(sheet->confirmButton()->config().status, ZuvoContainedStatus::Default);
        sheet->pressContinue();
        ASSERT_EQ(sheet->step(), 1);
        ZuvoCalendarDatePicker *picker = sheet->picker();
        ASSERT_NE(picker, nullptr);
        // The language picks the calendar, not the date: both modes start on the same Gregorian
        // day, 1 March 2006.
        EXPECT_EQ(picker->mode(), fa ? ZuvoCalendarMode::jalali : ZuvoCalendarMode::gregorian);
        EXPECT_EQ(picker->selected().date(), QDate(2006, 3, 1));
        // Cancel gives false.
        sheet->cancelButton()->config().onPressed();
        EXPECT_EQ(*closed, std::optional<bool>(false));
        // Deleted by hand, since root would otherwise keep it beside the next language's sheet.
        delete sheet;
    }
}

TEST_F(ProfileBirthdayTest, JalaliPickReachesTheServiceAsItsGregorianDate)
{
    theme->set(false, QStringLiteral("fa"));
    // The service's today is the date picked below, so saving it opens the yearly gift.
    authFake->now = birthdayTestNoon(2026, 7, 4).toSecsSinceEpoch();
    ProfileDetailsScreen *screen = openAs(QStringLiteral("nodate"));
    ProfileBirthdaySection *section = screen->birthdaySection();
    ASSERT_NE(section->setButton(), nullptr);
    EXPECT_EQ(section->claimButton(), nullptr);
    section->setButton()->config().onPressed();
    auto *sheet = waitForChild<SetBirthdaySheetBody>();
    ASSERT_NE(sheet, nullptr);
    // Ends the countdown of the sheet. The service reads its own time from authFake->now, so
    // moving this clock leaves its today at 4 July 2026.
    clock->advance(std::chrono::seconds(10));
    sheet->pressContinue();
    ZuvoCalendarDatePicker *picker = sheet->picker();
    ASSERT_NE(picker, nullptr);
    // Each level's cells are laid out on the next turn of the loop.
    ASSERT_TRUE(picker->tapYearChip());
    QCoreApplication::processEvents();
    ASSERT_TRUE(picker->tapYear(1369));
    QCoreApplication::processEvents();
    // The picker may show months after a year is tapped, and only then is one tapped. Month 4 is
    // Tir, the month that holds 4 July 1990.
    if (picker->level() == PickerLevel::months) {
        ASSERT_TRUE(picker->tapMonth(4));
        QCoreApplication::processEvents();
    }
    // Days are named by their Gregorian date even while the picker shows the Jalali calendar.
    ASSERT_TRUE(picker->tapDay(QDate(1990, 7, 4)));
    EXPECT_EQ(sheet->selectedGregorian(), QDate(1990, 7, 4));
    sheet->saveButton()->config().onPressed();
    // Saved: the sheet closes and the section shows the date.
    ASSERT_TRUE(waitUntil([&] { return section->dobRow() != nullptr; }));
    // The body carries the Gregorian ISO text, not the 1369/04/13 that a Persian user sees.
    EXPECT_EQ(bodyOfLast("POST", QStringLiteral("profile/date-of-birth")).value("date_of_birth"),
        "1990-07-04");
    EXPECT_TRUE(waitUntil([&] { return root.findChild<SetBirthdaySheetBody *>() == nullptr; }));
    // Born on the service's today: the gift can be claimed now.
    EXPECT_NE(section->claimButton(), nullptr);
}

TEST_F(ProfileBirthdayTest, RefusedSaveKeepsThePickerAndTellsWhy)
{
    openAs(QStringLiteral("freeview"));
    auto closed = std::make_shared<std::optional<bool>>();
    // Built directly instead of through the section, so the test can see whether the closing
    // callback runs.
    auto *sheet = new SetBirthdaySheetBody(
        bloc, clock, [closed](bool saved) { *closed = saved; }, &root);
    sheet->show();
    clock->advance(std::chrono::seconds(10));
    sheet->pressContinue();
    // Sends the default date, as no day was tapped.
    sheet->submit();
    const QString message = nextSnackText();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(closed->has_value());
    EXPECT_EQ(sheet->step(), 1);
    // One request went out, so the refusal is the service's answer and not a check made in the
    // sheet.
    EXPECT_EQ(calls("POST", QStringLiteral("profile/date-of-birth")), 1);
}

TEST_F(ProfileBirthdayTest, ClaimSendsTheOptionAsReceivedThenCongratulates)
{
    ProfileDetailsScreen *screen = openAs(QStringLiteral("birthday"));
    ProfileBirthdaySection *section = screen->birthdaySection();
    ASSERT_NE(section->claimButton(), nullptr);
    section->claimButton()->config().onPressed();
    auto *gift = waitForChild<ClaimBirthdayGiftSheet>();
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->rows().size(), 3);
    EXPECT_EQ(gift->claimButton()->config().status, ZuvoContainedStatus::disable);
    // Choosing the same row twice must keep it chosen; a row does not toggle off.
    gift->choose(0);
    gift->choose(0);
    EXPECT_EQ(gift->chosen(), std::optional<QString>(QStringLiteral("XP")));
    gift->claimButton()->config().onPressed();

    auto *dialog = waitForChild<BirthdayCongratsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(
        bodyOfLast("POST", QStringLiteral("profile/birthday-gift/claim")).value("reward"), "XP");
    EXPECT_EQ(dialog->messageText(), QStringLiteral("Your birthday gift has been claimed: XP"));
    // The confetti has to be playing before the clock moves, since time advanced earlier would not
    // count towards its run.
    ASSERT_TRUE(waitUntil([&] { return dialog->confetti()->isPlaying(); }));
    EXPECT_GT(dialog->confetti()->particleCount(), 0);
    clock->advance(std::chrono::milliseconds(BirthdayConfetti::playMs));
    EXPECT_FALSE(dialog->confetti()->isPlaying());
    // Neither the confetti nor the closed sheet may leave a timer on the shared clock.
    EXPECT_EQ(clock->activeTimers(), 0);
    // The reload took the claimed gift away.
    EXPECT_EQ(section->claimButton(), nullptr);
    // The dialog may be deleted on closing, so it is watched through a guarded pointer; the wait
    // accepts either a deleted or a hidden dialog.
    QPointer<BirthdayCongratsDialog> guard(dialog);
    dialog->confirmButton()->config().onPressed();
    EXPECT_TRUE(waitUntil([&] { return guard.isNull() || !guard->isVisible(); }));
}

TEST_F(ProfileBirthdayTest, RefusedClaimShowsTheErrorAndNoCongratulations)
{
    ProfileDetailsScreen *screen = openAs(QStringLiteral("birthday"));
    ProfileBirthdaySection *section = screen->birthdaySection();
    // Claimed elsewhere in the meantime.
    QJsonObject &user = profileFake->users[QStringLiteral("birthday")];
    QJsonObject gift = user.value("birthday_gift").toObject();
    gift["can_claim"] = false;
    user["birthday_gift"] = gift;
    section->claimButton()->config().onPressed();
    auto *sheet = waitForChild<ClaimBirthdayGiftSheet>();
    ASSERT_NE(sheet, nullptr);
    // Row 2 is the kind the client does not know; its text must reach the service unchanged.
    sheet->choose(2);
    sheet->claimButton()->config().onPressed();
    // Waiting for the message also makes sure the claim was answered before the request and the
    // missing dialog are checked.
    EXPECT_FALSE(nextSnackText().isEmpty());
    EXPECT_EQ(bodyOfLast("POST", QStringLiteral("profile/birthday-gift/claim")).value("reward"),
        "mystery_box");
    QCoreApplication::processEvents();
    EXPECT_EQ(root.findChild<BirthdayCongratsDialog *>(), nullptr);
}
