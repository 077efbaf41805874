#pragma once
// Runs a program that reports its first frame (host/first_frame_report.h) and measures the time
// from its start to that line, with the peak resident size the program read at that moment.
#include "bench_report.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <optional>
#include <vector>

namespace zuvo::bench {

struct FirstFrame
{
    double ms = 0;
    double peakMiB = 0;
};

inline std::optional<FirstFrame> runToFirstFrame(
    const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray out;
    std::optional<FirstFrame> frame;
    while (!frame && process.waitForReadyRead(60000)) {
        out += process.readAllStandardOutput();
        const qsizetype at = out.indexOf("first frame, peak resident KiB: ");
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
        if (end >= 0) {
            const double ms = clock.nsecsElapsed() / 1e6;
            const QByteArray kib = out.mid(at + 32, end - at - 32).trimmed();
            frame = FirstFrame { ms, kib.toDouble() / 1024.0 };
        }
    }
    // The work queued behind the frame and the teardown are not part of the figure.
    if (!process.waitForFinished(60000) || process.exitCode() != 0 || !frame) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
            process.readAllStandardError().constData());
        return std::nullopt;
    }
    return frame;
}

struct FirstFramePair
{
    FirstFrame program;
    FirstFrame floor;
};

// Medians of both figures of a program and of its floor over several runs, taken in turn so a
// change in the machine's load touches both alike; nothing when any run failed.
inline std::optional<FirstFramePair> medianFirstFrames(
    const QString &program, const QString &floorProgram, const QProcessEnvironment &env, int runs)
{
    std::vector<double> times[2];
    std::vector<double> peaks[2];
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const std::optional<FirstFrame> frame
                = runToFirstFrame(which == 0 ? program : floorProgram, env);
            if (!frame)
                return std::nullopt;
            times[which].push_back(frame->ms);
            peaks[which].push_back(frame->peakMiB);
        }
    }
    return FirstFramePair { { median(times[0]), median(peaks[0]) },
        { median(times[1]), median(peaks[1]) } };
}

} // namespace zuvo::bench
