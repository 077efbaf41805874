#pragma once
// Runs a program that reports its first frame (host/first_frame_report.h) and measures the time
// from its start to that line, with the peak resident size the program read at that moment.
#include "bench_report.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <optional>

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

struct FirstFrameSamples
{
    Samples ms;
    Samples peakMiB;
};

// Both figures of a program and of its floor over several runs, the floor's and the program's in
// turn; nothing when any run failed.
inline std::optional<FirstFrameSamples> sampleFirstFrames(
    const QString &program, const QString &floorProgram, const QProcessEnvironment &env, int runs)
{
    FirstFrameSamples samples;
    for (int i = 0; i < runs; ++i) {
        const std::optional<FirstFrame> floor = runToFirstFrame(floorProgram, env);
        const std::optional<FirstFrame> frame
            = floor ? runToFirstFrame(program, env) : std::nullopt;
        if (!frame)
            return std::nullopt;
        samples.ms.floor.push_back(floor->ms);
        samples.ms.figure.push_back(frame->ms);
        samples.peakMiB.floor.push_back(floor->peakMiB);
        samples.peakMiB.figure.push_back(frame->peakMiB);
    }
    return samples;
}

} // namespace zuvo::bench
