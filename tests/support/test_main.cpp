// Shared main of every test executable: offscreen by default (gtest_discover_tests runs the
// binaries at build time, where no display exists), the C numeric locale libmpv requires, the
// platform services installed.
#include "platform_registrant.h"

#include <QApplication>
#include <clocale>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
