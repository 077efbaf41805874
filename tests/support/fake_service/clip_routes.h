#pragma once
#include <QByteArray>
#include <QString>

namespace zuvo::fake {

class FakeService;

// Mirror files under /media/ answer with the clip's bytes (ranges, HEAD), whatever their name,
// for local runs that play video. Returns false when the file cannot be read.
bool registerMediaClip(FakeService &service, const QString &clipPath);

} // namespace zuvo::fake
