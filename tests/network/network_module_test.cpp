/*
 * Checks that a request fails while the network module cannot be found, and that the same client
 * gets its answer once the loader is pointed at a folder that holds it. The loader is one shared
 * instance, so the fixture empties it before a test and puts the module back afterwards.
 */
#include "network_fixture.h"

#include "core/network/network_module.h"
#include "core/network/transport_error.h"
#include "support/fake_service/fake_routes.h"

using namespace zuvo;
using namespace zuvo::testing;

// The application loads the network libraries from its data folder with the first request.
class NetworkModuleLoaderTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        fake::registerHttpRoutes(service);
        loader().install(nullptr);
    }
    void TearDown() override
    {
        // Folder and module live in the shared loader and would outlast the test, so both are put
        // back for whatever runs next.
        loader().setLibraryFolder(QString());
        loader().install(zuvo_network_module());
        NetworkTest::TearDown();
    }
    static NetworkModuleLoader &loader() { return NetworkModuleLoader::instance(); }
};

TEST_F(NetworkModuleLoaderTest, AMissingModuleFailsEachRequestUntilAFolderHoldsIt)
{
    HttpClient client(clientOptions());
    // The source tree's assets: no library beside them.
    loader().setLibraryFolder(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
    // The second round shows that a failed load is reported again, not only to the request that
    // first met it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Outcome failed = run(client.get("diag/echo"));
        ASSERT_TRUE(failed.error);
        EXPECT_EQ(failed.error->kind, TransportErrorKind::unknown);
        EXPECT_TRUE(QString::fromUtf8(failed.error->what())
                        .contains(QStringLiteral("the network module could not be loaded")))
            << failed.error->what();
    }
    EXPECT_FALSE(loader().isLoaded());

    loader().setLibraryFolder(QStringLiteral(ZUVO_TEST_DATA_FOLDER));
    const Outcome answered = run(client.get("diag/echo"));
    ASSERT_TRUE(answered.response) << answered.error->what();
    EXPECT_EQ(answered.response->statusCode, 200);
    EXPECT_TRUE(loader().isLoaded());
}
