/*
 * Supplies the gallery entries for the splash, update, start-up failure, main shell and birthday
 * greeting pictures. An entry pairs a builder that returns a new page with a size and an optional
 * step, which the stage runs once that page is shown. Those steps wait for animations, open a
 * sheet over the page or press its button. The splash pages run on a stub repository, whose
 * version check fails at once or stays open until the stage ends the entry.
 */
#include "gallery.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/main_wrapper/widgets/birthday_greeting_modal.h"
#include "features/splash/bloc/splash_bloc.h"
#include "features/splash/data/repository/splash_repository.h"
#include "features/splash/force_update_screen.h"
#include "features/splash/splash_screen.h"
#include "share/app_update/widgets/app_update_content.h"
#include "share/app_update/widgets/flexible_update_modal.h"
#include "share/platform_service/platform_service.h"
#include "startup_failure_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zuvo::gallery {

namespace {

// Answers the version check with a failure at once, or not for an hour.
class StubSplashRepository : public ISplashRepository
{
public:
    explicit StubSplashRepository(bool fail)
        : m_fail(fail)
    { }
    QCoro::Task<DataState<VersionCheckModel>> checkWindowsVersion(QString, QString) override
    {
        const bool fail = m_fail;
        // Resumes when the stage is torn down; the failure below then ends the coroutine instead
        // of leaving it suspended. No member is read after the wait, so the repository may be gone
        // by then.
        if (!fail)
            co_await untilTheEntryEnds();
        co_return DataState<VersionCheckModel>::failure(
            ZuvoException(QString::fromLatin1("Connection failed. Check your internet connection."),
                QString::fromUtf8("اتصال برقرار نشد. اینترنت خود را بررسی کنید.")));
    }

private:
    bool m_fail;
};

QWidget *splash(bool fail)
{
    auto bloc = std::make_shared<SplashBloc>(AppVersionInfo { "1.0.0", "1" },
        std::make_shared<StubSplashRepository>(fail), createPlatformService());
    SplashServices services;
    services.storedLanguage = [] { return QStringLiteral("en"); };
    return new SplashScreen(bloc, services);
}

// Lets entrance animations and the title reveal finish before the picture is taken.
void settle(QWidget *)
{
    // A nested event loop keeps timers and repaints running for the 1200 ms, which a blocking
    // sleep would not.
    QEventLoop loop;
    QTimer::singleShot(1200, &loop, &QEventLoop::quit);
    loop.exec();
}

AppUpdateArgs sampleUpdate()
{
    return AppUpdateArgs { QStringLiteral("1.2.0"),
        { { QStringLiteral("Faster start"), QString() },
            { QStringLiteral("New player controls"),
                QStringLiteral("Skip the opening and the ending with one tap, choose the playback "
                               "speed from the menu, pick the subtitle size that suits your "
                               "screen, and resume every episode where you left it.") },
            { QStringLiteral("Fixes"), QStringLiteral("Downloads resume after a restart.") } } };
}

// Presses the shown update's download button; the gallery has no browser, so the page says the
// address was not opened.
void pressDownload(QWidget *page)
{
    // Searches from the window because a sheet opened over the page need not be a child of it.
    // Hidden contents and buttons without a handler are skipped.
    for (auto *content : page->window()->findChildren<AppUpdateContent *>())
        if (content->isVisible() && content->downloadButton()->config().onPressed)
            content->downloadButton()->config().onPressed();
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::of(page);
    QElapsedTimer timer;
    timer.start();
    // The message can take several event loop turns to appear, so this polls for at most 3
    // seconds. Without a host the loop runs for the full 3 seconds.
    while (timer.elapsed() < 3000 && !(host && host->current() && host->current()->isVisible()))
        QApplication::processEvents();
}

// The start-up failure window's content in the staged theme and language, naming a file whose
// path is longer than a line.
void showStartupFailure(QWidget *page)
{
    const StyledCVontext context(page);
    StartupFailure failure;
    failure.cause = BoxError::Cause::fileAccess;
    failure.path = QStringLiteral("/home/someone/.local/share/zuvo-company/zuvo/"
                                  "a-folder-with-a-rather-long-name/thememodekey.box");
    failure.reason = QStringLiteral("Permission denied");
    auto *window = new StartupFailureWindow(failure, context.languageCode(), context.isDarkMode());
    // Giving it a parent makes the window a plain child, drawn inside the page and owned by it.
    // Changing the parent also hides a widget, hence the explicit show below.
    window->setParent(page);
    window->setGeometry(page->rect());
    window->show();
    settle(page);
}

QWidget *shell(int tab)
{
    MainWrapperServices services;
    return new MainWrapperScreen(tab, std::nullopt, services);
}

} // namespace

// Nothing is built while this list is made: the stage calls each builder later, after it has
// installed the theme and language. Entries without a last member have no step after showing.
std::vector<Entry> shellEntries()
{
    return {
        { QStringLiteral("splash_loading"), [] { return splash(false); }, { 720, 620 }, settle },
        { QStringLiteral("splash_error"), [] { return splash(true); }, { 720, 620 }, settle },
        { QStringLiteral("force_update"), [] { return new ForceUpdateScreen(sampleUpdate()); },
            { 520, 820 } },
        { QStringLiteral("update_sheet"), [] { return shell(0); }, { 520, 820 },
            [](QWidget *page) {
                // The step is a plain function and cannot await the sheet, so its task is detached
                // and settle gives the sheet time to appear.
                detach(showFlexibleUpdateModal(page, sampleUpdate()), "gallery sheet");
                settle(page);
            } },
        { QStringLiteral("force_update_not_opened"),
            [] { return new ForceUpdateScreen(sampleUpdate()); }, { 520, 820 }, pressDownload },
        { QStringLiteral("update_sheet_not_opened"), [] { return shell(0); }, { 520, 820 },
            [](QWidget *page) {
                // The sheet has to be open and settled before pressDownload, which considers
                // visible contents only.
                detach(showFlexibleUpdateModal(page, sampleUpdate()), "gallery sheet");
                settle(page);
                pressDownload(page);
            } },
        { QStringLiteral("startup_failure"), [] { return new QWidget; }, { 520, 420 },
            showStartupFailure },
        { QStringLiteral("shell_side_nav"), [] { return shell(1); }, { 1100, 640 } },
        { QStringLiteral("shell_bottom_bar"), [] { return shell(0); }, { 480, 720 } },
        { QStringLiteral("birthday_greeting"), [] { return shell(3); }, { 480, 720 },
            [](QWidget *page) {
                detach(openBirthdayGreetingSheet(page, {}, UserModel {}), "gallery greeting");
                settle(page);
            } },
    };
}

} // namespace zuvo::gallery
