#pragma once
#include <QString>

namespace zuvo {

// The per-user folder of the application's own files: the roaming application-data folder on
// Windows, the generic data location here, each followed by company and product name. The
// environment variable ZUVO_APP_SUPPORT_DIR replaces it (tests, demo runs).
QString applicationSupportDirectory();
QString temporaryDirectory();

// The application's files hold personal data: on Linux its folders are the owner's alone (0700)
// and its files readable and writable by the owner only (0600). Windows keeps the user profile's
// access rules. Creates the folder with its parents and tightens one that exists; false when it
// cannot be created.
bool makePrivateFolder(const QString &path);
// False when the file's mode could not be set.
bool makeOwnerOnly(const QString &filePath);

} // namespace zuvo
