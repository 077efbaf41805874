#include "core/db/hive_registrar.h"

#include "core/db/box_store.h"

namespace zuvo {

void HiveRegistrar::registerAdapters(BoxStore &store)
{
    // The record adapters go here, in this order, each as
    // store.registerAdapter(std::make_shared<...Adapter>()):
    //   AccountAgeModelAdapter (12), AnimeDetailDlModelAdapter (9), BirthdayGiftModelAdapter (13),
    //   DownloadChunkModelAdapter (7), DownloadProgressModelAdapter (8),
    //   DownloadStatusEnumAdapter (5), DownloadTaskModelAdapter (6), ProfileSetupModelAdapter (14),
    //   UserModelAdapter (11), XpModelAdapter (10).
    Q_UNUSED(store);
}

} // namespace zuvo
