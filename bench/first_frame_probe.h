#pragma once
// Runs a program that reports its first frame (host/first_frame_report.h) and measures the time
// from its start to that line, with the peak resident size the program read at that moment.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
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

// Medians of both figures over several runs; nothing when any run failed.
inline std::optional<FirstFrame> medianFirstFrame(
    const QString &program, const QProcessEnvironment &env, int runs)
{
    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        const std::optional<FirstFrame> frame = runToFirstFrame(program, env);
        if (!frame)
            return std::nullopt;
        times.push_back(frame->ms);
        peaks.push_back(frame->peakMiB);
    }
    std::sort(times.begin(), times.end());
    std::sort(peaks.begin(), peaks.end());
    return FirstFrame { times[times.size() / 2], peaks[peaks.size() / 2] };
}

} // namespace zuvo::bench
