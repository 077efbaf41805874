/*
 * Gives a store one newly created adapter for each record type.
 */
#include "core/db/hive_registrar.h"

#include "core/db/adapters/record_adapters.h"
#include "core/db/box_store.h"

namespace zuvo {

// Does not check for an earlier registration; _registerAdaptersOnce does that before calling. It
// has to run before openBoxes, because record boxes take their value type from the adapters
// registered here.
void HiveRegistrar::registerAdapters(BoxStore &store)
{
    store.registerAdapter(std::make_shared<AccountAgeModelAdapter>());
    store.registerAdapter(std::make_shared<AnimeDetailDlModelAdapter>());
    store.registerAdapter(std::make_shared<BirthdayGiftModelAdapter>());
    store.registerAdapter(std::make_shared<DownloadChunkModelAdapter>());
    store.registerAdapter(std::make_shared<DownloadProgressModelAdapter>());
    store.registerAdapter(std::make_shared<DownloadStatusEnumAdapter>());
    store.registerAdapter(std::make_shared<DownloadTaskModelAdapter>());
    store.registerAdapter(std::make_shared<ProfileSetupModelAdapter>());
    store.registerAdapter(std::make_shared<UserModelAdapter>());
    store.registerAdapter(std::make_shared<XpModelAdapter>());
}

} // namespace zuvo
