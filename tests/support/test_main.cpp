// Shared main of every test executable: offscreen by default (gtest_discover_tests runs the
// binaries at build time, where no display exists), the C numeric locale libmpv requires, the
// platform services installed.
#include "core/network/http_client.h"
#include "crash_report.h"
#include "core/network/network_module.h"
#include "platform_registrant.h"

#include <QApplication>
#include <QElapsedTimer>
#include <clocale>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>
#endif

namespace {

// Runs what a test left queued once its fixture is gone: requests still in flight (their fake
// service has gone, so they fail at once), wakes of waits its objects ended on destruction and
// their deferred deletes, so no coroutine stays suspended past the test.
class DrainAfterEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QElapsedTimer waited;
        waited.start();
        while (zuvo::HttpClient::anyRequestRunning() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its GL driver when the display closes, before the leak check; the driver's own
// process-lifetime allocations would then be reported without a module name that the leak
// suppressions could match. Kept mapped, they carry the driver's name.
void keepGlDriversMapped()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos)
                static_cast<std::vector<std::string> *>(out)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string &driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

} // namespace

int main(int argc, char **argv)
{
#ifdef ZUVO_TEST_NEEDS_DISPLAY
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // As the engine does before the entry point; tests replace single services with fakes.
    zuvo::registerPlatformServices();
    // The network module is linked in rather than loaded from a data folder.
    zuvo::NetworkModuleLoader::instance().install(zuvo_network_module());
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    zuvo::test::reportFatalSignals();
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    keepGlDriversMapped();
#endif
    return result;
}
