/*
 * Looks up an anime's offline copy in the box store by its id, treating a missing or differently
 * typed entry as no copy.
 */
#include "features/download/data/repository/download_library_repository.h"

#include "core/db/hive_boxes.h"

namespace zuvo {

std::optional<AnimeDetailDlModel> DownloadLibraryRepository::animeDetail(
    const QString &animeId) const
{
    const QVariant value = HiveBoxes::animeDetailDl(m_store).get(animeId);
    if (!value.isValid() || !value.canConvert<AnimeDetailDlModel>())
        return std::nullopt;
    return value.value<AnimeDetailDlModel>();
}

} // namespace zuvo
