#pragma once
// What the offline library shows of an anime beside its tasks: the offline copy of its names,
// descriptions and cover, which the anime's detail page stores. The library reads it here
// rather than from the store itself.
#include "core/model/anime_detail_dl_model.h"

#include <QString>
#include <optional>

namespace zuvo {

class BoxStore;

class DownloadLibraryRepository
{
public:
    // The application's store unless given.
    explicit DownloadLibraryRepository(BoxStore *store = nullptr)
        : m_store(store)
    { }

    // None when the anime's detail page never stored a copy.
    std::optional<AnimeDetailDlModel> animeDetail(const QString &animeId) const;

private:
    BoxStore *m_store;
};

} // namespace zuvo
