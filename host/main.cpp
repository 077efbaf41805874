#include "engine/posted_turns.h"
#include "host/arguments.h"
#include "host/engine_window.h"
#include "host/first_frame_report.h"
#include "host/process_memory.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <clocale>

#ifdef _WIN32
#include "host/process_win.h"
#else
#include <QDBusConnection>
#include <dlfcn.h>
#endif

using namespace zuvo;

namespace {

// Benchmarks measure cold start to the first drawn frame: report it and end the process.
class ExitAfterFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first paint on the shown window: the engine's hidden first rendering does not count.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && !m_reported && widget
            && widget->window()->isVisible()) {
            m_reported = true;
            // Posted, so the line follows the frame's painting.
            QTimer::singleShot(0, qApp, [] {
                reportFirstFrame();
                QApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char *argv[])
{
    limitMallocArenas();
#ifdef _WIN32
    win::prepareConsole();
    win::initialiseComApartment();
#else
    // Fontconfig reads its configuration and font caches on first use, over ten milliseconds;
    // the toolkit, which loaded it, first uses it for the first text. Read on the pool, it
    // overlaps the toolkit's connection to the display. Nothing is called where it is absent.
    QThreadPool::globalInstance()->start([] {
        if (auto readConfiguration = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "FcInit")))
            readConfiguration();
    });
#endif
    // Qt acts on options of its own among the arguments it is given (-reverse, -platform, -style,
    // ...): they belong to the user, and reach the application's entry point untouched.
    int toolkitArgc = 1;
    char fallbackName[] = "zuvo";
    char *toolkitArgv[] = { argc > 0 ? argv[0] : fallbackName, nullptr };
    QApplication application(toolkitArgc, toolkitArgv);
    // libmpv refuses to initialise under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
#ifndef _WIN32
    // The platform's accessibility bridge connects to the session bus when the loop starts, and
    // waits for it: with no bus address in the environment, the connection first launches a bus,
    // twenty to thirty milliseconds. Begun first, on the pool, that wait overlaps the application
    // library's load and start-up.
    QThreadPool::globalInstance()->start([] { QDBusConnection::sessionBus(); });
#endif
    // The font database reads every system font on first use. On the pool that runs while the
    // application library loads, instead of before the first text can be laid out.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    // The bus connection and the font database go with the application: a start that ends at
    // once (no application library) must not leave the pool's work running.
    const auto earlyWorkDone = qScopeGuard([] { QThreadPool::globalInstance()->waitForDone(); });

    EngineProject project = EngineProject::fromDataFolder(
        QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
    project.entrypointArguments = toQStringList(commandLineUtf8Arguments());

    int exitCode = 0;
    {
        EngineWindow window(std::move(project));
        if (!window.open(QStringLiteral("zuvo"), QPoint(10, 10), QSize(1280, 720)))
            return 1;
        window.setExitOnClose(true);

        ExitAfterFirstPaint exitAfterFirstPaint;
        if (qEnvironmentVariable("ZUVO_EXIT_AFTER_FIRST_FRAME") == QLatin1String("1"))
            application.installEventFilter(&exitAfterFirstPaint);

        exitCode = application.exec();
    }
    // The window's end cancels the application's waiting work, which resumes on later turns of
    // the loop and then frees what it held.
    runPostedTurns();
    // The window is gone, and with its engine the plug-ins' channels and the COM objects they
    // held, whatever ended the loop.
#ifdef _WIN32
    win::uninitialiseCom();
#endif
    return exitCode;
}
