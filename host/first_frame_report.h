#pragma once
// The line a benchmark waits for: the first frame is drawn, with the process's peak resident size
// so far (Linux; 0 elsewhere). Written only when ZUVO_EXIT_AFTER_FIRST_FRAME asks for it, so the
// measure ends at the frame itself, not after the work queued behind it or the teardown.
#include <QFile>

#include <cstdio>

namespace zuvo {

inline long peakResidentKiBSoFar()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

inline void reportFirstFrame()
{
    std::printf("first frame, peak resident KiB: %ld\n", peakResidentKiBSoFar());
    std::fflush(stdout);
}

} // namespace zuvo
