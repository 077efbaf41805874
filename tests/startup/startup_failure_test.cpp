/*
 * Damages one box file at a time in a temporary data folder, starts the application on a real
 * engine and checks the failure window the user gets. Each case prepares the folder, connects to
 * the engine's fatal failure signal, starts up and waits for the window. It then compares the
 * window's language, text and painted path with the case, along with the log. Closing the window
 * must come before the failure is reported, so the test checks that nothing was reported until
 * then.
 */
#include "core/db/box_file_lock.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "engine/channels.h"
#include "engine/engine.h"
#include "startup.h"
#include "startup_failure_window.h"
#include "startup_fixture.h"
#include "support/obey_file_permissions.h"
#include "support/painted_text.h"
#include "support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zuvo;

namespace {

// Only a visible window counts, so one that was closed but not yet deleted reads as gone.
StartupFailureWindow *shownStartupFailureWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<StartupFailureWindow *>(widget);
            window && window->isVisible())
            return window;
    }
    return nullptr;
}

// What the user reads in the window.
QString startupFailureShownText(const QWidget *window)
{
    QStringList texts;
    for (const ZuvoText *text : window->findChildren<ZuvoText *>())
        texts << text->text();
    return texts.join(QLatin1Char('\n'));
}

// A painted line without the invisible marks that set its direction.
QString startupFailureVisible(const QString &text)
{
    // Spaces go as well as the direction marks (U+2066 to U+2069, U+200E, U+200F), so pieces of a
    // path wrapped over several lines can be joined and compared. A line painted as U+2066,
    // "/tmp/a", U+2069 becomes "/tmp/a".
    QString out;
    for (const QChar c : text)
        if (!(c.unicode() >= 0x2066 && c.unicode() <= 0x2069) && c != QChar(0x200E)
            && c != QChar(0x200F) && !c.isSpace())
            out += c;
    return out;
}

void storeLanguage(const QString &folder, const QString &language)
{
    // A store of its own, not the shared instance, which has to open this folder afresh at
    // start-up. It goes out of scope on return, before the application runs.
    BoxStore store(folder);
    store.openBox(QString::fromLatin1(HiveBoxNames::languageKey), QMetaType::fromType<QString>())
        .put(BoxKey(0u), language);
}

} // namespace

class StartupFailureTest : public test::StartupFixture
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

// A data folder damaged while the program was closed: the program says which file and why, in a
// window of its own, and the process ends with the failure only once the user has closed it.
TEST_F(StartupFailureTest, ABoxThatCannotBeOpenedIsShownInAWindowUntilTheUserClosesIt)
{
    enum class CloseBy { escape, button };
    struct Case
    {
        // Also steers the test: its first word picks the kind of damage, and "language box" in it
        // changes the expected language. Rewording a name can change what its row does.
        const char *name;
        const char *storedLanguage; // empty: none stored
        const char *damagedFile; // the file the window names
        const char *reason;
        bool anotherInstance;
        CloseBy closeBy;
    };
    const Case cases[] = {
        { "unreadable settings box", "", "thememodekey.box", "Permission denied", false,
            CloseBy::escape },
        { "unreadable language box, English stored", "en", "languagekey.box", "Permission denied",
            false, CloseBy::button },
        { "folder in a box's place", "en", "premiumstatuskey.box", "Is a directory", false,
            CloseBy::button },
        { "box held by another running instance", "en", "watchprogressoutboxkey.lock", "", true,
            CloseBy::escape },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row begins with an empty folder, no open boxes and an empty log, so no damage or
        // message carries over from the row before.
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        BoxStore::instance().closeAll();
        test::startupLog().clear();
        if (*c.storedLanguage)
            storeLanguage(m_dir.path(), QString::fromLatin1(c.storedLanguage));
        const QString damaged = path(c.damagedFile);
        // Declared outside the branch so that the lock taken in the last case is held until the
        // end of the iteration, through the whole start-up.
        BoxFileLock otherInstance;
        const QString kind = QString::fromLatin1(c.name);
        if (kind.startsWith(QLatin1String("unreadable"))) {
            // Append creates the file if it is absent and keeps what is there, so the language
            // stored above survives. Mode 0 then makes it unreadable.
            QFile file(damaged);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.close();
            ASSERT_EQ(::chmod(QFile::encodeName(damaged).constData(), 0), 0);
        } else if (kind.startsWith(QLatin1String("folder"))) {
            ASSERT_TRUE(QDir().mkpath(damaged));
        } else {
            otherInstance.acquire(damaged);
        }

        // Root can open a file of mode 0, which would make the unreadable rows start normally.
        // This guard therefore has to live for the rest of the iteration.
        const test::ObeyFilePermissions asAUser;
        QWidget hostWindow;
        auto *view = new EngineView(&hostWindow);
        EngineProject project;
        project.assetsPath = QStringLiteral(ZUVO_SOURCE_ASSETS_DIR);
        Engine engine(project, view);
        QStringList reported;
        // Connected before the start, so that a failure reported too early is caught by the
        // emptiness check below.
        QObject::connect(&engine, &Engine::fatalStartupFailure,
            [&reported](const QString &error) { reported << error; });
        startApplication(engine.context());

        // Six tries of the box, the pause and six more: seconds, not the limit.
        ASSERT_TRUE(test::waitUntil([] { return shownStartupFailureWindow() != nullptr; }));
        StartupFailureWindow *window = shownStartupFailureWindow();
        const QString shown = startupFailureShownText(window);
        // English needs both a stored "en" and a language box that can be read. The second row
        // stores "en" but locks that box, so Persian and right-to-left are expected; the third and
        // fourth rows come out in English.
        const bool english = QLatin1String(c.storedLanguage) == QLatin1String("en")
            && !kind.contains(QLatin1String("language box"));
        EXPECT_TRUE(shown.contains(english ? QStringLiteral("The program could not start")
                                           : QStringLiteral("برنامه اجرا نشد")))
            << shown.toStdString();
        EXPECT_EQ(window->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        EXPECT_TRUE(shown.contains(damaged)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.reason))) << shown.toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("Another running instance")), c.anotherInstance)
            << shown.toStdString();
        // This Persian word belongs to the advice about another instance. The Persian rows have no
        // other instance and the row that has one is in English, so it must be absent in all four.
        EXPECT_FALSE(shown.contains(QStringLiteral("نمونه"))) << shown.toStdString();
        // The path on lines of its own, read left to right, with none of the sentence's words.
        QApplication::processEvents();
        // Collects the painted lines that hold a slash and joins them. Equality with the damaged
        // path proves both that no piece is lost and that no word of the sentence shares a line
        // with it.
        QString pathShown;
        for (const test::PaintedText &line : test::paintedTextLines(window->message())) {
            const QString text = startupFailureVisible(line.text);
            if (!text.contains(QLatin1Char('/')))
                continue;
            EXPECT_FALSE(test::hasPersianLetters(text)) << text.toStdString();
            pathShown += text;
        }
        EXPECT_EQ(pathShown, damaged);
        const QString log = test::startupLog().join(QLatin1Char('\n'));
        EXPECT_EQ(log.contains(QStringLiteral("Quit every running instance")), c.anotherInstance);
        EXPECT_TRUE(log.contains(QStringLiteral("The boxes failed to open")));
        // The process lives on while the user reads.
        EXPECT_TRUE(reported.isEmpty());

        if (c.closeBy == CloseBy::button) {
            ZuvoContainedButton *close = window->closeButton();
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        } else {
            // The key goes to the focused child if there is one, otherwise to the window itself,
            // so Escape has to work from either.
            QApplication::setActiveWindow(window);
            QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        EXPECT_TRUE(test::waitUntil([] { return shownStartupFailureWindow() == nullptr; }));
        // Stops the row if no report arrives, because first() on an empty list is not allowed. The
        // report must name the same file as the window did.
        ASSERT_TRUE(test::waitUntil([&reported] { return !reported.isEmpty(); }));
        EXPECT_TRUE(reported.first().contains(damaged)) << reported.first().toStdString();
    }
}
