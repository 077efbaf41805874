#include "support/fake_service/clip_routes.h"

#include "support/fake_service/fake_service.h"

#include <QFile>

namespace zuvo::fake {

bool registerMediaClip(
    FakeService &service, const QString &clipPath, const QSet<QString> &missingMirrors)
{
    if (!QFile(clipPath).open(QIODevice::ReadOnly))
        return false;
    // Read from disk as each answer goes out, as a file server does: the demo's clip is large.
    service.route("*", "/media/*", [clipPath, missingMirrors](const FakeRequest &request) {
        if (missingMirrors.contains(request.host().section(QLatin1Char('.'), 0, 0)))
            return FakeResponse::empty(404, "Not Found");
        if (request.method != "GET" && request.method != "HEAD")
            return FakeResponse::empty(405, "Method Not Allowed");
        return FakeResponse::diskFile(request, clipPath, "video/mp4");
    });
    return true;
}

} // namespace zuvo::fake
