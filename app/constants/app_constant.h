#pragma once
#include <QString>
#include <QStringList>

namespace zuvo {

// Build configuration of the service's addresses.
struct AppConstant
{
    // Scheme and host, no path, no trailing slash.
    static const QString baseDomainUrl;
    // The API base of the API client.
    static const QString baseUrl;
    // Main mirrors (mirror 1, mirror 5) and free mirrors (mirror 2, mirror 4), by label.
    static const QStringList servers;
    static const QStringList freeServers;
    // Mirror 3: never probed nor offered, but an episode's link list may live there.
    static const QString thirdServer;

    // The host of a mirror: "<label>.<base host>".
    static QString mirrorHost(const QString &label);
    // The mirror's origin: the base domain's scheme and the mirror host.
    static QString mirrorOrigin(const QString &label);
};

} // namespace zuvo
