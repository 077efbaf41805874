/*
 * Forwards both folder queries to the app_paths functions on each call, without caching the
 * answer.
 */
#include "core/desktop/folder_paths.h"

#include "core/desktop/app_paths.h"

namespace zuvo {

QString SystemFolderPaths::applicationSupport() const
{
    return applicationSupportDirectory();
}

QString SystemFolderPaths::temporary() const
{
    return temporaryDirectory();
}

} // namespace zuvo
