/*
 * Prepares a store by setting its folder and then registering the record adapters, which has to
 * happen before openBoxes.
 */
#include "core/db/init_hive.h"

#include "core/db/box_store.h"
#include "core/db/hive_registrar.h"
#include "core/desktop/folder_paths.h"
#include "core/desktop/platform_services.h"

#include <QDebug>

namespace zuvo {

QCoro::Task<> initHive(BoxStore *store)
{
    BoxStore &s = store ? *store : BoxStore::instance();
    const QString folder = platformService<IFolderPaths>()->applicationSupport();
    qDebug().noquote() << "=========path db=============";
    qDebug().noquote() << folder;
    qDebug().noquote() << "=========path db=============";
    s.init(folder);
    _registerAdaptersOnce(s);
    co_return;
}

void _registerAdaptersOnce(BoxStore &store)
{
    // Id 5 stands for the whole group: when it is taken, none of the adapters is registered.
    if (!store.isAdapterRegistered(5))
        HiveRegistrar::registerAdapters(store);
}

} // namespace zuvo
