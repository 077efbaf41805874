#pragma once
#include "engine/app_entry.h"

#include <QCoroTask>
#include <chrono>
#include <functional>

namespace zuvo {

class MyApp;

// The start-up steps that touch the platform, replaceable in tests.
struct StartupSteps
{
    QString assetsPath;
    std::function<QCoro::Task<void>()> initPlaybackEngine;
    std::function<QCoro::Task<void>()> configureDesktopWindow;
    std::function<QCoro::Task<void>()> prepareMediaLinkDecryptor;
    std::function<QCoro::Task<void>()> initHive;
    std::function<QCoro::Task<void>()> openBoxes;
    std::function<QCoro::Task<void>()> closeBoxStore;
    std::function<QCoro::Task<void>()> initServiceLocator;
    // Starts the streaming-server list load without awaiting it; absent when not registered.
    std::function<void()> startServerListLoad;
    std::chrono::milliseconds openBoxesRetryDelay { 400 };
};

// Runs work once the first frame is drawn; the default steps run it at once without one.
using AfterFirstFrame = std::function<void(std::function<void()>)>;
StartupSteps defaultStartupSteps(const QString &assetsPath, AfterFirstFrame afterFirstFrame = {});

// Runs every step in order and returns the root view; throws the failure of a fatal step.
QCoro::Task<MyApp *> runStartup(StartupSteps steps);

// Entry of the application library: start-up on the event loop, then the root view to the engine.
void startApplication(EngineContext &context);

QCoro::Task<void> configureDesktopWindow();
QCoro::Task<void> initVideoPlaybackEngine(QString libraryFolder);
// Loads the engine library; throws with the reason when it cannot.
void readyVideoPlaybackEngine();

} // namespace zuvo
