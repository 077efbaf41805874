#pragma once
// A download manager fetching mirror files from the fake service on loopback into a temporary
// download root.
#include "download_manager_fixture.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/range_files.h"
#include "support/qfile_download_store.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace zuvo::test {

class LoopbackTransfers : public DownloadManagerFixture
{
protected:
    void SetUp() override
    {
        DownloadManagerFixture::SetUp();
        ASSERT_TRUE(service.start());
        files = std::make_unique<zuvo::fake::RangeFileServer>(service);
    }

    void TearDown() override
    {
        manager.reset();
        files.reset();
        service.stop();
        DownloadManagerFixture::TearDown();
    }

    // Starts the task and waits until its transfer has ended.
    DownloadTaskModel runToEnd(const QString &id, int timeoutMs = 20000)
    {
        wait(manager->start(id));
        // Not QTest::qWaitFor: its 10 ms naps between turns would pace every loopback stream.
        waitUntil(
            [&] { return !manager->isActive(id) && !manager->queue().contains(id); }, timeoutMs);
        return *manager->task(id);
    }

    QString url(const QString &path) const { return service.origin().toString() + path; }

    // A task downloading the served file at `path` into its own folder.
    DownloadTaskModel served(const QString &id, const QString &path)
    {
        DownloadTaskModel task = taskFor(id);
        task.url = url(path);
        task.status = DownloadStatusEnum::downloading;
        QDir().mkpath(QFileInfo(task.savePath).absolutePath());
        wait(manager->updateTask(task, true));
        return task;
    }

    // A task waiting to be started, of the given engine (1 when none).
    DownloadTaskModel pending(
        const QString &id, const QString &path, std::optional<qint64> engine = std::nullopt)
    {
        DownloadTaskModel task = taskFor(id);
        task.url = url(path);
        task.engineVersion = engine;
        wait(manager->updateTask(task, true));
        return task;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    zuvo::fake::RangeFile sized(qint64 size, qint64 paceBytes = 0, int paceMs = 0)
    {
        zuvo::fake::RangeFile file;
        file.size = size;
        file.seed = 7;
        file.paceBytes = paceBytes;
        file.paceIntervalMs = paceMs;
        return file;
    }

    QStringList rangesAsked(const QString &path) const
    {
        QStringList ranges;
        for (const zuvo::fake::FakeRequest &request : service.requests())
            if (request.path == path && request.method == "GET")
                ranges << QString::fromLatin1(request.header("Range"));
        return ranges;
    }

    template <typename F> std::optional<DownloadFailure> failureOf(F &&run)
    {
        try {
            run();
        } catch (const DownloadFailure &failure) {
            return failure;
        }
        return std::nullopt;
    }

    zuvo::fake::FakeService service;
    std::unique_ptr<zuvo::fake::RangeFileServer> files;
};

// Loopback transfers written through the QFile store, with preallocation offered.
class PreallocatingTransfers : public LoopbackTransfers
{
protected:
    void SetUp() override
    {
        LoopbackTransfers::SetUp();
        capabilities.preallocatedRandomAccessWriter = true;
        store = std::make_shared<QFileDownloadStore>();
        fileStore = store;
    }

    std::shared_ptr<QFileDownloadStore> store;
};

} // namespace zuvo::test
