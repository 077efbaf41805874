/*
 * Reads a favourite status from answers of several shapes. Lookups give null for an absent key or
 * a non-object, and parseId turns null into no value, so the steps chain without checks between
 * them.
 */
#include "share/favorites/data/model/favorite_status_model.h"

namespace zuvo {

namespace {

// Integers as they are; anything else through its text form as a whole decimal number.
std::optional<qint64> parseId(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (json::isInteger(*value))
        return value->is_number_unsigned() ? qint64(value->get<quint64>()) : value->get<qint64>();
    // The whole text must be a decimal number: "42" gives 42, while "42a" gives no value.
    const QString text = json::textForm(*value);
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return parsed;
}

const Json *find(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

FavoriteStatusModel FavoriteStatusModel::fromJson(const Json &json)
{
    FavoriteStatusModel model;
    const Json *favorite = find(json, "favorite");
    if (favorite && favorite->is_object())
        model.favoriteId = parseId(find(*favorite, "id"));
    // Each fallback runs only while no identifier was found, so an unreadable nested id still lets
    // the flat keys be tried.
    if (!model.favoriteId)
        model.favoriteId = parseId(find(json, "favorite_id"));
    if (!model.favoriteId)
        model.favoriteId = parseId(find(json, "id"));
    bool flagged = false;
    // Only a true boolean counts. With {"is_favorited": false, "id": 7} the loop flags nothing,
    // and the id alone makes isFavorite true.
    for (const char *key : { "is_favorited", "favorited", "is_favorite", "created" }) {
        const Json *value = find(json, key);
        if (value && value->is_boolean() && value->get<bool>()) {
            flagged = true;
            break;
        }
    }
    model.isFavorite = flagged || model.favoriteId.has_value();
    return model;
}

} // namespace zuvo
