// Peak memory of zuvo up to its first drawn frame, against the peak of an empty Qt Widgets
// window up to its own first frame (the floor). Each figure is the median of several runs.
#include "bench_report.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#ifndef _WIN32
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

// The child's peak resident set in MiB, or -1 when it did not run to a clean exit.
double peakMiB(const char *program)
{
    pid_t pid = 0;
    char *const argv[] = { const_cast<char *>(program), nullptr };
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double medianPeakMiB(const char *program, int runs)
{
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        const double peak = peakMiB(program);
        if (peak < 0) {
            std::fprintf(stderr, "%s failed\n", program);
            return -1;
        }
        peaks.push_back(peak);
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks[peaks.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir support;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZUVO_APP_SUPPORT_DIR", support.path().toUtf8());
    qputenv("ZUVO_EXIT_AFTER_FIRST_FRAME", "1");
    const double floor = medianPeakMiB(EMPTY_WINDOW_EXE, runs);
    const double zuvo = medianPeakMiB(ZUVO_OUT_DIR "/zuvo", runs);
    if (floor <= 0 || zuvo <= 0)
        return 1;
    zuvo::bench::report("first_screen_memory", zuvo, floor, "MiB");
    return 0;
}

#else

int main()
{
    std::printf("first_screen_memory: measured on Linux only\n");
    return 0;
}

#endif
