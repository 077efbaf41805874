/*
 * Serves pictures to the tests from one loopback service, started by the first call of get() and
 * kept until the process ends. A global test environment makes that call before the first test,
 * and its teardown removes the shared cache and the origin override.
 */
#include "catalogue_environment.h"

#include "core/network/service_origin.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/zuvo_cached_network_image.h"

#include <gtest/gtest.h>

namespace zuvo::test {

namespace {

class Registration : public ::testing::Environment
{
public:
    void SetUp() override { CatalogueEnvironment::get(); }
    void TearDown() override
    {
        ImageFileCache::resetShared();
        setServiceOriginOverride(std::nullopt);
    }
};

// Runs during static initialisation, so it is in place before the tests start; gtest takes
// ownership of the object.
const auto *registration = ::testing::AddGlobalTestEnvironment(new Registration);

} // namespace

CatalogueEnvironment &CatalogueEnvironment::get()
{
    static CatalogueEnvironment *env = [] {
        auto *e = new CatalogueEnvironment;
        e->service.start();
        e->images = fake::registerImageRoutes(e->service);
        setServiceOriginOverride(e->service.origin());
        installCachedImageFactories();
        e->resetImages();
        return e;
    }();
    return *env;
}

void CatalogueEnvironment::resetImages(int timeoutMs, int maxEntries)
{
    // Both caches are dropped before `dir` is replaced, because that assignment deletes the old
    // folder with the files in it.
    ZuvoCachedNetworkImage::clearMemoryCache();
    ImageFileCache::resetShared();
    dir = std::make_unique<QTemporaryDir>();
    indexPath = dir->filePath(QStringLiteral("support/zuvo_image_cache.json"));
    filesDir = dir->filePath(QStringLiteral("tmp/zuvo_image_cache"));
    ImageCacheConfig config;
    config.indexPath = indexPath;
    config.filesDirectory = filesDir;
    config.timeout = std::chrono::milliseconds(timeoutMs);
    config.maxEntries = maxEntries;
    ImageFileCache::resetShared(config);
    images->mirrors.clear();
    images->hits.clear();
    service.clearRequests();
}

} // namespace zuvo::test
