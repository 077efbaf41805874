// Cold start of zuvo to its first drawn frame, against an empty Qt Widgets window's first frame.
#include "bench_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double meanStartMs(const QString &program, const QProcessEnvironment &env, int runs)
{
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                process.readAllStandardError().constData());
            return -1;
        }
        total += clock.nsecsElapsed() / 1e6;
    }
    return total / runs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    QTemporaryDir support;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZUVO_APP_SUPPORT_DIR"), support.path());
    env.insert(QStringLiteral("ZUVO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));

    // Warm the file cache once for both, so the figure compares start-up work, not disk reads.
    meanStartMs(QStringLiteral(EMPTY_WINDOW_EXE), env, 1);
    meanStartMs(QStringLiteral(ZUVO_OUT_DIR "/zuvo"), env, 1);
    const double floor = meanStartMs(QStringLiteral(EMPTY_WINDOW_EXE), env, runs);
    const double zuvo = meanStartMs(QStringLiteral(ZUVO_OUT_DIR "/zuvo"), env, runs);
    if (floor <= 0 || zuvo <= 0)
        return 1;
    zuvo::bench::report("cold_start", zuvo, floor, "ms");
    return 0;
}
