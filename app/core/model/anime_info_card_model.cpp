/*
 * Reads one info row from JSON and writes it back under the same four keys.
 */
#include "core/model/anime_info_card_model.h"

namespace zuvo {

AnimeInfoCardModel AnimeInfoCardModel::fromJson(const Json &json)
{
    json::expectObject(json, "AnimeInfoCardModel");
    // A missing title or value becomes an empty text, while key and icon stay absent, so toJson
    // can leave them out again.
    return { json::optionalText(json, "key"), json::optionalText(json, "title").value_or(QString()),
        json::optionalText(json, "value").value_or(QString()), json::optionalText(json, "icon") };
}

Json AnimeInfoCardModel::toJson() const
{
    Json out = Json::object();
    if (key)
        out["key"] = key->toStdString();
    if (!title.isEmpty())
        out["title"] = title.toStdString();
    out["value"] = value.toStdString();
    if (icon)
        out["icon"] = icon->toStdString();
    return out;
}

} // namespace zuvo
