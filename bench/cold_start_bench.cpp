// Cold start of zuvo to its first drawn frame, against an empty Qt Widgets window's first frame
// (medians of several runs, the two in turn).
#include "bench_report.h"
#include "first_frame_probe.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    QTemporaryDir support;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZUVO_APP_SUPPORT_DIR"), support.path());
    env.insert(QStringLiteral("ZUVO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));

    // Warm the file cache once for both, so the figure compares start-up work, not disk reads.
    const QString zuvoProgram = QStringLiteral(ZUVO_OUT_DIR "/zuvo");
    const QString floorProgram = QStringLiteral(EMPTY_WINDOW_EXE);
    zuvo::bench::sampleFirstFrames(zuvoProgram, floorProgram, env, 1);
    const auto samples = zuvo::bench::sampleFirstFrames(zuvoProgram, floorProgram, env, runs);
    if (!samples)
        return 1;
    zuvo::bench::report("cold_start", samples->ms, "ms");
    return 0;
}
