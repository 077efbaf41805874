#pragma once
#include <QCoroTask>
#include <QString>

namespace zuvo {

// Repairs the shared image cache when its index names a file the system already deleted from
// the temporary folder: deletes the key's file if it is still there and drops its index entry.
// Never fails; problems only reach the debug log.
QCoro::Task<void> evictStaleCachedImage(QString cacheKey);

} // namespace zuvo
