#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>

namespace zuvo::fake {

class FakeService;

// Mirror files under /media/ answer with the clip's bytes (ranges, HEAD), whatever their name,
// for local runs that play video; those of the missing mirrors (by host label) answer 404.
// Returns false when the file cannot be read.
bool registerMediaClip(
    FakeService &service, const QString &clipPath, const QSet<QString> &missingMirrors = {});

} // namespace zuvo::fake
