#pragma once
// A download manager that may run transfers, over real boxes, a temporary download root and a
// test clock.
#include "core/db/hive_boxes.h"
#include "core_di/di_fixture.h"
#include "share/download_manager/download_manager.h"

#include <QTemporaryDir>

namespace zuvo::test {

class ManualDownloadClock : public DownloadClock
{
public:
    QDateTime now() const override { return m_now; }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000);
};

// The test policy: transfers allowed.
class AllowingTransferPolicy : public DownloadTransferPolicy
{
public:
    bool allowsInAppDownloads() const override { return true; }
};

class DownloadManagerFixture : public BoxesFixture
{
protected:
    void SetUp() override
    {
        BoxesFixture::SetUp();
        // The boxes' folder lives for the whole run.
        for (Box *box : { &HiveBoxes::taskDownloadManger(), &HiveBoxes::downloadNotificationId(),
                 &HiveBoxes::downloadMaxConnections(), &HiveBoxes::downloadParallelParts() })
            box->clear();
        clock = std::make_shared<ManualDownloadClock>();
    }

    void TearDown() override
    {
        manager.reset();
        BoxesFixture::TearDown();
    }

    DownloadManagerIMPL &make(std::shared_ptr<HttpClient> client = nullptr,
        std::shared_ptr<DownloadClock> useClock = nullptr)
    {
        DownloadManagerIMPL::Services services;
        services.policy = std::make_shared<AllowingTransferPolicy>();
        services.clock = useClock ? useClock : clock;
        services.downloadRoot = root.path();
        services.capabilities = capabilities;
        manager = std::make_unique<DownloadManagerIMPL>(std::move(client), nullptr, services);
        return *manager;
    }

    DownloadTaskModel taskFor(const QString &episodeId, const QString &animeId = "a1") const
    {
        return DownloadTaskModel { .url = QStringLiteral("https://m1.example/v.mp4"),
            .fileName = episodeId + QStringLiteral(".mp4"),
            .animeId = animeId,
            .episodeId = episodeId,
            .savePath = root.filePath(episodeId + QStringLiteral("/") + episodeId + ".mp4") };
    }

    static DownloadTaskModel stored(const QString &id)
    {
        return HiveBoxes::taskDownloadManger().get(BoxKey(id)).value<DownloadTaskModel>();
    }

    QTemporaryDir root;
    std::shared_ptr<ManualDownloadClock> clock;
    DownloadPlatformCapabilities capabilities;
    std::unique_ptr<DownloadManagerIMPL> manager;
};

} // namespace zuvo::test
