#include "startup.h"

#include "core/db/hive_boxes.h"
#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "core/db/settings_readers.h"
#include "core/di/injection.h"
#include "core/di/service_locator.h"
#include "core/network/network_module.h"
#include "core/security/media_link_decryptor.h"
#include "core/utils/detach.h"
#include "core/utils/failure_text.h"
#include "core/widgets/zuvo_assets.h"
#include "engine/channels.h"
#include "features/player/bloc/playback_module_loader.h"
#include "my_app.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "share/playback/spare_playback_engine.h"
#include "startup_failure_window.h"
#include "style/app_fonts.h"

#include <QCoroTimer>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>
#include <memory>

namespace zuvo {

namespace {

void printFailure(const QString &banner, const QString &error)
{
    qDebug().noquote() << banner + QStringLiteral("\n ") + error + QStringLiteral(" \n") + banner;
}

// Another instance is named only when a lock held elsewhere is what failed.
QString boxesFailedLine(const StartupFailure &failure)
{
    switch (failure.cause) {
    case BoxError::Cause::heldElsewhere:
        return QStringLiteral(
            "The boxes failed to open. Quit every running instance of zuvo, then start it again.");
    case BoxError::Cause::fileAccess:
        return QStringLiteral("The boxes failed to open: %1 cannot be used%2.")
            .arg(failure.path,
                failure.reason.isEmpty() ? QString() : QStringLiteral(": ") + failure.reason);
    case BoxError::Cause::other:
        break;
    }
    return QStringLiteral("The boxes failed to open.");
}

void showStartupFailure(
    EngineContext *context, const QPointer<QObject> &engine, const StartupFailure &failure)
{
    // The stored language and theme when their boxes could be opened, their defaults otherwise.
    auto *window = new StartupFailureWindow(
        failure, SettingsReaders::language(), SettingsReaders::themeModeDark());
    const QString error = failure.error;
    QObject::connect(
        window, &StartupFailureWindow::closed, engine.data(), [engine, context, error] {
            if (engine)
                context->reportFatalStartupFailure(error);
        });
    window->show();
    window->raise();
    window->activateWindow();
}

QCoro::Task<void> loadServerList(std::shared_ptr<IPlayerServersRepository> servers)
{
    co_await servers->getServers();
}

} // namespace

QCoro::Task<void> initVideoPlaybackEngine(QString libraryFolder)
{
    // Only where to find it: the engine library is loaded after the first frame.
    PlaybackModuleLoader::instance().setLibraryFolder(libraryFolder);
    co_return;
}

void readyVideoPlaybackEngine()
{
    // Loading proves the library and its libmpv load and that a handle can be made in this
    // process (it refuses a non-C LC_NUMERIC).
    PlaybackModuleLoader::instance().module();
}

QCoro::Task<void> configureDesktopWindow()
{
    auto &messenger = Messenger::instance();
    // QStringLiteral inside coroutines trips GCC 12: build the texts outside the literal macro.
    const QString channel = QString::fromLatin1("window_manager");
    co_await messenger.invokeMethod(channel, QString::fromLatin1("ensureInitialized"));
    QVariantMap size;
    size.insert(QString::fromLatin1("width"), 400.0);
    size.insert(QString::fromLatin1("height"), 800.0);
    co_await messenger.invokeMethod(channel, QString::fromLatin1("setMinimumSize"), size);
}

StartupSteps defaultStartupSteps(const QString &assetsPath, AfterFirstFrame afterFirstFrame)
{
    StartupSteps steps;
    steps.assetsPath = assetsPath;
    // The engine library sits beside the application library, one folder above the assets.
    const QString dataFolder = QFileInfo(assetsPath).absolutePath();
    steps.initPlaybackEngine = [dataFolder] { return initVideoPlaybackEngine(dataFolder); };
    steps.configureDesktopWindow = [] { return configureDesktopWindow(); };
    steps.prepareMediaLinkDecryptor = [assetsPath] { return MediaLinkDecryptor::init(assetsPath); };
    steps.initHive = [] { return initHive(); };
    steps.openBoxes = [] { return openBoxes(); };
    steps.closeBoxStore = []() -> QCoro::Task<void> {
        BoxStore::instance().closeAll();
        co_return;
    };
    steps.initServiceLocator = [] { return initServiceLocator(); };
    steps.startServerListLoad = [afterFirstFrame] {
        std::shared_ptr<IPlayerServersRepository> servers;
        try {
            servers = sl().get<IPlayerServersRepository>();
        } catch (const std::exception &) {
            // The registry was not completed: no background load.
            return;
        }
        // The first request readies the TLS library (several MiB and milliseconds): nothing on the
        // first screen waits for the list, so the request may follow the first frame.
        auto load = [servers] { detach(loadServerList(servers), "server list load"); };
        if (afterFirstFrame)
            afterFirstFrame(std::move(load));
        else
            load();
    };
    return steps;
}

namespace {

// A step's failure, if any (a task cannot carry an exception_ptr as its value).
struct StepOutcome
{
    std::exception_ptr error;
    explicit operator bool() const { return bool(error); }
};

// Runs a step and hands back its failure, so the caller can print and decide.
QCoro::Task<StepOutcome> attempt(std::function<QCoro::Task<void>()> step)
{
    StepOutcome outcome;
    try {
        co_await step();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

QCoro::Task<StepOutcome> closeWaitAndReopen(StartupSteps steps)
{
    StepOutcome outcome;
    try {
        co_await steps.closeBoxStore();
        QTimer timer;
        timer.setSingleShot(true);
        // A coarse timer may fire up to 5% early; the pause is a minimum.
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(steps.openBoxesRetryDelay);
        co_await timer;
        co_await steps.openBoxes();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace

QCoro::Task<MyApp *> runStartup(StartupSteps steps)
{
    // Steps 1-3: UI binding (the application object exists; the bundled fonts join it), playback
    // engine (its library loads after the first frame), window size. Reading the faces takes
    // milliseconds of font parsing: it runs on the pool while the steps up to the root view do,
    // and nothing lays text out before the root view, which waits for it (as does every way out).
    QFuture<int> firstScreenFonts = startLoadingFirstScreenFonts(steps.assetsPath);
    const auto fontsIn = qScopeGuard([&firstScreenFonts] { firstScreenFonts.waitForFinished(); });
    setAssetBundleRoot(steps.assetsPath);
    co_await steps.initPlaybackEngine();
    // However the engine library was found, pages videos start from make an engine ahead.
    SparePlaybackEngine::instance().setFactory(
        [] { return PlaybackModuleLoader::instance().module().createEngine(); });
    co_await steps.configureDesktopWindow();

    // Steps 4-6 are fatal: the failure is printed between its banners and ends start-up.
    const StepOutcome key = co_await attempt(steps.prepareMediaLinkDecryptor);
    if (key) {
        printFailure(QString::fromUtf8("=============init MediaLinkDecryptor================"),
            describeFailure(key.error));
        std::rethrow_exception(key.error);
    }
    const StepOutcome store = co_await attempt(steps.initHive);
    if (store) {
        printFailure(QString::fromUtf8("=============init Hive================"),
            describeFailure(store.error));
        std::rethrow_exception(store.error);
    }
    const StepOutcome boxes = co_await attempt(steps.openBoxes);
    if (boxes) {
        printFailure(QString::fromUtf8("=============init openBoxes================"),
            describeFailure(boxes.error));
        // One retry of the whole step after closing the store and a pause.
        const StepOutcome retry = co_await closeWaitAndReopen(steps);
        if (retry) {
            qDebug().noquote() << QString::fromUtf8(
                "=============init openBoxes retry failed================");
            qDebug().noquote() << describeFailure(retry.error);
            qDebug().noquote() << boxesFailedLine(StartupFailure::from(retry.error));
            std::rethrow_exception(retry.error);
        }
    }

    try {
        Box &language = HiveBoxes::language();
        if (language.isEmpty())
            language.put(BoxKey(0u), QString::fromUtf8("fa"));
    } catch (const std::exception &error) {
        printFailure(QString::fromUtf8("=============set language default================"),
            QString::fromUtf8(error.what()));
    }
    try {
        Box &theme = HiveBoxes::themeMode();
        if (theme.isEmpty())
            theme.put(BoxKey(0u), true);
    } catch (const std::exception &error) {
        printFailure(QString::fromUtf8("=============set themeMode default================"),
            QString::fromUtf8(error.what()));
    }

    const StepOutcome registry = co_await attempt(steps.initServiceLocator);
    if (registry)
        printFailure(QString::fromUtf8("=============initServiceLocator================"),
            describeFailure(registry.error));

    if (steps.startServerListLoad)
        steps.startServerListLoad();

    firstScreenFonts.waitForFinished();
    auto *app = new MyApp(HiveBoxes::language(), HiveBoxes::themeMode());
    loadAppFontsAfterFirstPaint(app, steps.assetsPath);
    co_return app;
}

namespace {

QCoro::Task<void> startUp(EngineContext *context)
{
    // The engine may close while start-up waits; then nobody is left to show or report to.
    const QPointer<QObject> engine(context->lifetime());
    // The network libraries load from beside the application library with the first request.
    NetworkModuleLoader::instance().setLibraryFolder(
        QFileInfo(context->assetsPath()).absolutePath());
    StartupFailure failure;
    try {
        AfterFirstFrame afterFirstFrame = [engine, context](std::function<void()> work) {
            if (engine)
                context->runAfterFirstFrame(std::move(work));
        };
        std::unique_ptr<MyApp> root(co_await runStartup(
            defaultStartupSteps(context->assetsPath(), std::move(afterFirstFrame))));
        if (engine) {
            context->setRootView(root.release());
            context->runAfterFirstFrame([engine, context] {
                try {
                    readyVideoPlaybackEngine();
                } catch (const std::exception &error) {
                    // Reported as the start-up step always reported a failing engine.
                    const QString text = QString::fromUtf8(error.what());
                    printFailure(QString::fromUtf8(
                                     "=============init video playback engine================"),
                        text);
                    if (engine)
                        context->reportFatalStartupFailure(text);
                }
            });
        }
        co_return;
    } catch (...) {
        failure = StartupFailure::from(std::current_exception());
    }
    // No view exists yet: the failure gets a window of its own, reported when the user closes it.
    if (engine)
        showStartupFailure(context, engine, failure);
}

} // namespace

void startApplication(EngineContext &context)
{
    detach(startUp(&context), "start-up");
}

} // namespace zuvo
