#pragma once
#include <QString>

namespace zuvo {

// An identifier as one path segment: everything but the unreserved characters is
// percent-encoded, so "/", "?" and "#" cannot change the path or start a query.
QString encodePathSegment(const QString &segment);

} // namespace zuvo
