/*
 * Keeps a single version in a settings box and compares others with it. Storing replaces the
 * earlier one, so after 1.2 and then 1.3 have been offered, 1.2 counts as not offered.
 */
#include "share/app_update/data/flexible_update_offers.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"

#include <QDebug>

namespace zuvo {

bool flexibleUpdateOffered(const QString &version, BoxStore *store)
{
    return SettingsReaders::dismissedFlexibleUpdateVersion(store) == version;
}

void rememberFlexibleUpdateOffered(const QString &version, BoxStore *store)
{
    try {
        HiveBoxes::dismissedFlexibleUpdateVersion(store).put(BoxKey(0u), version);
    } catch (const std::exception &error) {
        // Only logged, so the caller carries on after a failed write.
        qWarning().noquote() << QString::fromLatin1("could not store the offered version: ")
                + QString::fromUtf8(error.what());
    }
}

} // namespace zuvo
