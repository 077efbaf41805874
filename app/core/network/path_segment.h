#pragma once
#include <QString>

namespace zuvo {

// An identifier as one path segment: everything but the unreserved characters is
// percent-encoded, so "/", "?" and "#" cannot change the path or start a query. An empty, "." or
// ".." identifier cannot be one segment (the address parser folds dot segments away) and throws
// ZuvoException instead of sending the request elsewhere.
QString encodePathSegment(const QString &segment);

} // namespace zuvo
