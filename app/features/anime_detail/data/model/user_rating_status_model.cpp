/*
 * Reads a rating answer into one model although the keys may vary. The nested "rating" object is
 * consulted first for the user's score and id, then the top level fills what is still absent; the
 * anime's average is looked up the other way round, top level first.
 */
#include "features/anime_detail/data/model/user_rating_status_model.h"

#include <initializer_list>

namespace zuvo {

namespace {

// A missing key, a null value and a parent that is no object all come back as a null pointer,
// which the readers below take as absent.
const Json *present(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The first of the keys that is present and not null; only that one is read.
const Json *firstOf(const Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (const Json *value = present(object, key))
            return value;
    return nullptr;
}

// Numbers are taken directly, anything else by its text, so both 8.5 and "8.5" give 8.5.
std::optional<double> readScore(const Json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    return json::parseReal(json::textForm(*value));
}

std::optional<qint64> readId(const Json *value)
{
    if (!value)
        return std::nullopt;
    if (json::isInteger(*value))
        return value->is_number_unsigned() ? qint64(value->get<quint64>()) : value->get<qint64>();
    return json::parseInteger(json::textForm(*value));
}

// Only a JSON true counts; 1 or "true" does not.
bool isTrue(const Json &object, const char *key)
{
    const Json *value = present(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace

UserRatingStatusModel UserRatingStatusModel::fromJson(const Json &json)
{
    UserRatingStatusModel model;
    const Json *rating = present(json, "rating");
    const bool ratingObject = rating && rating->is_object();
    if (ratingObject) {
        model.score = readScore(firstOf(*rating, { "score", "value", "rating" }));
        model.ratingId = readId(present(*rating, "id"));
    }
    // Tests for presence, not for zero, so a nested score of 0 is kept.
    if (!model.score)
        model.score
            = readScore(firstOf(json, { "score", "user_score", "my_score", "rating_value" }));
    if (!model.ratingId)
        model.ratingId = readId(firstOf(json, { "rating_id", "id" }));
    // A score alone is enough: {"score": 8} reads as rated without a flag.
    model.hasRated = isTrue(json, "has_rated") || isTrue(json, "rated")
        || isTrue(json, "has_rating") || model.score.has_value();
    model.animeScore = readScore(firstOf(json, { "anime_score", "average_score", "final" }));
    if (!model.animeScore) {
        const Json *anime = present(json, "anime");
        if (anime && anime->is_object())
            model.animeScore = readScore(firstOf(*anime, { "score", "final" }));
    }
    if (!model.animeScore && ratingObject)
        model.animeScore = readScore(firstOf(*rating, { "anime_score", "final" }));
    return model;
}

} // namespace zuvo
