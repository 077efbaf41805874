#include "support/fake_service/clip_routes.h"

#include "support/fake_service/fake_service.h"

#include <QFile>

namespace zuvo::fake {

bool registerMediaClip(
    FakeService &service, const QString &clipPath, const QSet<QString> &missingMirrors)
{
    QFile file(clipPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    service.route("*", "/media/*", [bytes, missingMirrors](const FakeRequest &request) {
        if (missingMirrors.contains(request.host().section(QLatin1Char('.'), 0, 0)))
            return FakeResponse::empty(404, "Not Found");
        if (request.method != "GET" && request.method != "HEAD")
            return FakeResponse::empty(405, "Method Not Allowed");
        return FakeResponse::file(request, bytes, "video/mp4");
    });
    return true;
}

} // namespace zuvo::fake
