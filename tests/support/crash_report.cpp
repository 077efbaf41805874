#include "crash_report.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace zuvo::test {

namespace {

// Written before each test, read only in the handler, which may not allocate.
char runningTest[512] = "(before the first test)";

class RememberRunningTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        std::snprintf(
            runningTest, sizeof runningTest, "%s.%s", info.test_suite_name(), info.name());
    }
};

void writeToStderr(const char *text)
{
    ssize_t unused = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)unused;
}

void onFatalSignal(int signal)
{
    writeToStderr("\n*** fatal signal ");
    writeToStderr(strsignal(signal));
    writeToStderr(" in ");
    writeToStderr(runningTest);
    writeToStderr("; stack (module+offset, for addr2line):\n");
    std::array<void *, 64> frames {};
    const int depth = ::backtrace(frames.data(), int(frames.size()));
    ::backtrace_symbols_fd(frames.data(), depth, STDERR_FILENO);
    // The default action: the process still ends as it would have, core dump included.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void reportFatalSignals()
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The first call loads the unwinder, which a signal handler must not do.
    std::array<void *, 1> warm {};
    (void)::backtrace(warm.data(), int(warm.size()));
    ::testing::UnitTest::GetInstance()->listeners().Append(new RememberRunningTest);
    for (const int signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT })
        std::signal(signal, onFatalSignal);
#endif
}

} // namespace zuvo::test
