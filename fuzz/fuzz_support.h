#pragma once
// What the fuzz targets share.
#include "core/db/crc32.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace zuvo::fuzz {

// Random bytes almost never carry a valid frame checksum, so box targets can ask for the bytes to
// be walked as frames with each frame's checksum recomputed; the decoders then see them.
inline QByteArray withFrameChecksums(QByteArray bytes)
{
    qsizetype pos = 0;
    while (bytes.size() - pos >= 8) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + pos);
        if (length < 8 || length > bytes.size() - pos)
            break;
        const quint32 crc = crc32(QByteArrayView(bytes.constData() + pos, length - 4));
        qToLittleEndian(crc, bytes.data() + pos + length - 4);
        pos += length;
    }
    return bytes;
}

// Diagnostics of code that copes with bad input would drown the fuzzer's own output.
inline void silenceMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { });
}

// Event loops (awaiting a task with QCoro::waitFor) need an application object; it lives until
// exit, after anything a target makes at its first input.
inline void startQuietApplication(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    silenceMessages();
}

// QCoro 0.8's waitFor never returns when the awaited task throws, so a failure is caught inside
// the awaited coroutine first. None when the task failed.
template <typename T> std::optional<T> waitOrNone(QCoro::Task<T> task)
{
    auto settled = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(inner);
        } catch (const std::exception &) {
            co_return std::nullopt;
        }
    };
    return QCoro::waitFor(settled(std::move(task)));
}

// False when the task failed.
inline bool waitOrFail(QCoro::Task<void> task)
{
    auto settled = [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
        try {
            co_await std::move(inner);
            co_return true;
        } catch (const std::exception &) {
            co_return false;
        }
    };
    return QCoro::waitFor(settled(std::move(task)));
}

// A broken property of the code under test: ends the run the way a crash does.
[[noreturn]] inline void fault(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace zuvo::fuzz
