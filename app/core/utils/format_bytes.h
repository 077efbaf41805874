#pragma once
#include <QString>

namespace zuvo {

// "1023 B", "1.00 KB", "1.00 MB", "1.00 GB": binary units, two decimals, Latin digits.
QString formatBytes(qint64 bytes);

} // namespace zuvo
