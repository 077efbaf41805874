/*
 * Drives the update notice through its widgets: the content panel, the dismissible sheet, the
 * forced screen and the download button. Tests that need only a page call openView, which builds a
 * themed host with a navigator and snack bar host, while the forced case starts the app through a
 * router. Sheet tests start the modal's task, act on the sheet, then wait for the task before
 * reading the stored dismissed version. Launch tests steer the launcher through fixture fields and
 * read back the log and the current notice.
 */
#include "shell/shell_fixture.h"

#include "core/widgets/elided_lines.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "features/splash/force_update_screen.h"
#include "share/app_update/widgets/app_update_content.h"
#include "share/app_update/widgets/flexible_update_modal.h"
#include "share/app_update/widgets/open_app_update_page.h"

#include <QKeyEvent>

using namespace zuvo;
using namespace zuvo::test;
using Fixture = fake::VersionFakeState::Fixture;

namespace {

class UpdateScreens : public ShellFixture
{
protected:
    // A themed view with a navigator and a page to open sheets over.
    QWidget *openView(const QString &language = QStringLiteral("en"))
    {
        host = new QWidget;
        host->resize(800, 700);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        m_navigator = new AppNavigator(host);
        layout->addWidget(m_navigator);
        ThemeController::install(host)->set(false, language);
        ZuvoSnackBarHost::install(host);
        auto *page = new QWidget;
        m_navigator->push(page);
        host->show();
        return page;
    }

    // Searches the navigator's whole subtree and gives nullptr when no sheet exists, which is how
    // the tests tell that none was opened.
    ZuvoBottomSheet *openSheet() const { return m_navigator->findChild<ZuvoBottomSheet *>(); }

    // Words until the text needs exactly `lines` lines of `width` at the description's size.
    static QString textOfLines(int lines, qreal width)
    {
        // Must match the font the description paints with, or the line counts found here would not
        // hold in the widget.
        QFont font;
        font.setPixelSize(10);
        QString text;
        for (int i = 0; i < 400; ++i) {
            const QString next
                = text + (text.isEmpty() ? "" : " ") + QStringLiteral("word%1").arg(i);
            // The wrap limit is one above the wanted count so that an overflow can show. With
            // lines = 2 the wrap may return up to 3 lines; the first word that makes it 3 is
            // dropped and the text before it is returned, the longest run of words that still fits
            // in 2.
            if (wrapElidedLines(next, font, width, lines + 1).size() > lines)
                return text;
            text = next;
        }
        return text;
    }

    AppNavigator *m_navigator = nullptr;
};

AppUpdateArgs argsWith(QList<ReleaseNote> notes, QString version = QStringLiteral("1.2.0"))
{
    return AppUpdateArgs { std::move(version), std::move(notes) };
}

TEST_F(UpdateScreens, DescriptionsOfTwoLinesStayWholeLongerOnesEndInAnEllipsis)
{
    QWidget *page = openView();
    const int width = 240;
    const QString two = textOfLines(2, width);
    const QString three = textOfLines(3, width);
    // Guards the comparison: if both texts were equal, the shortened case would test nothing new.
    ASSERT_GT(three.size(), two.size());
    for (const auto &[text, shortened] : { std::pair { two, false }, std::pair { three, true } }) {
        auto *description = new TruncatedDescription(text, page);
        description->setGeometry(0, 0, width, 40);
        const QStringList lines = description->lines();
        EXPECT_EQ(description->isShortened(), shortened);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines.last().endsWith(QStringLiteral("...")), shortened);
        // A whole text must come back word for word. For a shortened one, the three dots are
        // chopped off and the rest must be a prefix of the source, so no word is altered or
        // skipped.
        if (!shortened)
            EXPECT_EQ(lines.join(' '), text);
        else
            EXPECT_TRUE(text.startsWith(lines.join(' ').chopped(3).trimmed()));
    }
    // The kept prefix is the longest one that fits with the ellipsis.
    QFont font;
    font.setPixelSize(10);
    const std::optional<QString> kept = shortenDescription(three, font, width);
    ASSERT_TRUE(kept);
    // Wrapped with a limit of 3, not 2, since a limit of 2 could never report that the text had
    // run over.
    EXPECT_LE(wrapElidedLines(*kept + "...", font, width, 3).size(), 2);
    // Adds one more word to the kept prefix. If kept ends after a word, its size is the index of
    // the following space; searching from one past it finds the end of the next word. With "word0
    // word1" (11 characters) the search starts at 12 and stops after "word2". Should no space
    // remain, indexOf gives -1 and left(-1) returns the whole text.
    const QString longer = three.left(three.indexOf(' ', kept->size() + 1));
    EXPECT_GT(wrapElidedLines(longer + "...", font, width, 3).size(), 2);
}

TEST_F(UpdateScreens, NotesBoxOnlyWithNotesAndDescriptionsOnlyWhenGiven)
{
    QWidget *page = openView();
    AppUpdateContentConfig empty;
    empty.args = argsWith({});
    auto *withoutNotes = new AppUpdateContent(empty, page);
    EXPECT_EQ(withoutNotes->notesBox(), nullptr);
    EXPECT_EQ(withoutNotes->findChild<ZuvoText *>("updateVersion")->text(), "Version 1.2.0");
    EXPECT_EQ(withoutNotes->closeButton(), nullptr);

    AppUpdateContentConfig noted;
    noted.args = argsWith({ { "Faster start", "" }, { "Player", "Skip the opening" } });
    auto *withNotes = new AppUpdateContent(noted, page);
    ASSERT_NE(withNotes->notesBox(), nullptr);
    // Looked up inside the notes box, so two notes must give one description label, and it has to
    // be the second note's.
    const auto descriptions = withNotes->notesBox()->findChildren<TruncatedDescription *>();
    ASSERT_EQ(descriptions.size(), 1);
    EXPECT_EQ(descriptions.first()->text(), "Skip the opening");
}

TEST_F(UpdateScreens, AnOfferedVersionIsNotOfferedAgainANewerOneIs)
{
    QWidget *page = openView();
    // The task is held, not awaited: it runs until the sheet is up and finishes only when the
    // sheet is gone. Waiting here would block before the drag could happen.
    QCoro::Task<void> offer = showFlexibleUpdateModal(page, argsWith({ { "Faster start", "" } }));
    ZuvoBottomSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->findChild<AppUpdateContent *>(), nullptr);
    EXPECT_NE(sheet->findChild<AppUpdateContent *>()->closeButton(), nullptr);
    // Dragged down past the dismiss threshold.
    QWidget *panel = sheet->panel();
    const QPoint start = panel->rect().center();
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, start);
    // Down in steps: the sheet first shrinks to its smallest height, then leaves.
    for (int dy = 40; dy <= 1200; dy += 40) {
        const QPointF at(start + QPoint(0, dy));
        // A move has no button that caused it, hence NoButton, while the held left button goes in
        // the next argument, which is what marks the move as a drag.
        QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
    }
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 1200));
    // The dismissed version is read only after the task has ended, so the write it makes is
    // complete.
    wait(std::move(offer));
    EXPECT_EQ(HiveBoxes::dismissedFlexibleUpdateVersion().get(BoxKey(0u)).toString(), "1.2.0");
    // One turn of the event loop lets deferred deletions run; a closed sheet still in the tree
    // would be found by the next openSheet.
    QTest::qWait(0);

    // Same version as the one just dismissed, so the task must end by itself; nobody closes a
    // sheet here.
    wait(showFlexibleUpdateModal(page, argsWith({})));
    EXPECT_EQ(openSheet(), nullptr);

    // 1.2.1 differs from the stored 1.2.0, so the sheet opens again, and closing it by button must
    // replace the stored version.
    QCoro::Task<void> newer = showFlexibleUpdateModal(page, argsWith({}, "1.2.1"));
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<AppUpdateContent *>()->closeButton()->config().onPressed();
    wait(std::move(newer));
    EXPECT_EQ(HiveBoxes::dismissedFlexibleUpdateVersion().get(BoxKey(0u)).toString(), "1.2.1");
}

TEST_F(UpdateScreens, TheForcedScreenStaysOnEscapeAndBack)
{
    // Set before the app opens, so that the version check made during start-up already gets the
    // forced answer.
    version->fixture = Fixture::forced;
    AppRouter *router = openApp(QStringLiteral("en"));
    ASSERT_TRUE(QTest::qWaitFor([router] { return screenOf<ForceUpdateScreen>(router); }, 30000));
    ForceUpdateScreen *screen = screenOf<ForceUpdateScreen>(router);
    EXPECT_EQ(screen->content()->closeButton(), nullptr);
    EXPECT_FALSE(router->canPop());
    router->pop();
    QTest::keyClick(screen, Qt::Key_Escape);
    QTest::qWait(0);
    EXPECT_EQ(screenOf<ForceUpdateScreen>(router), screen);
    // A depth of 1 shows that neither the pop nor Escape removed the screen or put another over
    // it.
    EXPECT_EQ(router->navigator()->depth(), 1);
}

TEST_F(UpdateScreens, TheDownloadButtonOpensThePageAndTellsAFailedLaunch)
{
    QWidget *page = openView();
    AppUpdateContentConfig config;
    config.args = argsWith({});
    auto *content = new AppUpdateContent(config, page);
    content->show();
    ZuvoSnackBarHost *notices = ZuvoSnackBarHost::of(page);
    const QString address = AppConstant::baseDomainUrl + "/app";
    EXPECT_EQ(appUpdatePageAddress(), address);

    content->downloadButton()->config().onPressed();
    ASSERT_TRUE(QTest::qWaitFor([this] { return launched.size() == 1; }, 30000));
    EXPECT_EQ(launched.first(), "launch " + address);
    EXPECT_EQ(linesContaining("Could not launch"), 0);
    // Gives a wrongly raised notice the chance to appear before its absence is checked.
    QApplication::processEvents();
    EXPECT_EQ(notices->current(), nullptr);

    struct Case
    {
        const char *label;
        bool answer;
        bool throws;
        bool missing;
        QString logged;
    };
    // Rows two and three keep the answer true, so the failure can come only from the exception or
    // the absent handler. The missing row has to stay last, because the handler it removes is not
    // put back.
    const Case cases[] = {
        { "answers false", false, false, false, "Could not launch " + address },
        { "throws", true, true, false, "no browser" },
        { "missing", true, false, true, "missing_plugin" },
    };
    // U+2066 and U+2069 isolate the address as left-to-right text, so it keeps its order inside a
    // right-to-left sentence.
    const QString told = QStringLiteral("The link could not be opened. You can open it yourself: ")
        + QChar(0x2066) + address + QChar(0x2069);
    for (const Case &c : cases) {
        launcherAnswer = c.answer;
        launcherThrows = c.throws;
        if (c.missing)
            Messenger::instance().setMethodHandler(UrlActions::channel, MethodHandler());
        // Log and notice are emptied before each press; otherwise the waits below could be met by
        // the previous row's failure.
        capturedMessages().clear();
        notices->hideCurrent();
        content->downloadButton()->config().onPressed();
        ASSERT_TRUE(QTest::qWaitFor([&] { return linesContaining(c.logged) > 0; }, 30000))
            << c.label;
        // The user is told over the content, which stays.
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices->current() != nullptr; }, 30000))
            << c.label;
        EXPECT_EQ(notices->current()->message(), told) << c.label;
        EXPECT_TRUE(content->isVisible()) << c.label;
    }
    // The failure does not escape as a task failure either.
    EXPECT_NO_THROW(wait(openAppUpdatePageLogged()));
    // The channel still has no handler from the last row. The plain call passes the error on,
    // while the logged one above swallows it.
    EXPECT_THROW(wait(openAppUpdatePage()), ChannelError);
}

} // namespace
