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

// The user the process runs as (its effective uid; 0 on Windows).
uint currentUserId();

// What a folder in a place every user can write to (the temporary folder) is to `owner`. A link
// there may have been planted by another user and a folder of that name may be theirs: either is
// refused, never followed or taken over. An own folder (a real folder owned by `owner`) is
// tightened to 0700 when it is not already.
enum class PrivateFolder { missing, own, refused };
PrivateFolder checkPrivateFolder(const QString &path, uint owner);
// As checkPrivateFolder, creating a missing folder 0700 first (its parents too); true when the
// folder is then `owner`'s own. Two processes may claim one folder at once.
bool claimPrivateFolder(const QString &path, uint owner);

} // namespace zuvo
