// Peak memory of zuvo up to its first drawn frame, against the peak of an empty Qt Widgets
// window up to its own first frame (the floor). Each figure is the median of several runs, read
// by the process itself at the frame (Linux only).
#include "bench_report.h"
#include "first_frame_probe.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_LINUX
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir support;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZUVO_APP_SUPPORT_DIR"), support.path());
    env.insert(QStringLiteral("ZUVO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    const auto samples = zuvo::bench::sampleFirstFrames(
        QStringLiteral(ZUVO_OUT_DIR "/zuvo"), QStringLiteral(EMPTY_WINDOW_EXE), env, runs);
    if (!samples || zuvo::bench::median(samples->peakMiB.floor) <= 0)
        return 1;
    zuvo::bench::report("first_screen_memory", samples->peakMiB, "MiB");
#else
    std::printf("first_screen_memory: measured on Linux only\n");
#endif
    return 0;
}
