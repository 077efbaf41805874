// Gallery sheets of the birthday section: its states on the details page, the set-birthday
// sheet's two steps, the reward sheet and the congratulations with its confetti.
#include "gallery.h"

#include "core/utils/clock.h"
#include "core/utils/detach.h"
#include "features/profile/widgets/birthday_sheets.h"
#include "features/profile/widgets/profile_birthday_section.h"
#include "share/account/bloc/profile_bloc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zuvo::gallery {

namespace {

// One clock for every sheet of this file, moved by hand so countdowns show what they should.
std::shared_ptr<ManualClock> birthdayGalleryClock()
{
    // Built on the first call and kept until the program ends, so what one sheet adds to the time
    // is still there for the sheets after it. The start is 14 December, the day and month of the
    // 1996 birth date used in the entries below.
    static const auto clock
        = std::make_shared<ManualClock>(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    return clock;
}

// Keeps the event loop running for ms of real time, so that posted events, layouts and repaints
// get through before the caller goes on. The gallery's manual clock does not move meanwhile; that
// takes an explicit advance.
void birthdayGallerySettle(int ms = 600)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Builds a complete profile in which only the birth date and the gift vary. No date means the
// birthday is not set, and the string is stored as given, without a format check.
UserModel birthdayGalleryUser(std::optional<QString> dob, bool giftOffered, QStringList options)
{
    UserModel user;
    user.id = 41;
    user.username = QStringLiteral("birthday");
    user.firstName = QStringLiteral("Bahar");
    user.lastName = QStringLiteral("Tavalod");
    user.email = QStringLiteral("birthday@zuvo.example");
    user.emailVerified = true;
    user.xp.currentRank = QStringLiteral("Explorer");
    // The three numbers have to agree: 140 gained and 360 remaining make the level's 500.
    user.xp.currentLevelXp = 140;
    user.xp.levelTotalXp = 500;
    user.xp.xpRemaining = 360;
    user.dateOfBirth = std::move(dob);
    BirthdayGiftModel gift;
    // Both flags follow giftOffered, so no sample shows the button for a gift that cannot be
    // claimed.
    gift.canClaim = gift.showButton = giftOffered;
    gift.options = std::move(options);
    user.birthdayGift = gift;
    return user;
}

// The details page scrolled to its end, where the birthday section sits.
QWidget *birthdayGalleryPage(UserModel user)
{
    return profileDetailsSample(std::move(user), birthdayGalleryClock());
}

// Moves each scroll area below the page to its end, nested ones included.
void birthdayGalleryScrollDown(QWidget *page)
{
    // A scroll bar knows its maximum only after the layout has run, so settling comes first;
    // without it the page could stay at the top.
    birthdayGallerySettle(300);
    for (QScrollArea *scroll : page->findChildren<QScrollArea *>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    birthdayGallerySettle(300);
}

// Every state of the section in one column: not set, busy, set, set with the gift to claim.
QWidget *birthdaySectionStates()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(22);
    // Shared by the sections below and, being static, outlives them and serves later calls too.
    // Its dependencies are null, which is enough for sections that are only looked at.
    static const auto bloc = std::make_shared<ProfileBloc>(
        nullptr, nullptr, [] { return std::shared_ptr<ProfileCompletionGate>(); });
    const QStringList options { "XP", "subscription", "mystery_box" };
    column->addWidget(new ProfileBirthdaySection(
        birthdayGalleryUser(std::nullopt, true, options), false, bloc, nullptr, page));
    column->addWidget(new ProfileBirthdaySection(
        birthdayGalleryUser(std::nullopt, true, options), true, bloc, nullptr, page));
    column->addWidget(new ProfileBirthdaySection(
        birthdayGalleryUser(QStringLiteral("1990-07-04"), false, {}), false, bloc, nullptr, page));
    column->addWidget(
        new ProfileBirthdaySection(birthdayGalleryUser(QStringLiteral("1990-07-04"), true, options),
            false, bloc, nullptr, page));
    // The same day written with dots instead of year-month-day, to show the section with a date in
    // another format.
    column->addWidget(new ProfileBirthdaySection(
        birthdayGalleryUser(QStringLiteral("04.07.1990"), false, {}), false, bloc, nullptr, page));
    // Takes up the spare height, so the sections keep together at the top.
    column->addStretch(1);
    return page;
}

// Opens the set-birthday sheet on the shown page and stops at its first step, or goes on to the
// second if pickerStep is set. Each action is followed by settling, since the next one looks for
// widgets the last one created.
void openSetBirthday(QWidget *page, bool pickerStep)
{
    birthdayGalleryScrollDown(page);
    if (auto *section = page->findChild<ProfileBirthdaySection *>())
        section->onSetBirthday();
    birthdayGallerySettle(300);
    if (!pickerStep)
        return;
    // Settling passes only real time, so the sheet's clock has to be moved by hand before the
    // button is pressed.
    birthdayGalleryClock()->advance(std::chrono::seconds(10));
    // Searched from the window, because the sheet need not be a child of the page. If there is
    // none, the step is skipped.
    if (auto *sheet = page->window()->findChild<SetBirthdaySheetBody *>())
        sheet->pressContinue();
    birthdayGallerySettle(600);
}

} // namespace

// Pairs each sheet's name with a function that builds it and a size; the optional last function
// acts on the built page to bring it into the wanted state.
std::vector<Entry> birthdayEntries()
{
    const QStringList options { "XP", "subscription", "mystery_box" };
    return {
        { QStringLiteral("birthday_section_states"), birthdaySectionStates, { 720, 980 } },
        { QStringLiteral("birthday_details_claim"),
            [options] {
                // The options are captured by copy, because the builder runs after this function
                // and its local list are gone.
                return birthdayGalleryPage(
                    birthdayGalleryUser(QStringLiteral("1996-12-14"), true, options));
            },
            { 720, 1000 }, birthdayGalleryScrollDown },
        { QStringLiteral("birthday_set_warning"),
            [] { return birthdayGalleryPage(birthdayGalleryUser(std::nullopt, true, {})); },
            { 720, 1000 }, [](QWidget *page) { openSetBirthday(page, false); } },
        { QStringLiteral("birthday_set_picker"),
            [] { return birthdayGalleryPage(birthdayGalleryUser(std::nullopt, true, {})); },
            { 720, 1100 }, [](QWidget *page) { openSetBirthday(page, true); } },
        { QStringLiteral("birthday_reward_sheet"),
            [options] {
                return birthdayGalleryPage(
                    birthdayGalleryUser(QStringLiteral("1996-12-14"), true, options));
            },
            { 720, 1000 },
            [](QWidget *page) {
                birthdayGalleryScrollDown(page);
                if (auto *section = page->findChild<ProfileBirthdaySection *>())
                    section->onClaim();
                // Gives the claim sheet time to open before it is looked up; choose takes an
                // index, so 0 is the first choice.
                birthdayGallerySettle(300);
                if (auto *sheet = page->window()->findChild<ClaimBirthdayGiftSheet *>())
                    sheet->choose(0);
                birthdayGallerySettle(400);
            } },
        { QStringLiteral("birthday_congrats"),
            [options] {
                return birthdayGalleryPage(
                    birthdayGalleryUser(QStringLiteral("1996-12-14"), false, {}));
            },
            { 720, 1000 },
            [](QWidget *page) {
                birthdayGalleryScrollDown(page);
                // Detached rather than awaited, so this function can go on to move the clock while
                // the dialog is open.
                detach(showBirthdayCongrats(page, QStringLiteral("XP"), birthdayGalleryClock()),
                    "gallery congratulations");
                // Lets the dialog appear before the clock moves, so that the 450 ms count from a
                // burst already under way.
                birthdayGallerySettle(300);
                // A moment into the burst, so the paper is spread over the dialog.
                birthdayGalleryClock()->advance(std::chrono::milliseconds(450));
                birthdayGallerySettle(200);
            } },
    };
}

} // namespace zuvo::gallery
