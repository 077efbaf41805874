// Arbitrary bytes through the JSON readers of the catalogue, detail, user and download records:
// every malformed or ill-typed input must come back as JsonReadError, never as a crash or any
// other exception.
#include "core/model/anime_detail_model.h"
#include "core/model/anime_model.h"
#include "core/model/download_chunk_model.h"
#include "core/model/user_response_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zuvo;

namespace {

template <typename F> void guarded(F &&read)
{
    try {
        read();
    } catch (const JsonReadError &) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Json value;
    try {
        value = json::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const JsonReadError &) {
        return 0;
    }
    (void)json::textForm(value);
    guarded([&] { (void)AnimeModel::fromJson(value); });
    guarded([&] {
        const AnimeDetailModel d = AnimeDetailModel::fromJson(value);
        for (const auto &row : d.infoSection)
            (void)row.toJson().dump();
        if (!d.seasons.isEmpty())
            (void)d.defaultSeason();
    });
    guarded([&] { (void)UserModel::fromJson(value).toJson().dump(); });
    guarded([&] { (void)ProfileSetupModel::fromJson(value).toJson(); });
    guarded([&] { (void)DownloadChunkModel::fromJson(value).toJson(); });
    guarded([&] { (void)RatingModel::fromJson(value); });
    guarded([&] { (void)BroadcastModel::fromJson(value); });
    // Records nested one level down (list answers hand out their elements).
    if (value.is_array()) {
        for (const Json &item : value)
            guarded([&] { (void)AnimeModel::fromJson(item); });
    }
    return 0;
}
