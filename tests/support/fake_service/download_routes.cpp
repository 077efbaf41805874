/*
 * Answers two fixed link lists by file name and 404 for other names. The links are built from the
 * request's own host, so they point back to the mirror that was asked.
 */
#include "support/fake_service/download_routes.h"

#include "support/fake_service/fake_service.h"

#include <QJsonObject>

namespace zuvo::fake {

void registerDownloadLinkLists(FakeService &service)
{
    service.route("GET", "/lists/refresh/{name}", [](const FakeRequest &request) {
        const QString name = request.params.value(QStringLiteral("name"));
        const QString base = QStringLiteral("https://%1/media/refresh").arg(request.host());
        QJsonObject sources;
        if (name == u"bare-1080.json") {
            sources = QJsonObject { { "1080", base + "-1080.mp4" }, { "720p", base + "-720.mp4" } };
        } else if (name == u"no-1080.json") {
            sources = QJsonObject { { "720p", base + "-720.mp4" }, { "480", base + "-480.mp4" } };
        } else {
            // Returned directly, so it carries no caching header.
            return FakeResponse::empty(404, "Not Found");
        }
        return FakeResponse::json(QJsonObject { { "sources", sources } })
            .withHeader("Cache-Control", "max-age=86400");
    });
}

} // namespace zuvo::fake
