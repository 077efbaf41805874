/*
 * Pins down how requests for the service are redirected to another origin, and how the service
 * addresses are built from the build configuration. The origin comes from an override set in code
 * or from an environment variable. Rewriting swaps scheme, host and port, and keeps path and
 * query.
 */
#include "network_fixture.h"

#include "build_config.h"

using namespace zuvo;
using namespace zuvo::testing;

TEST(ServiceOriginTest, RewritesOnlyServiceHostsAndOnlyWhenOn)
{
    const QString baseHost = QUrl(AppConstant::baseDomainUrl).host();
    const QUrl api(AppConstant::baseUrl + "genres?lang=fa");
    const QUrl mirror(AppConstant::mirrorOrigin(AppConstant::freeServers.first()) + "/v/1.mp4");
    const QUrl socket("wss://" + baseHost + "/ws/username-availability/");
    const QUrl foreign("https://example.org/x");

    // Either source would switch rewriting on, so both are cleared before the off state is
    // checked.
    setServiceOriginOverride(std::nullopt);
    qunsetenv("ZUVO_SERVICE_ORIGIN");
    EXPECT_FALSE(serviceOrigin());
    EXPECT_EQ(rewriteForServiceOrigin(api), api);

    setServiceOriginOverride(QUrl("http://127.0.0.1:8787"));
    EXPECT_EQ(rewriteForServiceOrigin(api).toString(), "http://127.0.0.1:8787/api/v1/genres?lang=fa");
    EXPECT_EQ(rewriteForServiceOrigin(mirror).toString(), "http://127.0.0.1:8787/v/1.mp4");
    // The secure socket scheme follows the plain http origin: wss becomes ws, just as https would
    // become http.
    EXPECT_EQ(rewriteForServiceOrigin(socket).toString(),
              "ws://127.0.0.1:8787/ws/username-availability/");
    EXPECT_EQ(rewriteForServiceOrigin(foreign), foreign);
    // A host that merely ends with the base host's text is not under it.
    const QUrl lookalike("https://evil" + baseHost + "/x");
    EXPECT_EQ(rewriteForServiceOrigin(lookalike), lookalike);

    EXPECT_EQ(hostHeaderFor(mirror), AppConstant::mirrorHost(AppConstant::freeServers.first()).toUtf8());
    WireRequest request;
    request.url = api;
    // The stale entry is spelled in lower case and must be replaced where it stands, not joined by
    // a second one.
    request.headers = { { "host", "stale" }, { "Accept", "*/*" } };
    applyServiceOrigin(request);
    EXPECT_EQ(request.url.host(), "127.0.0.1");
    // The one Host line names the original host.
    EXPECT_EQ(request.headers, WireHeaders({ { "host", baseHost.toUtf8() }, { "Accept", "*/*" } }));

    setServiceOriginOverride(std::nullopt);
    // With the override gone the variable is read at call time, so port 9999 shows up without a
    // restart.
    qputenv("ZUVO_SERVICE_ORIGIN", "http://127.0.0.1:9999");
    EXPECT_EQ(rewriteForServiceOrigin(api).port(), 9999);
    qunsetenv("ZUVO_SERVICE_ORIGIN");
}

TEST(AppConstantTest, AddressesFromBuildConfiguration)
{
    EXPECT_FALSE(AppConstant::baseDomainUrl.endsWith('/'));
    EXPECT_EQ(AppConstant::baseUrl, AppConstant::baseDomainUrl + "/api/v1/");
    EXPECT_EQ(AppConstant::servers, QStringList({ ZUVO_MIRROR_1, ZUVO_MIRROR_5 }));
    EXPECT_EQ(AppConstant::freeServers, QStringList({ ZUVO_MIRROR_2, ZUVO_MIRROR_4 }));
    const QString host = QUrl(AppConstant::baseDomainUrl).host();
    // The label is made up: a mirror host is any label put before the base host.
    EXPECT_EQ(AppConstant::mirrorHost("m9"), "m9." + host);
    EXPECT_EQ(AppConstant::mirrorOrigin("m9"), QUrl(AppConstant::baseDomainUrl).scheme() + "://m9." + host);
}
