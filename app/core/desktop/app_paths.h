#pragma once
#include <QString>

namespace zuvo {

// The per-user folder of the application's own files: the roaming application-data folder on
// Windows, the generic data location here, each followed by company and product name. The
// environment variable ZUVO_APP_SUPPORT_DIR replaces it (tests, demo runs).
QString applicationSupportDirectory();
QString temporaryDirectory();

} // namespace zuvo
